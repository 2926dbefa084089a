#pragma once

#include "console/server/ProcessServer.h"
#include "console/server/ServerLock.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zelmora::console::testing {

// The process that serves `folder`, as its lock says; zero when none does.
inline pid_t ServerOf(const std::filesystem::path& folder)
{
    const ServerLockState lock = ReadServerLock(ServerLockFile(folder));
    return lock.Held ? lock.Pid : 0;
}

// Ends whatever server still serves `folder` when a test is done with it.
inline void KillServerOf(const std::filesystem::path& folder)
{
    try {
        if (const pid_t server = ServerOf(folder); server > 0)
            ::kill(server, SIGKILL);
    } catch (const std::exception&) {
        // A lock that does not read has no server to end.
    }
}

// What the servers the console started on `folder` have written.
inline std::string LogOf(const std::filesystem::path& folder)
{
    std::ostringstream text;
    text << std::ifstream(ProcessServer::LogFile(folder)).rdbuf();
    return text.str();
}

}  // namespace zelmora::console::testing
