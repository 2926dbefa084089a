#pragma once

#include "editor/import/RichData.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

// A picture decoded to 8-bit RGBA rows, top row first.
struct TRgbaImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

// The pixels of a PNG or DIB picture; empty for JPEG and for data that does not decode.
// Bounded: pictures over 64 megapixels are refused as a crafted document's attempt on memory.
std::optional<TRgbaImage> DecodePicture(const TRichPicture& picture);

// The image as a GIF file (transparent areas laid on white, colours reduced to 256).
// Raises Error when giflib fails.
std::string EncodeGif(const TRgbaImage& image);

// Stores an imported picture under a fresh name in `folder` (the working folder takes its names
// from MakeTempFileName): JPEG as it is, PNG and DIB as GIF. Returns the file name, empty when
// the picture does not decode. Raises Error when the file cannot be written.
std::string SavePicture(const TRichPicture& picture, const std::filesystem::path& folder);

}  // namespace zelmora
