/*
 * Checks how a picture's source string becomes a path and how a file becomes PNG or JPEG bytes
 * with a size. The path tests work in a temporary folder with files inside and beside the base
 * folder. The loading tests use fixtures, shortened or renamed copies of them, and bitmaps built
 * byte by byte. Decode turns a produced PNG back into pixels, so conversions are compared by
 * colour and do not depend on how the encoder packed them.
 */
#include "print/PictureFile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zelmora::print {
namespace {

using zelmora::testing::FixturePath;
using zelmora::testing::ReadFixture;
using zelmora::testing::TempFolder;

// A base folder with a picture in a subfolder, a picture beside the base folder and a link that
// points out of it.
class PicturePathTest : public ::testing::Test {
protected:
    // The files hold only the text "png", which is enough because these tests resolve paths and do
    // not load pictures.
    PicturePathTest()
    {
        inside = folder.Write("base/Pics/Bars.png", "png");
        outside = folder.Write("outside.png", "png");
        base = folder.Path() / "base";
        // The link's own path lies in the base folder but its target does not, so a check of the
        // text alone would let it through.
        std::filesystem::create_symlink(outside, base / "link.png");
    }

    TempFolder folder;
    std::filesystem::path base, inside, outside;
};

TEST_F(PicturePathTest, RelativePathsStayInTheBaseFolder)
{
    // Letter case and backslashes do not matter, but a ".." is refused even when the path would
    // end inside the folder again, as in "Pics/../Pics/Bars.png". A folder such as "Pics" does
    // resolve; it is LoadPicture that gives nothing for a folder.
    const struct {
        std::string source;
        bool found;
    } cases[] = {
        {"Pics/Bars.png", true},
        {"pics/BARS.PNG", true},
        {"Pics\\Bars.png", true},
        {"./Pics//Bars.png", true},
        {"../outside.png", false},
        {"Pics/../../outside.png", false},
        {"Pics/../Pics/Bars.png", false},
        {"link.png", false},
        {"Pics/missing.png", false},
        {"Pics", true},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto path = ResolvePicturePath(c.source, base);
        EXPECT_EQ(path.has_value(), c.found) << c.source;
        // Only the source spelled as on disk is compared with the full path; for the others it is
        // enough that something was found.
        if (path && c.source.starts_with("Pics/B")) {
            EXPECT_EQ(*path, inside);
        }
    }
}

TEST_F(PicturePathTest, SlashAndFileUrlsAreAbsoluteAndOtherSchemesNameNothing)
{
    const std::string absolute = outside.string();
    const struct {
        std::string source;
        std::optional<std::filesystem::path> path;
    } cases[] = {
        {absolute, outside},
        {"file://" + absolute, outside},
        {"file://localhost" + absolute, outside},
        {"file:" + absolute, outside},
        {"file:///tmp/with%20space.png", std::filesystem::path("/tmp/with space.png")},
        {"file://elsewhere/x.png", std::nullopt},
        {"http://example.com/a.png", std::nullopt},
        {"data:image/png;base64,AAAA", std::nullopt},
        {"C:\\data\\pic.jpg", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolvePicturePath(c.source, base), c.path) << c.source;
}

TEST_F(PicturePathTest, WithoutBaseFolderOnlyAbsolutePathsResolve)
{
    // The same relative name resolves in the tests above, so an empty base must not fall back to
    // the working directory.
    EXPECT_EQ(ResolvePicturePath("Pics/Bars.png", {}), std::nullopt);
    EXPECT_EQ(ResolvePicturePath(inside.string(), {}), inside);
}

// Reads PNG bytes back into RGBA rows.
struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    // Rows lie top first without padding, four bytes to a pixel: in a picture 24 wide, pixel (10,
    // 8) starts at byte (8 * 24 + 10) * 4 = 808. The coordinates are not checked, so callers
    // assert the size first.
    const unsigned char* Pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

DecodedPng Decode(const std::string& bytes)
{
    // The order of steps is fixed by libpng's simplified API: the version is set before the first
    // call, reading the header fills in the size, and the format must be chosen before
    // PNG_IMAGE_SIZE, which depends on it.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    DecodedPng decoded;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return decoded;
    image.format = PNG_FORMAT_RGBA;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 selects tightly packed rows, which Pixel counts on. The size is copied
    // only on success, so a failed decode shows up as 0 by 0.
    if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
        decoded.width = static_cast<int>(image.width);
        decoded.height = static_cast<int>(image.height);
    }
    return decoded;
}

TEST(PictureFileTest, LoadsPngJpegAndGifByExtension)
{
    // PNG and JPEG files keep their format, while a GIF is converted and so reports Png.
    const struct {
        const char* file;
        Picture::Format format;
        int width, height;
    } cases[] = {
        {"print/pictures/bars.png", Picture::Format::Png, 48, 32},
        {"print/pictures/photo.jpg", Picture::Format::Jpeg, 40, 40},
        {"print/pictures/flag.gif", Picture::Format::Png, 24, 16},
    };
    for (const auto& c : cases) {
        const auto picture = LoadPicture(FixturePath(c.file));
        ASSERT_TRUE(picture) << c.file;
        EXPECT_EQ(picture->format, c.format) << c.file;
        EXPECT_EQ(picture->width, c.width) << c.file;
        EXPECT_EQ(picture->height, c.height) << c.file;
    }
}

TEST(PictureFileTest, GifFirstFrameBecomesAPngOfTheSamePixels)
{
    const auto picture = LoadPicture(FixturePath("print/pictures/flag.gif"));
    ASSERT_TRUE(picture);
    const DecodedPng png = Decode(picture->bytes);
    ASSERT_EQ(png.width, 24);
    ASSERT_EQ(png.height, 16);
    const unsigned char* border = png.Pixel(0, 0);
    // The bytes are put into int vectors, so a mismatch prints as plain numbers.
    EXPECT_EQ((std::vector<int>{border[0], border[1], border[2], border[3]}), (std::vector<int>{0, 128, 0, 255}));
    const unsigned char* inner = png.Pixel(10, 8);
    EXPECT_EQ((std::vector<int>{inner[0], inner[1], inner[2]}), (std::vector<int>{255, 220, 0}));
}

TEST(PictureFileTest, OtherTypesAndBrokenFilesGiveNoPicture)
{
    TempFolder folder;
    const std::string png = ReadFixture("print/pictures/bars.png");
    const std::string jpeg = ReadFixture("print/pictures/photo.jpg");
    // The extension chooses the decoder, in either letter case, and the bytes must then match it:
    // PNG data named .jpg or .bmp gives nothing. The PNG cut at 20 bytes ends inside its header,
    // after the width and before the height.
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"UPPER.PNG", png, true},
        {"photo.JPEG", jpeg, true},
        {"bars.bmp", png, false},
        {"renamed.jpg", png, false},
        {"renamed.png", jpeg, false},
        {"cut.png", png.substr(0, 20), false},
        {"cut.jpg", jpeg.substr(0, 30), false},
        {"cut.gif", ReadFixture("print/pictures/flag.gif").substr(0, 20), false},
        {"empty.gif", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadPicture(folder.Write(c.name, c.bytes)).has_value(), c.loads) << c.name;
    // A missing file and a folder count as no picture too, and neither may raise an error.
    EXPECT_FALSE(LoadPicture(folder.Path() / "missing.png"));
    EXPECT_FALSE(LoadPicture(folder.Path()));
}

// Writes the lowest byte first, so 12 in two bytes is 0C 00. A negative height arrives converted
// to unsigned, so -2 in four bytes becomes FE FF FF FF, the same bits as the signed value.
std::string LittleEndian(std::uint32_t value, int size)
{
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A Windows bitmap around `rows` (top row first, each padded here to four bytes): the file header, a
// 40-byte header (the 12-byte core header when `core`), then `extra` (masks or palette) and the rows,
// stored from the bottom unless the height is negative.
std::string Bitmap(int width, int height, int bits, std::vector<std::string> rows, std::string extra = {},
                   std::uint32_t compression = 0, bool core = false)
{
    // The longer header's fields take 4 + 4 + 4 + 2 + 2 + 4 = 20 bytes, and the 20 zero bytes fill
    // it up to the 40 it declares. The core header stores width and height in two bytes each: 4 +
    // 2 + 2 + 2 + 2 = 12.
    std::string header = core ? LittleEndian(12, 4) + LittleEndian(width, 2) + LittleEndian(height, 2) +
                                    LittleEndian(1, 2) + LittleEndian(bits, 2)
                              : LittleEndian(40, 4) + LittleEndian(width, 4) + LittleEndian(height, 4) +
                                    LittleEndian(1, 2) + LittleEndian(bits, 2) + LittleEndian(compression, 4) +
                                    std::string(20, '\0');
    if (height > 0)
        std::reverse(rows.begin(), rows.end());
    std::string pixels;
    // Two 24-bit pixels are 6 bytes and get 2 of padding. The outer remainder turns the 4 that a
    // full row would get into 0.
    for (std::string& row : rows)
        pixels += row.append((4 - row.size() % 4) % 4, '\0');
    // The 14 bytes are "BM" and three four-byte fields. A 2 by 2 picture of 24 bits without extra
    // data has its pixels at 14 + 40 = 54 and is 70 bytes long, so the case cut at 60 loses 10 of
    // its 16 pixel bytes.
    const std::size_t offset = 14 + header.size() + extra.size();
    return "BM" + LittleEndian(static_cast<std::uint32_t>(offset + pixels.size()), 4) + LittleEndian(0, 4) +
           LittleEndian(static_cast<std::uint32_t>(offset), 4) + header + extra + pixels;
}

// Bitmaps of every common kind become PNG pictures of the same pixels; run-length and broken ones
// give none.
TEST(PictureFileTest, BitmapsBecomePngPicturesOfTheirPixels)
{
    using Rgba = std::vector<int>;
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    // Pixels are stored blue, green, red, so 00 00 FF is red. The length is passed because a plain
    // literal would end at its first zero byte.
    const std::string bgrRow1 = std::string("\x00\x00\xff", 3) + std::string("\x00\xff\x00", 3);
    const std::string bgrRow2 = std::string("\xff\x00\x00", 3) + std::string("\xff\xff\xff", 3);
    // Palette entries are blue, green, red and a spare byte; the core header's have no spare byte.
    const std::string palette = std::string("\x00\x00\xff\x00\x00\xff\x00\x00\xff\x00\x00\x00\xff\xff\xff\x00", 16);
    const std::string corePalette = std::string("\x00\x00\xff\x00\xff\x00\xff\x00\x00\xff\xff\xff", 12);
    // The masks come in the order red, green, blue, alpha, matching the 0xAARRGGBB values that
    // pixel32 writes. There 0x8000FF00 is green with alpha 128.
    const std::string masks32 = LittleEndian(0x00FF0000, 4) + LittleEndian(0x0000FF00, 4) + LittleEndian(0x000000FF, 4) +
                                LittleEndian(0xFF000000, 4);
    const auto pixel32 = [](std::uint32_t argb) { return LittleEndian(argb, 4); };
    // Five bits to a channel: 0x7C00 is red at its full 31, which must come out as 255 and not as
    // 31 * 8 = 248.
    const auto pixel16 = [](std::uint32_t rgb555) { return LittleEndian(rgb555, 2); };
    // Packed indexes are read from the high bits down: 0x23 is entries 2 and 3, blue and white,
    // and in the 1-bit case 0x40 starts with bits 0 and 1, red and green, while 0x80 starts with 1
    // and 0. Index 9 lies past the four palette entries, so that picture is refused as a whole.
    const struct {
        const char* name;
        std::string file;
        std::optional<std::vector<Rgba>> pixels;  // top left, top right, bottom left, bottom right
    } cases[] = {
        {"24 bits", Bitmap(2, 2, 24, {bgrRow1, bgrRow2}), std::vector<Rgba>{red, green, blue, white}},
        {"24 bits from the top", Bitmap(2, -2, 24, {bgrRow1, bgrRow2}), std::vector<Rgba>{red, green, blue, white}},
        {"8-bit palette", Bitmap(2, 2, 8, {std::string("\x00\x01", 2), "\x02\x03"}, palette), std::vector<Rgba>{red, green, blue, white}},
        {"4-bit palette", Bitmap(2, 2, 4, {"\x01", std::string("\x23", 1)}, palette),
         std::vector<Rgba>{red, green, blue, white}},
        {"1-bit palette", Bitmap(2, 2, 1, {"\x40", "\x80"}, palette), std::vector<Rgba>{red, green, green, red}},
        {"core header", Bitmap(2, 2, 8, {std::string("\x00\x01", 2), "\x02\x03"}, corePalette, 0, true),
         std::vector<Rgba>{red, green, blue, white}},
        {"16 bits", Bitmap(2, 2, 16, {pixel16(0x7C00) + pixel16(0x03E0), pixel16(0x001F) + pixel16(0x7FFF)}),
         std::vector<Rgba>{red, green, blue, white}},
        {"32 bits with alpha fields",
         Bitmap(2, 2, 32, {pixel32(0xFFFF0000) + pixel32(0x8000FF00), pixel32(0xFF0000FF) + pixel32(0xFFFFFFFF)},
                masks32, 6),
         std::vector<Rgba>{red, {0, 255, 0, 128}, blue, white}},
        {"run-length", Bitmap(2, 2, 8, {"\x02", std::string("\x00\x01", 2)}, palette, 1), std::nullopt},
        {"cut", Bitmap(2, 2, 24, {bgrRow1, bgrRow2}).substr(0, 60), std::nullopt},
        {"palette index past the palette", Bitmap(2, 2, 8, {std::string("\x00\x09", 2), std::string("\x00\x00", 2)}, palette), std::nullopt},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const auto picture = LoadPicture(folder.Write("picture.bmp", c.file));
        // Both sides must agree on whether there is a picture, so after the check below c.pixels
        // holds a value as well.
        ASSERT_EQ(picture.has_value(), c.pixels.has_value()) << c.name;
        if (!picture)
            continue;
        EXPECT_EQ(picture->format, Picture::Format::Png) << c.name;
        const DecodedPng png = Decode(picture->bytes);
        ASSERT_EQ(png.width, 2) << c.name;
        ASSERT_EQ(png.height, 2) << c.name;
        const std::vector<Rgba> shown = {
            {png.Pixel(0, 0)[0], png.Pixel(0, 0)[1], png.Pixel(0, 0)[2], png.Pixel(0, 0)[3]},
            {png.Pixel(1, 0)[0], png.Pixel(1, 0)[1], png.Pixel(1, 0)[2], png.Pixel(1, 0)[3]},
            {png.Pixel(0, 1)[0], png.Pixel(0, 1)[1], png.Pixel(0, 1)[2], png.Pixel(0, 1)[3]},
            {png.Pixel(1, 1)[0], png.Pixel(1, 1)[1], png.Pixel(1, 1)[2], png.Pixel(1, 1)[3]}};
        EXPECT_EQ(shown, *c.pixels) << c.name;
    }
}

// Offset 16 is past the 8-byte signature and the first chunk's 4-byte length and 4-byte type. PNG
// stores numbers highest byte first, so 00 00 FF FF is 65535. At four bytes a pixel, such a
// picture would need about 17 GB once decoded.
TEST(PictureFileTest, HugeDeclaredSizesAreRefused)
{
    TempFolder folder;
    std::string png = ReadFixture("print/pictures/bars.png");
    // Width and height in the header claim 65535 x 65535 pixels.
    png.replace(16, 8, std::string("\x00\x00\xff\xff\x00\x00\xff\xff", 8));
    EXPECT_FALSE(LoadPicture(folder.Write("huge.png", png)));
}

}  // namespace
}  // namespace zelmora::print
