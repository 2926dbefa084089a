#pragma once

#include <filesystem>

namespace zelmora {

// The modes of what only the programs' own user may read: the database and its journal files,
// the report folder and its reports.
inline constexpr std::filesystem::perms kOwnerOnlyFile =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
inline constexpr std::filesystem::perms kOwnerOnlyFolder = std::filesystem::perms::owner_all;

// Gives an existing file the mode kOwnerOnlyFile and a folder kOwnerOnlyFolder. A missing path
// or a symbolic link is left alone; a mode that cannot be set raises Error
// "cannot restrict the access to '<path>': <cause>".
void RestrictToOwner(const std::filesystem::path& path);

}  // namespace zelmora
