#pragma once

#include <filesystem>

namespace zelmora {

// Packs every plain file of `folder` into a flat deflated ZIP at `target`, each entry under its
// bare UTF-8 name; `target` itself is left out when it lies in the folder. The archive replaces
// `target` only once it is whole, so a failure keeps the last good file. Raises Error.
void PackFolder(const std::filesystem::path& folder, const std::filesystem::path& target);

}  // namespace zelmora
