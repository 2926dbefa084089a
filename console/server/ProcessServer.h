#pragma once

#include "console/server/ServerBackEnd.h"

#include <sys/types.h>

#include <filesystem>
#include <vector>

namespace zelmora::console {

// The server as a plain process: every process whose executable is this program folder's server
// file, found through /proc, started detached from the console and stopped with SIGTERM.
class ProcessServer : public ServerBackEnd {
public:
    explicit ProcessServer(std::filesystem::path serverExe);

    bool Owns() override { return true; }
    bool Running() override { return !Processes().empty(); }
    // A plain process starts only when someone starts it.
    bool AutoStart() override { return false; }
    // Raises Error when the server file cannot be run.
    void Start() override;
    // Sends SIGTERM to every running copy; raises EAccsessDenied when one belongs to another user.
    void RequestStop() override;

    std::vector<pid_t> Processes() const;

private:
    std::filesystem::path serverExe_;
};

}  // namespace zelmora::console
