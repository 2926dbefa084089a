#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zelmora::host {

// Writes or removes the systemd unit "ZelmoraServer" and enables or disables it. The unit
// folder and the way commands run are given, so that tests need no systemd.
class ServiceInstaller {
public:
    // Runs one command (program and arguments) and returns its exit status.
    using CommandRunner = std::function<int(const std::vector<std::string>&)>;

    static constexpr const char* kSystemUnitFolder = "/etc/systemd/system";

    ServiceInstaller();
    ServiceInstaller(std::filesystem::path unitFolder, CommandRunner runner);

    std::filesystem::path UnitFile() const;

    // Writes the unit for `executable` (replacing one there), reloads systemd and enables the
    // unit; it starts at the next boot. Raises Error naming what failed.
    void Install(const std::filesystem::path& executable);
    // Disables the unit, removes it and reloads systemd; a server that runs keeps running until
    // stopped. Raises Error when there is no unit or a step fails.
    void Uninstall();

private:
    void Run(const std::vector<std::string>& command);

    std::filesystem::path unitFolder_;
    CommandRunner runner_;
};

}  // namespace zelmora::host
