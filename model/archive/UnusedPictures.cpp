/*
 * Sweeps a folder for picture files whose names are absent from a document's text, listing them
 * first and deleting them afterwards, and reports no file system error to the caller.
 */
#include "model/archive/UnusedPictures.h"

#include "platform/Utf8Text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zelmora {

namespace fs = std::filesystem;

bool IsPictureFile(const fs::path& file)
{
    static const std::string_view kExtensions[] = {".GIF", ".JPG", ".JPEG", ".PNG", ".BMP", ".WEBP"};
    const std::string extension = UpperText(file.extension().string());
    // The list is in upper case and each item keeps its dot, because extension() returns the dot
    // as well: "a.jpeg" gives ".JPEG".
    return std::find(std::begin(kExtensions), std::end(kExtensions), extension) != std::end(kExtensions);
}

void DeleteUnusedPictures(const fs::path& folder, std::string_view xml)
{
    // Collected first: removing entries while a directory is being read skips some of them.
    std::vector<fs::path> unused;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!IsPictureFile(it->path()))
            continue;
        // This is a plain substring search, so "a.gif" also stays while the text holds only
        // "ba.gif".
        if (xml.find(it->path().filename().string()) == std::string_view::npos)
            unused.push_back(it->path());
    }
    for (const fs::path& file : unused) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

}  // namespace zelmora
