#pragma once

#include <filesystem>
#include <sys/types.h>

namespace zelmora {

// What the programs keep for themselves (the database and its journal files, the reports, the
// test storage) is never open to the other accounts of the machine. A folder whose set-group-ID
// bit is on is shared with its group, the server's group that administrators are members of:
// what lies in it may also be read and written by that group, and a folder in it passes the
// group on. Elsewhere only the owner has access.
//
//                     in a shared folder   elsewhere
//   file              0660                 0600
//   folder            2770                 0700
std::filesystem::perms PrivateFileMode(const std::filesystem::path& folder);
std::filesystem::perms PrivateFolderMode(const std::filesystem::path& parent);

// Gives an existing file or folder the mode above for the folder it lies in. A missing path or a
// symbolic link is left alone. A mode that cannot be set raises Error "cannot restrict the access
// to '<path>': <cause>", unless it already keeps the other accounts out (the file of another
// member of the group, which only its owner may change).
void RestrictAccess(const std::filesystem::path& path);
// The same for a folder and everything below it, the folder first; links are not followed.
void RestrictAccessBelow(const std::filesystem::path& folder);

// Hands a folder and everything below it to the account and group (links are neither followed
// nor changed) and shares it with the group: folders 2770, files 0660. Raises Error naming the
// path that cannot be changed.
void ShareWithGroup(const std::filesystem::path& folder, uid_t owner, gid_t group);

}  // namespace zelmora
