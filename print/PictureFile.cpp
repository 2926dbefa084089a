/*
 * Finds the file a picture source names and turns it into bytes that an RTF document can embed.
 * ResolvePicturePath maps the source to a path, and LoadPicture picks a reader by the extension of
 * a path. PNG and JPEG files keep their bytes, and only their headers are read for the size. GIF
 * and BMP files are decoded to RGBA and go through EncodePng instead. A failure at any of these
 * steps is reported as an empty optional, and the shown size and alignment keep their defaults.
 */
#include "print/PictureFile.h"

#include "print/BmpPicture.h"

#include "platform/FileNames.h"
#include "platform/Utf8Text.h"

#include <gif_lib.h>
#include <png.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace zelmora::print {
namespace {

// The scheme of "scheme:rest" (letter, then letters, digits, "+", "-", "."), lower-cased.
std::optional<std::string> UrlScheme(std::string_view source)
{
    const auto colon = source.find(':');
    if (colon == std::string_view::npos || colon == 0
        || !std::isalpha(static_cast<unsigned char>(source[0])))
        return std::nullopt;
    std::string scheme;
    for (const char c : source.substr(0, colon)) {
        const auto u = static_cast<unsigned char>(c);
        // A character outside the scheme set means the colon belongs to a name: "a/b:c.png" has no
        // scheme and stays a relative path.
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
        scheme += static_cast<char>(std::tolower(u));
    }
    return scheme;
}

// Decodes only a "%" with two hex digits after it: "a%20b" becomes "a b", while "50%" and "%zz"
// pass through unchanged.
std::string PercentDecode(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::filesystem::path> FileUrlPath(std::string_view url)
{
    // UrlScheme has already matched the scheme in any case, so five characters are cut whether it
    // was written "file:" or "FILE:".
    std::string_view rest = url.substr(5);  // after "file:"
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const auto host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost")
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    // "file:a.png" has no absolute path and is refused here.
    if (!rest.starts_with("/"))
        return std::nullopt;
    return std::filesystem::path(PercentDecode(rest));
}

std::string LowerExtension(const std::filesystem::path& file)
{
    return LowerText(file.extension().string());
}

std::optional<std::string> ReadWhole(const std::filesystem::path& file)
{
    std::error_code error;
    // The overload with an error code does not throw for a missing file; directories are turned
    // away here too.
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// The caller must make sure that `at + count` lies within the bytes, and `count` may be at most 4.
// The bytes 01 02 give 258.
unsigned BigEndian(std::string_view bytes, std::size_t at, int count)
{
    unsigned value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The product is taken in long long, where two int sides cannot overflow. 5000 by 5000 is exactly
// the limit and still fits.
bool SizeFits(long long width, long long height)
{
    return width > 0 && height > 0 && width * height <= kMaxPicturePixels;
}

std::optional<Picture> ReadPng(std::string bytes)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    // The first 24 bytes hold the signature (8), the chunk length (4), the chunk type at 12, the
    // width at 16 and the height at 20, so a shorter file cannot give a size.
    if (bytes.size() < 24 || bytes.compare(0, 8, signature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    Picture picture;
    picture.format = Picture::Format::Png;
    // Clamped before the cast, so that a value with its top bit set does not turn negative; a side
    // of 0x7FFFFFFF is then refused by SizeFits.
    picture.width = static_cast<int>(std::min(BigEndian(bytes, 16, 4), 0x7FFFFFFFu));
    picture.height = static_cast<int>(std::min(BigEndian(bytes, 20, 4), 0x7FFFFFFFu));
    if (!SizeFits(picture.width, picture.height))
        return std::nullopt;
    picture.bytes = std::move(bytes);
    return picture;
}

// The size comes from the first start-of-frame marker; the rest of the stream is the reader's.
std::optional<Picture> ReadJpeg(std::string bytes)
{
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF
        || static_cast<unsigned char>(bytes[1]) != 0xD8)
        return std::nullopt;
    // Past the two-byte start marker, each step expects FF, a marker byte and a two-byte length
    // that counts itself but not the marker.
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF)
            return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
        // Further FF bytes before a marker are fill, so the scan moves on by one byte only.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const unsigned length = BigEndian(bytes, at + 2, 2);
        // C0 to CF start a frame, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding settings).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
                           && marker != 0xCC;
        if (frame) {
            // Marker, length and sample precision take five bytes; the height follows at 5 and the
            // width at 7, so nine bytes must be present.
            if (at + 9 > bytes.size())
                return std::nullopt;
            Picture picture;
            picture.format = Picture::Format::Jpeg;
            picture.height = static_cast<int>(BigEndian(bytes, at + 5, 2));
            picture.width = static_cast<int>(BigEndian(bytes, at + 7, 2));
            if (!SizeFits(picture.width, picture.height))
                return std::nullopt;
            picture.bytes = std::move(bytes);
            return picture;
        }
        // A length below 2 could not even count itself. A length of 16 moves the scan on by 18
        // bytes.
        if (length < 2)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

// Lets a unique_ptr own the GIF handle, so that each early return in GifToPng closes the file and
// frees the decoded frames.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The libpng write callback; the io pointer is the string that EncodePng passes to
// png_set_write_fn.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// RGBA rows to PNG bytes.
std::optional<std::string> EncodePng(int width, int height, std::vector<png_byte>& rgba)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    std::string out;
    // The row pointers lead into `rgba`, which must hold width * height * 4 bytes and stay
    // unchanged in size until the image is written.
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y)
        rows[y] = rgba.data() + static_cast<std::size_t>(y) * width * 4;
    // libpng reports an error by jumping back here with a non-zero result; the write struct is
    // then freed and no bytes are returned.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return std::nullopt;
    }
    png_set_write_fn(png, &out, AppendPngBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::optional<std::filesystem::path> ResolvePicturePath(std::string_view source,
                                                        const std::filesystem::path& baseFolder)
{
    // An embedded NUL would end the name early in calls that take a C string.
    if (source.empty() || source.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (source.starts_with("/"))
        return std::filesystem::path(source);
    // A drive letter reads as a scheme too: "C:/a.png" has the scheme "c" and gives nothing.
    if (const auto scheme = UrlScheme(source))
        return *scheme == "file" ? FileUrlPath(source) : std::nullopt;
    if (baseFolder.empty())
        return std::nullopt;
    std::filesystem::path current = baseFolder;
    std::string part;
    // Runs one step past the end, so that the last part is looked up just as if a separator
    // followed it. Both slashes separate parts.
    for (std::size_t i = 0; i <= source.size(); ++i) {
        if (i < source.size() && source[i] != '/' && source[i] != '\\') {
            part += source[i];
            continue;
        }
        if (part.empty() || part == ".") {
            part.clear();
            continue;
        }
        if (part == "..")
            return std::nullopt;
        const auto found = FindInFolderNoCase(current, part);
        if (!found)
            return std::nullopt;
        current = *found;
        part.clear();
    }
    // A source such as "./" has no real part and would otherwise name the folder itself.
    if (current == baseFolder)
        return std::nullopt;
    return current;
}

std::optional<Picture> GifToPng(const std::filesystem::path& file)
{
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(file.c_str(), &error));
    if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1)
        return std::nullopt;
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    if (!SizeFits(width, height))
        return std::nullopt;
    const SavedImage& frame = gif->SavedImages[0];
    const GifImageDesc& desc = frame.ImageDesc;
    // A frame's own colour table takes precedence over the one shared by the whole file.
    const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colors || !frame.RasterBits)
        return std::nullopt;
    GraphicsControlBlock control{};
    // Set beforehand for a frame without a control extension; this value matches no colour index,
    // so no pixel is skipped as transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif.get(), 0, &control);

    // The frame is drawn onto a transparent canvas of the picture's size, clipped to it.
    std::vector<png_byte> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    for (int y = 0; y < desc.Height; ++y) {
        const int canvasY = desc.Top + y;
        if (canvasY < 0 || canvasY >= height)
            continue;
        for (int x = 0; x < desc.Width; ++x) {
            const int canvasX = desc.Left + x;
            if (canvasX < 0 || canvasX >= width)
                continue;
            const int index = frame.RasterBits[static_cast<std::size_t>(y) * desc.Width + x];
            // A skipped pixel keeps its zero bytes and so stays transparent; the second test also
            // keeps the lookup inside the colour table.
            if (index == control.TransparentColor || index >= colors->ColorCount)
                continue;
            const GifColorType& c = colors->Colors[index];
            // On a canvas 10 wide, the pixel at x 8, y 2 starts at byte (2 * 10 + 8) * 4 = 112.
            png_byte* pixel = &rgba[(static_cast<std::size_t>(canvasY) * width + canvasX) * 4];
            pixel[0] = c.Red;
            pixel[1] = c.Green;
            pixel[2] = c.Blue;
            pixel[3] = 255;
        }
    }
    auto bytes = EncodePng(width, height, rgba);
    if (!bytes)
        return std::nullopt;
    Picture picture;
    picture.format = Picture::Format::Png;
    picture.bytes = std::move(*bytes);
    picture.width = width;
    picture.height = height;
    return picture;
}

std::optional<Picture> BmpToPng(const std::filesystem::path& file)
{
    const auto bytes = ReadWhole(file);
    std::optional<RgbaPixels> pixels = bytes ? DecodeBmp(*bytes) : std::nullopt;
    if (!pixels)
        return std::nullopt;
    auto png = EncodePng(pixels->width, pixels->height, pixels->bytes);
    if (!png)
        return std::nullopt;
    Picture picture;
    picture.format = Picture::Format::Png;
    picture.bytes = std::move(*png);
    picture.width = pixels->width;
    picture.height = pixels->height;
    return picture;
}

std::optional<Picture> LoadPicture(const std::filesystem::path& file)
{
    // The GIF and BMP readers open the file themselves, so they branch off before ReadWhole.
    const std::string extension = LowerExtension(file);
    if (extension == ".gif")
        return GifToPng(file);
    if (extension == ".bmp")
        return BmpToPng(file);
    if (extension != ".png" && extension != ".jpg" && extension != ".jpeg")
        return std::nullopt;
    auto bytes = ReadWhole(file);
    if (!bytes)
        return std::nullopt;
    // The contents must agree with the extension: a PNG file named ".jpg" fails ReadJpeg's marker
    // test and gives nothing.
    return extension == ".png" ? ReadPng(std::move(*bytes)) : ReadJpeg(std::move(*bytes));
}

}  // namespace zelmora::print
