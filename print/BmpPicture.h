#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace zelmora::print {

// The pixels of a picture, four bytes (red, green, blue, alpha) each, row by row from the top.
struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;
};

// A Windows bitmap (.bmp) as pixels: 1, 4 and 8 bits with a palette, 16, 24 and 32 bits plain or with
// bit fields, rows stored from the bottom or from the top. Nothing for a compressed (run-length) or
// broken bitmap, or one larger than kMaxPicturePixels.
std::optional<RgbaPixels> DecodeBmp(std::string_view file);

}  // namespace zelmora::print
