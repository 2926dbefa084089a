#include "server/host/ServiceInstaller.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "server/host/ServiceUnit.h"
#include "server/host/SystemCommand.h"

namespace zelmora::host {

namespace fs = std::filesystem;

ServiceInstaller::ServiceInstaller() : ServiceInstaller(kSystemUnitFolder, RunSystemCommand) {}

ServiceInstaller::ServiceInstaller(fs::path unitFolder, CommandRunner runner)
    : unitFolder_(std::move(unitFolder)), runner_(std::move(runner))
{
}

fs::path ServiceInstaller::UnitFile() const { return unitFolder_ / kUnitFileName; }

void ServiceInstaller::Install(const fs::path& executable)
{
    ReplaceFileAtomically(UnitFile(), ServiceUnitText(executable));
    Run({"systemctl", "daemon-reload"});
    Run({"systemctl", "enable", std::string(kUnitFileName)});
}

void ServiceInstaller::Uninstall()
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(UnitFile(), error)))
        throw Error("cannot remove the service unit '" + UnitFile().string() + "': it is not installed");
    Run({"systemctl", "disable", std::string(kUnitFileName)});
    if (!fs::remove(UnitFile(), error) || error)
        throw Error("cannot remove the service unit '" + UnitFile().string() + "': " + error.message());
    Run({"systemctl", "daemon-reload"});
}

void ServiceInstaller::Run(const std::vector<std::string>& command)
{
    const int status = runner_(command);
    if (status == 0)
        return;
    std::string line;
    for (const std::string& part : command)
        line += (line.empty() ? "" : " ") + part;
    throw Error("cannot run '" + line + "': exit status " + std::to_string(status));
}

}  // namespace zelmora::host
