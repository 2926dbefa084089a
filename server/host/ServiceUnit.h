#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora::host {

// The name the server is known by to systemd, and to the console that starts and stops it.
inline constexpr std::string_view kServiceName = "ZelmoraServer";
inline constexpr std::string_view kUnitFileName = "ZelmoraServer.service";

// The unit that runs `executable` in the foreground from its own folder, started at boot and
// stopped with SIGTERM. Raises Error for a path that a unit file cannot hold (a line break).
std::string ServiceUnitText(const std::filesystem::path& executable);

// The program that a unit's ExecStart runs, so the console can tell whether the installed unit
// is this copy's; nothing when the unit has no ExecStart.
std::optional<std::filesystem::path> UnitExecutable(std::string_view unitText);

}  // namespace zelmora::host
