#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

// The last part of a path written with "/" or "\" separators.
std::string BareFileName(std::string_view path);

// True for a plain file name that stays in its folder: not empty, not "." or "..", no separator
// of either kind, no NUL and no other control character.
bool IsSafeBareFileName(std::string_view name);

// Finds `name` in `folder` without regard to letter case (an exact match wins). Names that are
// not safe bare names, symbolic links and missing entries give nothing.
std::optional<std::filesystem::path> FindInFolderNoCase(const std::filesystem::path& folder,
                                                        std::string_view name);

// Writes all of `data` to the descriptor, going on after interrupted and short writes. False, with
// errno set, when the system refuses (a write that takes nothing counts as a full disk).
bool WriteFully(int fd, std::string_view data);

// Replaces (or creates) `target` with `content` so that readers see either the old file or the
// whole new one: a temporary file in the same folder is written, flushed and renamed over it.
void ReplaceFileAtomically(const std::filesystem::path& target, std::string_view content);

// Reads a whole file; a missing or unreadable file raises Error naming it.
std::string ReadFileBytes(const std::filesystem::path& file);

}  // namespace zelmora
