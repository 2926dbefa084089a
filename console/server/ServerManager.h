#pragma once

#include "console/server/ServerBackEnd.h"
#include "console/server/ServerLock.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace zelmora::console {

// Finds the test server of one program folder, as the systemd unit or as a plain process, and
// starts or stops it so that maintenance never runs beside it. The folder's lock file tells
// whether a server serves it, whichever executable that is.
class TServerManager {
public:
    // The server of `programFolder`: the systemd unit installed in the system's unit folder when
    // it serves this folder, otherwise a plain process, started from `serverExe`.
    TServerManager(std::filesystem::path programFolder, std::filesystem::path serverExe);
    TServerManager(std::filesystem::path programFolder, std::filesystem::path serverExe,
                   std::unique_ptr<ServerBackEnd> service, std::unique_ptr<ServerBackEnd> process,
                   std::chrono::milliseconds stopInterval = std::chrono::seconds(1));

    // Checked before every operation; the back-ends keep the file they were made for.
    std::filesystem::path ServerExeName;
    std::string ServerServiceName;

    // The state of the last refresh.
    bool Running = false;
    bool IsService = false;
    bool NotAutoStart = true;
    // Examinees in a test on the running server, as it last said.
    int Runs = 0;

    // Finds the server; the service counts only when it serves this folder. Raises
    // EServerStateUnknown when the folder's lock cannot be read.
    void Refresh();
    // Raises EInvalidServerName when a name is empty, otherwise refreshes; then, when the server
    // runs, raises what starting it again would (EServerAccount), before anything is stopped.
    void Check();
    // Starts the server unless it runs.
    void StartServer();
    // Sends one stop request to the server the last refresh found.
    void StopServer();
    // Stops the server and waits until it has let the folder go: at most five stop requests, one
    // interval apart, then ETimeOut.
    void StopAndWait();
    // Claims the folder for the console while its data is worked on, so that no server starts
    // on it meanwhile; raises EServerRunning when a server serves it.
    std::unique_ptr<ServerLockHold> KeepStopped();

    static constexpr int kStopRequests = 5;

private:
    ServerBackEnd& Found();
    void CheckNames() const;

    std::filesystem::path lockFile_;
    std::unique_ptr<ServerBackEnd> service_;
    std::unique_ptr<ServerBackEnd> process_;
    std::chrono::milliseconds stopInterval_;
    bool serviceRunning_ = false;
};

}  // namespace zelmora::console
