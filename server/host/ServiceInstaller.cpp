/*
 * Puts the service onto the machine and takes it off again, in an order where later steps find
 * what they need: the account before the folders handed to it, the unit file before systemd is
 * told to reload, the reload before enabling. Commands go through the runner given at
 * construction. A failed step throws, and earlier steps are not undone.
 */
#include "server/host/ServiceInstaller.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/PrivateAccess.h"
#include "platform/ProgramFolder.h"
#include "server/host/ServiceAccount.h"
#include "server/host/ServiceUnit.h"

namespace zelmora::host {

namespace fs = std::filesystem;

namespace {

// The folders the service writes, handed to its account and shared with its group.
void ShareStorage(const fs::path& programFolder, const ServiceAccount& account)
{
    for (const std::string_view folder : {folders::kReports, folders::kCache}) {
        std::error_code error;
        // A folder that is already there is not an error, so installing again passes here.
        fs::create_directories(programFolder / folder, error);
        if (error)
            throw Error("cannot create folder '" + (programFolder / folder).string() + "': " + error.message());
    }
    for (const std::string_view folder : {folders::kData, folders::kCache})
        ShareWithGroup(programFolder / folder, account.Uid, account.Gid);
}

}  // namespace

ServiceInstaller::ServiceInstaller() : ServiceInstaller(Folders{}, RunSystemCommand) {}

ServiceInstaller::ServiceInstaller(Folders folders, CommandRunner runner)
    : folders_(std::move(folders)), runner_(std::move(runner))
{
}

fs::path ServiceInstaller::UnitFile() const { return folders_.Units / kUnitFileName; }

fs::path ServiceInstaller::RuleFile() const { return folders_.Rules / kRuleFileName; }

void ServiceInstaller::Install(const fs::path& executable, const fs::path& programFolder)
{
    // The text is built first because it throws for a path with control characters, before any
    // account or file is touched.
    const std::string unit = ServiceUnitText(executable, programFolder);
    const ServiceAccount account = ProvideServiceAccount(runner_);
    ShareStorage(programFolder, account);
    ReplaceFileAtomically(UnitFile(), unit);
    // A machine without polkit yet gets the rule for when it comes.
    std::error_code error;
    fs::create_directories(folders_.Rules, error);
    ReplaceFileAtomically(RuleFile(), ControlRuleText());
    Run({"systemctl", "daemon-reload"});
    Run({"systemctl", "enable", std::string(kUnitFileName)});
}

bool ServiceInstaller::Installed() const
{
    std::error_code error;
    // symlink_status looks at the link itself, so a unit that is a link to a missing file still
    // counts as installed and can be removed.
    return fs::exists(fs::symlink_status(UnitFile(), error));
}

void ServiceInstaller::Uninstall()
{
    std::error_code error;
    if (!Installed())
        throw Error("cannot remove the service unit '" + UnitFile().string() + "': it is not installed");
    Run({"systemctl", "disable", std::string(kUnitFileName)});
    // remove() gives false without an error when the file is gone already, so both results are
    // tested.
    if (!fs::remove(UnitFile(), error) || error)
        throw Error("cannot remove the service unit '" + UnitFile().string() + "': " + error.message());
    fs::remove(RuleFile(), error);
    if (error)
        throw Error("cannot remove the polkit rule '" + RuleFile().string() + "': " + error.message());
    Run({"systemctl", "daemon-reload"});
}

void ServiceInstaller::Run(const std::vector<std::string>& command) { RunChecked(runner_, command); }

}  // namespace zelmora::host
