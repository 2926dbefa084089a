#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zelmora::editor {

// Puts pictures into a working folder under fresh random names, so that an item's HTML only ever
// names files that exist there.
class TPictureStore {
public:
    explicit TPictureStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& Folder() const { return folder_; }

    // Copies the picture file in and returns its new bare name (same extension). Raises Error when
    // the file cannot be read or written.
    std::string CopyIn(const std::filesystem::path& file) const;
    // Saves a "data:image/<type>;base64," URL of a PNG, JPEG, GIF, BMP or WebP picture and returns
    // its bare name. Raises Error for another type, a bad encoding or a failed write.
    std::string SaveDataUrl(std::string_view url) const;

private:
    std::filesystem::path folder_;
};

}  // namespace zelmora::editor
