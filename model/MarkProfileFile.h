#pragma once

#include "model/MarkProfile.h"

#include <filesystem>
#include <memory>

namespace zelmora {

// A mark profile file: root "mark-profile", the default mark in "for-minimum" and one "for-result"
// per threshold (attribute "value"), in UTF-8.

// Null for a file whose root is not "mark-profile" or holds no elements. Raises Error
// "Cannot load Xml File" when the file does not parse, EConvertError for a value that is not an
// integer.
std::unique_ptr<TMarkProfile> LoadMarkProfile(const std::filesystem::path& file);

// Replaces the file as a whole, so that a failed write leaves the old profile.
void SaveMarkProfile(const TMarkProfile& profile, const std::filesystem::path& file);

}  // namespace zelmora
