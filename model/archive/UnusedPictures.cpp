#include "model/archive/UnusedPictures.h"

#include "platform/Utf8Text.h"

#include <string>
#include <vector>

namespace zelmora {

namespace fs = std::filesystem;

void DeleteUnusedPictures(const fs::path& folder, std::string_view xml)
{
    // Collected first: removing entries while a directory is being read skips some of them.
    std::vector<fs::path> unused;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string extension = UpperText(it->path().extension().string());
        if (extension != ".GIF" && extension != ".JPG")
            continue;
        if (xml.find(it->path().filename().string()) == std::string_view::npos)
            unused.push_back(it->path());
    }
    for (const fs::path& file : unused) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

}  // namespace zelmora
