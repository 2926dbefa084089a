#pragma once

#include <filesystem>
#include <string_view>

namespace zelmora {

// The names of the folders that the three programs share inside the program folder.
namespace folders {
inline constexpr std::string_view kCache = "cache";
inline constexpr std::string_view kData = "data";
inline constexpr std::string_view kReports = "data/Reports";
inline constexpr std::string_view kMarkProfiles = "data/MarkProfiles";
inline constexpr std::string_view kViewProfiles = "data/ViewProfiles";
inline constexpr std::string_view kXslStyles = "XSLStyles";
// The test file schemas lie beside the program folder, not inside it.
inline constexpr std::string_view kTestSchemas = "../Shared/XTFShemes";
}  // namespace folders

// The folder of the running executable, or the folder that ZELMORA_HOME names when it is set.
std::filesystem::path ProgramFolder();

// A path below the program folder, e.g. ProgramPath(folders::kReports).
std::filesystem::path ProgramPath(std::string_view relative);

// Another program of the suite, e.g. ProgramFile("relaybrook"): the one in the program folder,
// else the one beside the running executable (a build's programs serve the folder that
// ZELMORA_HOME names).
std::filesystem::path ProgramFile(std::string_view name);

}  // namespace zelmora
