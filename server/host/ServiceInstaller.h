#pragma once

#include "server/host/SystemCommand.h"

#include <filesystem>

namespace zelmora::host {

// Installs or removes the systemd unit "ZelmoraServer" with what it runs as: the system account
// and group "zelmora", the program folder's data and test storage handed to them, and the polkit
// rule that lets the group start and stop the unit. The folders and the way commands run are
// given, so that tests need no systemd.
class ServiceInstaller {
public:
    static constexpr const char* kSystemUnitFolder = "/etc/systemd/system";
    static constexpr const char* kSystemRuleFolder = "/etc/polkit-1/rules.d";

    struct Folders {
        std::filesystem::path Units = kSystemUnitFolder;
        std::filesystem::path Rules = kSystemRuleFolder;
    };

    ServiceInstaller();
    ServiceInstaller(Folders folders, CommandRunner runner);

    std::filesystem::path UnitFile() const;
    std::filesystem::path RuleFile() const;
    // Whether the unit file is there.
    bool Installed() const;

    // Makes (or finds) the account and group, hands them the data and test storage folders of
    // the program folder (made when missing) shared with the group, writes the unit that runs
    // `executable` on that folder and the rule (replacing those there), reloads systemd and
    // enables the unit; it starts at the next boot. Raises Error naming what failed.
    void Install(const std::filesystem::path& executable, const std::filesystem::path& programFolder);
    // Disables the unit, removes it and the rule and reloads systemd; a server that runs keeps
    // running until stopped, and the account stays with its files. Raises Error when there is no
    // unit or a step fails.
    void Uninstall();

private:
    void Run(const std::vector<std::string>& command);

    Folders folders_;
    CommandRunner runner_;
};

}  // namespace zelmora::host
