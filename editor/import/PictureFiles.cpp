/*
 * Turns imported pictures into files a web page can show and returns their names. JPEG bytes are
 * written as they are, after a look at their first bytes; PNG and DIB data are decoded to RGBA and
 * encoded again as GIF. SavePicture drives these steps and picks a name once the data has proved
 * usable. Data that cannot be decoded ends in an empty result, whereas a failure to encode or
 * write raises Error.
 */
#include "editor/import/PictureFiles.h"

#include "model/Tools.h"
#include "model/WorkFolder.h"
#include "platform/Errors.h"

#include <gif_lib.h>
#include <png.h>

#include <cstring>
#include <unordered_map>
#include <fstream>

namespace zelmora {

namespace {

// 67,108,864 pixels, for instance 8192 by 8192, which take 256 MB as RGBA. The decoders test it
// before allocating, since the size comes from the picture itself.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// Has no bounds check, so the caller has to know that `at` + 3 is inside. The casts to unsigned
// char prevent sign extension of bytes above 127.
std::uint32_t Le32(const std::string& b, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t Le16(const std::string& b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

std::optional<TRgbaImage> DecodePng(const std::string& bytes)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return std::nullopt;
    if (static_cast<long long>(png.width) * png.height > kMaxPixels || png.width == 0 || png.height == 0) {
        png_image_free(&png);
        return std::nullopt;
    }
    // Chosen before PNG_IMAGE_SIZE is used, because the size depends on it. libpng then converts
    // palette, grey and 16-bit pictures to 8-bit RGBA while reading.
    png.format = PNG_FORMAT_RGBA;
    TRgbaImage image;
    image.Width = static_cast<int>(png.width);
    image.Height = static_cast<int>(png.height);
    image.Pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.Pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

// Uncompressed DIBs of 1, 4, 8, 24 and 32 bits; RLE and bit-field layouts are not read.
std::optional<TRgbaImage> DecodeDib(const std::string& b)
{
    // The data starts with the info header, with no BMP file header in front; 40 bytes is the
    // smallest header accepted and covers the header fields read below.
    if (b.size() < 40)
        return std::nullopt;
    const std::uint32_t headerSize = Le32(b, 0);
    if (headerSize < 40 || headerSize > b.size())
        return std::nullopt;
    const auto width = static_cast<std::int32_t>(Le32(b, 4));
    const auto rawHeight = static_cast<std::int32_t>(Le32(b, 8));
    const int bits = Le16(b, 14);
    const std::uint32_t compression = Le32(b, 16);
    std::uint32_t colorsUsed = Le32(b, 32);
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || compression != 0)
        return std::nullopt;
    // A positive height means the bottom row comes first in the data, a negative one the top row.
    const bool bottomUp = rawHeight > 0;
    const long long height = bottomUp ? rawHeight : -static_cast<long long>(rawHeight);
    if (static_cast<long long>(width) * height > kMaxPixels)
        return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return std::nullopt;
    // Zero stands for the full palette, 256 entries at 8 bits; a count too large for the depth is
    // treated likewise.
    if (bits <= 8 && (colorsUsed == 0 || colorsUsed > (1u << bits)))
        colorsUsed = 1u << bits;
    const std::size_t palette = headerSize;
    const std::size_t pixels = palette + (bits <= 8 ? colorsUsed * 4 : 0);
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
    // bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // The first test keeps the subtraction from wrapping, and dividing by the stride avoids a
    // product that could overflow.
    if (pixels > b.size() || (b.size() - pixels) / stride < static_cast<std::size_t>(height))
        return std::nullopt;

    TRgbaImage image;
    image.Width = width;
    image.Height = static_cast<int>(height);
    image.Pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (long long y = 0; y < height; ++y) {
        const std::size_t row = pixels + static_cast<std::size_t>(bottomUp ? height - 1 - y : y) * stride;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* out = &image.Pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            std::size_t at = 0;
            if (bits <= 8) {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                const unsigned byte = static_cast<unsigned char>(b[row + bit / 8]);
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 1 gives bit 4 and
                // shift 0, the low half of the byte.
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past the palette becomes black instead of reading pixel data as a
                // colour.
                if (index >= colorsUsed) {
                    out[0] = out[1] = out[2] = 0;
                    out[3] = 255;
                    continue;
                }
                at = palette + index * 4;
            } else {
                at = row + static_cast<std::size_t>(x) * (bits / 8);
            }
            // DIB colours are stored blue, green, red. The fourth byte is ignored, so the result
            // is opaque also at 32 bits.
            out[0] = static_cast<std::uint8_t>(b[at + 2]);
            out[1] = static_cast<std::uint8_t>(b[at + 1]);
            out[2] = static_cast<std::uint8_t>(b[at]);
            out[3] = 255;
        }
    }
    return image;
}

// Returns a bare name and creates no file. The folders are compared as file system entries and not
// as text, so the working folder is recognised under another spelling too.
std::string FreshName(const std::filesystem::path& folder, std::string_view extension)
{
    std::error_code error;
    if (!WorkFolder().empty() && std::filesystem::equivalent(folder, WorkFolder(), error))
        return MakeTempFileName(extension);
    for (;;) {
        std::string name = RandomName() + std::string(extension);
        if (!std::filesystem::exists(folder / name, error))
            return name;
    }
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may show up no earlier than here; the test has to
    // follow it.
    out.close();
    if (!out)
        throw Error("cannot write picture '" + path.string() + "'");
}

// giflib takes a returned count other than `length` as a write error. UserData is the string given
// to EGifOpen, which must outlive the encoder.
int WriteToString(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data),
                                                     static_cast<std::size_t>(length));
    return length;
}

}  // namespace

std::optional<TRgbaImage> DecodePicture(const TRichPicture& picture)
{
    switch (picture.Format) {
    case TRichPicture::TFormat::Png: return DecodePng(picture.Bytes);
    case TRichPicture::TFormat::Dib: return DecodeDib(picture.Bytes);
    default: return std::nullopt;
    }
}

std::string EncodeGif(const TRgbaImage& image)
{
    const std::size_t count = static_cast<std::size_t>(image.Width) * image.Height;
    std::vector<GifByteType> red(count), green(count), blue(count), indexes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &image.Pixels[i * 4];
        // The GIF gets no transparency, so colours are blended onto white: black at alpha 128
        // gives 255 * 127 / 255 = 127.
        const unsigned alpha = p[3];
        red[i] = static_cast<GifByteType>((p[0] * alpha + 255 * (255 - alpha)) / 255);
        green[i] = static_cast<GifByteType>((p[1] * alpha + 255 * (255 - alpha)) / 255);
        blue[i] = static_cast<GifByteType>((p[2] * alpha + 255 * (255 - alpha)) / 255);
    }
    // Pictures of up to 256 colours keep them exactly; giflib's quantizer keeps only 5 bits a channel.
    GifColorType palette[256] = {};
    std::unordered_map<std::uint32_t, GifByteType> exact;
    // Stops at the 257th colour. The indexes and palette gathered so far are then overwritten by
    // the quantizer below.
    for (std::size_t i = 0; i < count && exact.size() <= 256; ++i) {
        const std::uint32_t rgb = static_cast<std::uint32_t>(red[i]) << 16 | green[i] << 8 | blue[i];
        const auto [found, added] = exact.emplace(rgb, static_cast<GifByteType>(exact.size()));
        if (added && exact.size() <= 256)
            palette[found->second] = {red[i], green[i], blue[i]};
        indexes[i] = found->second;
    }
    if (exact.size() > 256) {
        int colors = 256;
        if (GifQuantizeBuffer(static_cast<unsigned>(image.Width), static_cast<unsigned>(image.Height), &colors,
                              red.data(), green.data(), blue.data(), indexes.data(), palette) == GIF_ERROR)
            throw Error("cannot write picture 'GIF'");
    }

    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToString, &error);
    if (gif == nullptr)
        throw Error("cannot write picture 'GIF'");
    ColorMapObject* map = GifMakeMapObject(256, palette);
    bool ok = map != nullptr && EGifPutScreenDesc(gif, image.Width, image.Height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.Width, image.Height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < image.Height; ++y)
        ok = EGifPutLine(gif, &indexes[static_cast<std::size_t>(y) * image.Width], image.Width) == GIF_OK;
    // The encoder has its own copy of the map. Map and encoder are both released before `ok` is
    // tested, so a failure leaks neither.
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        ok = false;
    if (!ok)
        throw Error("cannot write picture 'GIF'");
    return out;
}

std::string SavePicture(const TRichPicture& picture, const std::filesystem::path& folder)
{
    if (picture.Format == TRichPicture::TFormat::Jpeg) {
        if (picture.Bytes.size() < 3 || picture.Bytes.compare(0, 3, "\xFF\xD8\xFF") != 0)
            return {};
        std::string name = FreshName(folder, ".jpg");
        WriteFile(folder / name, picture.Bytes);
        return name;
    }
    const std::optional<TRgbaImage> image = DecodePicture(picture);
    if (!image)
        return {};
    std::string name = FreshName(folder, ".gif");
    // Encoding finishes before WriteFile opens the file, so a failed encode leaves no file behind.
    WriteFile(folder / name, EncodeGif(*image));
    return name;
}

}  // namespace zelmora
