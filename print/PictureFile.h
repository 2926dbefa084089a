#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora::print {

// Where a picture sits in its line of text.
enum class PictureAlign { Baseline, Middle, Top, Bottom, AbsMiddle };

// A picture ready to embed: PNG or JPEG bytes, their own size and the size it is shown at,
// both in pixels of the page (96 to the inch).
struct Picture {
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    std::string bytes;
    int width = 0;
    int height = 0;
    int shownWidth = 0;
    int shownHeight = 0;
    PictureAlign align = PictureAlign::Baseline;
};

// Largest side of a shown picture and largest number of pixels of a picture we decode.
constexpr int kMaxPictureSide = 4000;
constexpr long long kMaxPicturePixels = 25'000'000;

// The file a picture source names. "/..." and "file:" URLs are absolute; any other URL scheme
// names nothing we read. A relative path is looked up in `baseFolder`, each part without regard
// to case; "..", links and an empty base folder give nothing, so it never leaves that folder.
std::optional<std::filesystem::path> ResolvePicturePath(std::string_view source,
                                                        const std::filesystem::path& baseFolder);

// Reads a PNG, JPEG, GIF or BMP picture (the type comes from the extension, case ignored); a GIF's
// first frame and a bitmap become a PNG. Any other type, a missing or broken file gives nothing.
std::optional<Picture> LoadPicture(const std::filesystem::path& file);

// The first frame of a GIF picture as PNG bytes; nothing when it does not decode.
std::optional<Picture> GifToPng(const std::filesystem::path& file);
// A Windows bitmap as PNG bytes (DecodeBmp); nothing when it does not decode.
std::optional<Picture> BmpToPng(const std::filesystem::path& file);

}  // namespace zelmora::print
