/*
 * Controls the folder's server through two back ends, the systemd service and a plain process.
 * Refresh takes a snapshot of which one applies and whether a server runs, and the other methods
 * act on that snapshot, so they refresh before deciding. For maintenance, StopAndWait brings the
 * server down and KeepStopped then holds the folder's lock against a new start.
 */
#include "console/server/ServerManager.h"

#include "console/server/CommandRunner.h"
#include "console/server/ProcessServer.h"
#include "console/server/ServerErrors.h"
#include "console/server/SystemdServer.h"
#include "server/host/ServiceInstaller.h"
#include "server/host/ServiceUnit.h"

#include <thread>

namespace zelmora::console {

// Both paths are copied, not moved, because each is used in several arguments whose evaluation
// order is not fixed.
TServerManager::TServerManager(std::filesystem::path programFolder, std::filesystem::path serverExe)
    : TServerManager(programFolder, serverExe,
                     std::make_unique<SystemdServer>(programFolder, host::ServiceInstaller::kSystemUnitFolder,
                                                     RunCommand),
                     std::make_unique<ProcessServer>(programFolder, serverExe))
{
}

TServerManager::TServerManager(std::filesystem::path programFolder, std::filesystem::path serverExe,
                               std::unique_ptr<ServerBackEnd> service, std::unique_ptr<ServerBackEnd> process,
                               std::chrono::milliseconds stopInterval)
    : ServerExeName(std::move(serverExe)),
      ServerServiceName(host::kServiceName),
      lockFile_(ServerLockFile(programFolder)),
      service_(std::move(service)),
      process_(std::move(process)),
      stopInterval_(stopInterval)
{
}

void TServerManager::Refresh()
{
    IsService = service_->Owns();
    serviceRunning_ = IsService && service_->Running();
    // A server started by hand holds the folder as well as the unit's does.
    const ServerLockState lock = ReadServerLock(lockFile_);
    Running = serviceRunning_ || lock.Held;
    Runs = lock.Runs;
    NotAutoStart = !Found().AutoStart();
}

void TServerManager::Check()
{
    CheckNames();
    Refresh();
    // Maintenance restarts a server it stopped; one it could not start again is left running.
    if (Running)
        Found().CheckCanStart();
}

void TServerManager::StartServer()
{
    CheckNames();
    Refresh();
    if (!Running)
        Found().Start();
}

// Follows serviceRunning_ rather than Found(): a server started by hand may hold the folder while
// the service is installed but idle, and then the process must get the request. Relies on a
// preceding Refresh.
void TServerManager::StopServer()
{
    if (serviceRunning_)
        service_->RequestStop();
    else
        process_->RequestStop();
}

void TServerManager::StopAndWait()
{
    CheckNames();
    for (int attempt = 1;; ++attempt) {
        Refresh();
        if (!Running)
            return;
        // Checked after the refresh, so the last request also gets its full interval to take
        // effect before the timeout is raised.
        if (attempt > kStopRequests)
            throw ETimeOut();
        StopServer();
        std::this_thread::sleep_for(stopInterval_);
    }
}

std::unique_ptr<ServerLockHold> TServerManager::KeepStopped()
{
    Refresh();
    if (Running)
        throw EServerRunning();
    // A server that claims the folder after the check above is still caught, as the hold raises
    // EServerRunning when the lock is taken.
    return std::make_unique<ServerLockHold>(lockFile_);
}

ServerBackEnd& TServerManager::Found() { return IsService ? *service_ : *process_; }

void TServerManager::CheckNames() const
{
    if (ServerExeName.empty() || ServerServiceName.empty())
        throw EInvalidServerName();
}

}  // namespace zelmora::console
