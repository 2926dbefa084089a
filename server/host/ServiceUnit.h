#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora::host {

// The name the server is known by to systemd, and to the console that starts and stops it.
inline constexpr std::string_view kServiceName = "ZelmoraServer";
inline constexpr std::string_view kUnitFileName = "ZelmoraServer.service";
inline constexpr std::string_view kRuleFileName = "50-ZelmoraServer.rules";

// The system account the service runs as, and its group: administrators who are members of the
// group use the database, the reports and the test storage, and may start and stop the service.
inline constexpr std::string_view kServiceAccount = "zelmora";

// The unit that runs `executable` in the foreground as the system account kServiceAccount and its
// group on the program folder `programFolder` (none: the executable's own), started at boot and
// stopped with SIGTERM. The service may bind a port below 1024 and gains nothing else: it cannot
// raise its rights, sees the system read-only and the home folders not at all (read-only when the
// program lies in one), has a /tmp of its own, and writes only the program folder's data and test
// storage. What it makes there is its group's too (umask 0007). Raises Error for a path that a
// unit file cannot hold (a line break).
std::string ServiceUnitText(const std::filesystem::path& executable, const std::filesystem::path& programFolder = {});

// The polkit rule that lets the members of the group kServiceAccount start, stop and restart the
// service, and nothing else, without a password.
std::string ControlRuleText();

// The program that a unit's ExecStart runs, so the console can tell whether the installed unit
// is this copy's; nothing when the unit has no ExecStart.
std::optional<std::filesystem::path> UnitExecutable(std::string_view unitText);

}  // namespace zelmora::host
