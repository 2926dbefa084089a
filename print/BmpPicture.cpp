/*
 * Decodes a BMP file held in memory into RGBA bytes, top row first, or returns nothing for a file
 * it cannot use. ReadLayout brings the short and long headers into one Layout, and DecodeBmp
 * checks that the pixel data lies within the file before reading it. Pixels of up to 8 bits go
 * through the palette, deeper ones through Channel with a mask per colour.
 */
#include "print/BmpPicture.h"

#include "print/PictureFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace zelmora::print {
namespace {

constexpr std::uint32_t kPlain = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kCoreHeader = 12;
constexpr std::size_t kInfoHeader = 40;

// Builds the number from its last byte down: bytes 34 12 give 0x12, then 0x1234. There is no
// bounds check here, so callers must first make sure that the bytes exist.
std::uint32_t Little(std::string_view bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// One colour channel under a bit mask, scaled to 0..255; `fallback` for an empty mask.
unsigned char Channel(std::uint32_t value, std::uint32_t mask, unsigned char fallback)
{
    // This also protects the shift: countr_zero(0) is 32, too far for a 32-bit value.
    if (mask == 0)
        return fallback;
    // For the mask 0x03E0 the shift is 5 and top is 31, so a channel of 16 gives 16 * 255 / 31 =
    // 131. A wide mask needs the 64-bit product.
    const int shift = std::countr_zero(mask);
    const std::uint64_t top = mask >> shift;
    return static_cast<unsigned char>(static_cast<std::uint64_t>((value & mask) >> shift) * 255 / top);
}

// The height is kept positive, with the row order apart in topDown. The defaults serve the 12-byte
// header, which sets neither compression nor colours.
struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kPlain;
    std::uint32_t colours = 0;
    std::size_t paletteAt = 0;
    std::size_t paletteEntry = 4;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
};

std::optional<Layout> ReadLayout(std::string_view file)
{
    if (file.size() < kFileHeader + kCoreHeader || file.substr(0, 2) != "BM")
        return std::nullopt;
    const std::uint32_t header = Little(file, kFileHeader, 4);
    Layout layout;
    if (header == kCoreHeader) {
        layout.width = Little(file, 18, 2);
        layout.height = Little(file, 20, 2);
        layout.bits = static_cast<int>(Little(file, 24, 2));
        layout.paletteEntry = 3;
    } else if (header >= kInfoHeader && file.size() >= kFileHeader + header) {
        layout.width = static_cast<std::int32_t>(Little(file, 18, 4));
        const auto height = static_cast<std::int32_t>(Little(file, 22, 4));
        // A negative height means rows stored from the top down. It is widened before the minus
        // because -2147483648 has no 32-bit positive.
        layout.topDown = height < 0;
        layout.height = height < 0 ? -static_cast<std::int64_t>(height) : height;
        layout.bits = static_cast<int>(Little(file, 28, 2));
        layout.compression = Little(file, 30, 4);
        layout.colours = Little(file, 46, 4);
    } else {
        return std::nullopt;
    }
    layout.paletteAt = kFileHeader + header;
    if (layout.compression == kBitFields || layout.compression == kAlphaBitFields) {
        // The masks close a larger header, or follow the short one.
        const std::size_t masks = layout.compression == kAlphaBitFields || header >= 56 ? 4 : 3;
        // With three masks after the short header the palette starts at 14 + 40 + 12 = 66; a
        // larger header already counts them in its size.
        if (header == kInfoHeader)
            layout.paletteAt += masks * 4;
        if (file.size() < kFileHeader + kInfoHeader + masks * 4)
            return std::nullopt;
        // Either way the masks start at byte 54. An alpha mask that is not read stays 0, which
        // makes the pixels opaque.
        for (std::size_t i = 0; i < masks; ++i)
            layout.masks[i] = Little(file, kFileHeader + kInfoHeader + i * 4, 4);
    } else if (layout.compression == kPlain && layout.bits == 16) {
        layout.masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (layout.compression == kPlain && layout.bits >= 24) {
        layout.masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
    } else if (layout.compression != kPlain) {
        return std::nullopt;
    }
    const bool known = layout.bits == 1 || layout.bits == 4 || layout.bits == 8 || layout.bits == 16 ||
                       layout.bits == 24 || layout.bits == 32;
    // Each side is at most 2^31, so the 64-bit product cannot overflow.
    if (!known || layout.width <= 0 || layout.height <= 0 || layout.width * layout.height > kMaxPicturePixels)
        return std::nullopt;
    return layout;
}

}  // namespace

std::optional<RgbaPixels> DecodeBmp(std::string_view file)
{
    const std::optional<Layout> layout = ReadLayout(file);
    if (!layout)
        return std::nullopt;
    const std::size_t width = static_cast<std::size_t>(layout->width);
    const std::size_t height = static_cast<std::size_t>(layout->height);
    // Rows are padded to 4 bytes: three 24-bit pixels take 72 bits, (72 + 31) / 32 = 3 units, so
    // 12 bytes.
    const std::size_t stride = (width * layout->bits + 31) / 32 * 4;
    const std::size_t pixelsAt = Little(file, 10, 4);
    // The first test keeps the subtraction from wrapping around.
    if (pixelsAt > file.size() || file.size() - pixelsAt < stride * height)
        return std::nullopt;

    // A palette may be shorter than its bits allow; an index past its end breaks the picture.
    std::size_t paletteSize = 0;
    if (layout->bits <= 8) {
        paletteSize = layout->colours != 0 ? layout->colours : std::size_t{1} << layout->bits;
        if (layout->paletteAt > pixelsAt)
            return std::nullopt;
        // Only entries that end before the pixels count: 20 bytes between them hold 5 entries of
        // 4, even if the header claims 16.
        paletteSize = std::min(paletteSize, (pixelsAt - layout->paletteAt) / layout->paletteEntry);
    }

    RgbaPixels pixels;
    pixels.width = static_cast<int>(width);
    pixels.height = static_cast<int>(height);
    pixels.bytes.resize(width * height * 4);
    const unsigned char opaque = 255;
    for (std::size_t y = 0; y < height; ++y) {
        // A bottom-up file stores its top row last, so y = 0 reads row height - 1.
        const std::size_t row = pixelsAt + (layout->topDown ? y : height - 1 - y) * stride;
        for (std::size_t x = 0; x < width; ++x) {
            unsigned char* out = &pixels.bytes[(y * width + x) * 4];
            if (layout->bits <= 8) {
                const std::size_t bit = x * layout->bits;
                const auto packed = static_cast<unsigned char>(file[row + bit / 8]);
                // The leftmost pixel sits in the highest bits. At 4 bits and x = 1 the shift is 8
                // - 4 - 4 = 0, which takes the low half.
                const std::size_t index = (packed >> (8 - layout->bits - bit % 8)) & ((1u << layout->bits) - 1);
                if (index >= paletteSize)
                    return std::nullopt;
                const std::size_t entry = layout->paletteAt + index * layout->paletteEntry;
                // Palette entries are stored blue, green, red; a fourth byte is skipped.
                out[0] = static_cast<unsigned char>(file[entry + 2]);
                out[1] = static_cast<unsigned char>(file[entry + 1]);
                out[2] = static_cast<unsigned char>(file[entry]);
                out[3] = opaque;
                continue;
            }
            const std::uint32_t value = Little(file, row + x * (layout->bits / 8), layout->bits / 8);
            out[0] = Channel(value, layout->masks[0], 0);
            out[1] = Channel(value, layout->masks[1], 0);
            out[2] = Channel(value, layout->masks[2], 0);
            out[3] = Channel(value, layout->masks[3], opaque);
        }
    }
    return pixels;
}

}  // namespace zelmora::print
