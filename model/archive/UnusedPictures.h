#pragma once

#include <filesystem>
#include <string_view>

namespace zelmora {

// Whether `file` is a picture of a kind the editor puts into a test (inserted, pasted or imported),
// judged by its extension in any letter case.
bool IsPictureFile(const std::filesystem::path& file);

// Deletes the picture files of `folder` whose names the document text `xml` no longer mentions (an
// exact, case-sensitive match of the name); every other file stays.
void DeleteUnusedPictures(const std::filesystem::path& folder, std::string_view xml);

}  // namespace zelmora
