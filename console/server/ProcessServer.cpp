#include "console/server/ProcessServer.h"

#include "console/server/DetachedProcess.h"
#include "console/server/ServerAccount.h"
#include "console/server/ServerErrors.h"
#include "console/server/ServerLock.h"
#include "platform/ProgramFolder.h"

#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

namespace zelmora::console {

namespace fs = std::filesystem;

namespace {

// The name of the account a process runs as; empty when it cannot be told.
std::string AccountOf(pid_t pid)
{
    struct stat status {};
    if (::stat(("/proc/" + std::to_string(pid)).c_str(), &status) != 0)
        return {};
    const passwd* account = ::getpwuid(status.st_uid);
    return account ? account->pw_name : std::to_string(status.st_uid);
}

// Whether the process has ended; one that has ended but is not reaped yet counts as ended.
bool Ended(pid_t process)
{
    if (::kill(process, 0) != 0)
        return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && (line[end + 2] == 'Z' || line[end + 2] == 'X');
}

}  // namespace

ProcessServer::ProcessServer(fs::path programFolder, fs::path serverExe, std::chrono::milliseconds startWait)
    : programFolder_(std::move(programFolder)), serverExe_(std::move(serverExe)), startWait_(startWait)
{
}

fs::path ProcessServer::LogFile(const fs::path& programFolder)
{
    return programFolder / folders::kData / "relaybrook.log";
}

bool ProcessServer::Running() { return ReadServerLock(ServerLockFile(programFolder_)).Held; }

void ProcessServer::Start()
{
    const fs::path log = LogFile(programFolder_);
    std::error_code ignored;
    fs::create_directories(log.parent_path(), ignored);
    const pid_t server = StartDetached({serverExe_, programFolder_, {{"ZELMORA_HOME", programFolder_.string()}}, log,
                                        ServerStartAccount(programFolder_, serverExe_)});

    // A server that cannot serve (its port taken, the folder claimed) ends soon after it starts.
    const std::string where = "файл «" + log.string() + "»";
    const auto deadline = std::chrono::steady_clock::now() + startWait_;
    while (!Running()) {
        if (Ended(server) || std::chrono::steady_clock::now() >= deadline)
            throw EServerNotStarted(where);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void ProcessServer::CheckCanStart() { static_cast<void>(ServerStartAccount(programFolder_, serverExe_)); }

void ProcessServer::RequestStop()
{
    const ServerLockState lock = ReadServerLock(ServerLockFile(programFolder_));
    if (!lock.Held)
        return;
    // A holder in another process namespace has no id here; signalling 0 would hit the console.
    if (lock.Pid <= 0)
        throw EServerRunning();
    if (::kill(lock.Pid, SIGTERM) != 0 && errno == EPERM)
        throw EAccsessDenied(AccountOf(lock.Pid));
}

}  // namespace zelmora::console
