#pragma once

#include "console/server/ServerBackEnd.h"

#include <chrono>
#include <filesystem>

namespace zelmora::console {

// The server as a plain process: the one that holds the program folder's lock, stopped with
// SIGTERM; started detached from the console on the folder (ZELMORA_HOME and the working folder)
// as the account that owns the folder's data, its output and errors appended to the folder's log
// file.
class ProcessServer : public ServerBackEnd {
public:
    // `startWait`: how long a started server may take to claim the folder.
    ProcessServer(std::filesystem::path programFolder, std::filesystem::path serverExe,
                  std::chrono::milliseconds startWait = std::chrono::seconds(15));

    // Where a server the console starts writes what it logs.
    static std::filesystem::path LogFile(const std::filesystem::path& programFolder);

    bool Owns() override { return true; }
    bool Running() override;
    // A plain process starts only when someone starts it.
    bool AutoStart() override { return false; }
    // Returns once the server serves the folder, run as the account that owns the folder's data
    // (ServerStartAccount); raises Error when the server file cannot be run and EServerNotStarted
    // when it ends or does not claim the folder in time.
    void Start() override;
    // Raises EServerAccount when this console may not start the server as that account.
    void CheckCanStart() override;
    // Sends SIGTERM to the folder's server; raises EAccsessDenied when it belongs to another user
    // and EServerRunning when it is out of the console's sight.
    void RequestStop() override;

private:
    std::filesystem::path programFolder_;
    std::filesystem::path serverExe_;
    std::chrono::milliseconds startWait_;
};

}  // namespace zelmora::console
