#pragma once

#include <filesystem>
#include <string_view>

namespace zelmora {

// Where a desktop program keeps its settings file and its window layout file.
struct SettingsFolders {
    std::filesystem::path IniFolder;
    std::filesystem::path DisplFolder;
};

// The per-user config and data folders under Olmirex/Zelmora/1.1/<programName>, made when missing.
// Both files stay in the program folder when either folder cannot be made, so the two never part.
SettingsFolders UserSettingsFolders(std::string_view programName);

}  // namespace zelmora
