#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace zelmora::console {

// The program folder that the server of a systemd unit serves, as the server itself would work
// it out: ZELMORA_HOME of the unit's environment (a relative one below its WorkingDirectory), else
// the folder of the program its ExecStart runs. Nothing when the unit runs no program.
std::optional<std::filesystem::path> UnitProgramFolder(std::string_view unitText);

// Whether two paths name one folder, links and "." and ".." aside.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace zelmora::console
