#pragma once

#include <filesystem>
#include <string_view>

namespace zelmora {

// Deletes the .gif and .jpg files of `folder` whose names the document text `xml` no longer
// mentions (an exact, case-sensitive match of the name); every other file stays.
void DeleteUnusedPictures(const std::filesystem::path& folder, std::string_view xml);

}  // namespace zelmora
