#pragma once

#include "LoadClient.h"
#include "SchoolFolder.h"
#include "ServerProcess.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace zelmora::load {

// A crash in the middle of a class: on a thread of its own, waits `after`, kills the server with
// SIGKILL and starts it again at once on the same folder and port, as a watchdog would. Joined on
// destruction.
class ServerKill {
public:
    ServerKill(ServerProcess& server, std::chrono::duration<double> after);
    ServerKill(const ServerKill&) = delete;
    ServerKill& operator=(const ServerKill&) = delete;
    ~ServerKill();

    // When the old server was killed, and when the new one accepted connections; known once
    // joined. `listening` stays empty when the new one did not start (see `failure`).
    std::optional<std::chrono::steady_clock::time_point> killed;
    std::optional<std::chrono::steady_clock::time_point> listening;
    std::string failure;

    void Join();

private:
    void KillAndStartAgain(ServerProcess& server, std::chrono::duration<double> after);

    std::thread thread_;
};

// Prints how long the server was down, how long until every examinee was back in his run, the
// turns lost, and the runs stored once, more than once or not at all; true when every examinee's
// run was stored exactly once, with the same result, and no answered turn was lost.
bool ReportKill(const ServerKill& kill, const PhaseResult& phase, const SchoolFolder::StoredRuns& stored);

}  // namespace zelmora::load
