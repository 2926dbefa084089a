/*
 * Checks how imported pictures are decoded, turned into GIF and saved. PNG and DIB pictures are
 * decoded to pixels, encoded as GIF and read back through giflib, so the comparison is on colours
 * and not on file bytes. JPEG pictures are stored unchanged. Small DIBs are built in memory, which
 * lets the tests damage single header fields.
 */
#include "editor/import/PictureFiles.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "tests/support/TestSupport.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

namespace zelmora {
namespace {

using testing::FixturePath;

TRichPicture Picture(TRichPicture::TFormat format, std::string bytes)
{
    TRichPicture picture;
    picture.Format = format;
    picture.Bytes = std::move(bytes);
    return picture;
}

// A 2 x 2 bottom-up DIB of `bits` bits with `palette` entries and `rows` of pixel bytes.
std::string Dib(int bits, const std::string& palette, const std::string& rows)
{
    // Starts as zeros, so fields that aren't set below, such as the compression at offset 16, mean
    // none. The height is written as a positive number, which in a DIB says that the bottom row
    // comes first. Numbers are stored low byte first: 40 becomes 28 00 00 00.
    std::string header(40, '\0');
    auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = static_cast<char>(value >> (8 * i));
    };
    put(0, 40, 4);
    put(4, 2, 4);
    put(8, 2, 4);
    put(12, 1, 2);
    put(14, static_cast<std::uint32_t>(bits), 2);
    // Palette entries take 4 bytes each, so an 8-byte palette counts as 2 colours and an empty one
    // as 0.
    put(32, static_cast<std::uint32_t>(palette.size() / 4), 4);
    return header + palette + rows;
}

// The pixels of a GIF file as RGB triples, read back through giflib.
std::string GifPixels(const std::string& gif, int& width, int& height)
{
    struct TReader {
        const std::string* Bytes;
        std::size_t Pos = 0;
    } reader{&gif};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, [](GifFileType* f, GifByteType* out, int length) {
        auto* r = static_cast<TReader*>(f->UserData);
        // Never copies more than is left. At the end of the data giflib gets fewer bytes than it
        // asked for and reports an error instead of reading past the string.
        const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(length), r->Bytes->size() - r->Pos));
        std::memcpy(out, r->Bytes->data() + r->Pos, static_cast<std::size_t>(n));
        r->Pos += static_cast<std::size_t>(n);
        return n;
    }, &error);
    EXPECT_NE(file, nullptr);
    // Width and height keep the caller's values here, and the empty result fails the comparison
    // made with it.
    if (file == nullptr || DGifSlurp(file) != GIF_OK)
        return {};
    width = file->SWidth;
    height = file->SHeight;
    const ColorMapObject* map = file->SColorMap;
    std::string rgb;
    for (int i = 0; i < width * height; ++i) {
        // A GIF pixel is an index into the colour table. Only the first image and the table shared
        // by the whole file are read, so the helper suits single-image files whose size equals the
        // screen size.
        const GifColorType color = map->Colors[file->SavedImages[0].RasterBits[i]];
        rgb += {static_cast<char>(color.Red), static_cast<char>(color.Green), static_cast<char>(color.Blue)};
    }
    DGifCloseFile(file, &error);
    return rgb;
}

TEST(PictureFiles, PngAndDibBecomeGifWithTheirPixels)
{
    // Strings with zero bytes need an explicit length, or they would end at the first zero.
    const std::string red("\xFF\x00\x00", 3), blue = std::string("\x00\x00\xFF", 3), green = std::string("\x00\xFF\x00", 3);
    const std::string white = "\xFF\xFF\xFF", black = std::string(3, '\0');
    struct Case {
        const char* name;
        TRichPicture picture;
        int width;
        int height;
        std::string rgb;
    };
    // DIB pixels are stored as blue, green, red, and rows are padded to 4 bytes: two pixels take 6
    // bytes plus 2. The 24-bit case stores red, green first and blue, white second, so read from
    // the top it is blue, white, red, green. In the 1-bit case 0x40 starts with bits 01, black and
    // white, for the bottom row, and 0x80 with 10 for the top one.
    const Case cases[] = {
        {"PNG", Picture(TRichPicture::TFormat::Png, ReadFileBytes(FixturePath("import/picture.png"))), 4, 3,
         red + red + blue + blue + red + red + blue + blue + red + red + blue + blue},
        {"24-bit DIB, rows bottom up",
         Picture(TRichPicture::TFormat::Dib,
                 Dib(24, "", std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8) + std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8))),
         2, 2, blue + white + red + green},
        {"1-bit DIB with its palette",
         Picture(TRichPicture::TFormat::Dib,
                 Dib(1, std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8), std::string("\x40\0\0\0\x80\0\0\0", 8))),
         2, 2, white + black + black + white},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto image = DecodePicture(test.picture);
        ASSERT_TRUE(image);
        int width = 0, height = 0;
        EXPECT_EQ(GifPixels(EncodeGif(*image), width, height), test.rgb);
        EXPECT_EQ(width, test.width);
        EXPECT_EQ(height, test.height);
    }
}

// More than 256 colours go through giflib's median cut: close on average, never far off.
TEST(PictureFiles, ManyColoursAreReducedClosely)
{
    TRgbaImage image;
    image.Width = image.Height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.Pixels.insert(image.Pixels.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                                                     static_cast<std::uint8_t>((x + y) * 2), 255});
    int width = 0, height = 0;
    const std::string rgb = GifPixels(EncodeGif(image), width, height);
    ASSERT_EQ(rgb.size(), 64u * 64u * 3u);
    int worst = 0;
    long long total = 0;
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        // The GIF data has 3 bytes per pixel and the source 4, so the index is converted: byte 5
        // is channel 2 of pixel 1, found at 1 * 4 + 2 = 6. Alpha is skipped.
        const int error = std::abs(static_cast<unsigned char>(rgb[i]) - image.Pixels[i / 3 * 4 + i % 3]);
        worst = std::max(worst, error);
        total += error;
    }
    // The division drops the fraction, so an average error just below 9 still passes.
    EXPECT_LE(total / static_cast<long long>(rgb.size()), 8);
    EXPECT_LE(worst, 64);
}

TEST(PictureFiles, DamagedPicturesDoNotDecode)
{
    const std::string png = ReadFileBytes(FixturePath("import/picture.png"));
    // The DIB with too few rows carries 8 pixel bytes where two rows of 8 are needed. The others
    // fail on their signature, a header shorter than 40 bytes, or a field changed below.
    const std::pair<const char*, TRichPicture> cases[] = {
        {"cut PNG", Picture(TRichPicture::TFormat::Png, png.substr(0, png.size() / 2))},
        {"not PNG", Picture(TRichPicture::TFormat::Png, "GIF89a")},
        {"short DIB", Picture(TRichPicture::TFormat::Dib, std::string(20, '\0'))},
        {"DIB with fewer rows than it claims", Picture(TRichPicture::TFormat::Dib, Dib(24, "", std::string(8, '\0')))},
        {"DIB of a huge size", Picture(TRichPicture::TFormat::Dib, [] {
             std::string dib = Dib(24, "", std::string(16, '\0'));
             // Sets the low three bytes of the width, and the next line those of the height:
             // 16,777,215 each. The top bytes stay 0, so both remain positive.
             dib[4] = dib[5] = dib[6] = '\xFF';
             dib[8] = dib[9] = dib[10] = '\xFF';
             return dib;
         }())},
        {"compressed DIB", Picture(TRichPicture::TFormat::Dib, [] {
             std::string dib = Dib(8, std::string(1024, '\0'), std::string(8, '\0'));
             // Marks the data as compressed. The 256-entry palette and two 4-byte rows are
             // otherwise complete, so this field alone makes the decoder refuse it.
             dib[16] = 1;
             return dib;
         }())},
    };
    for (const auto& [name, picture] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DecodePicture(picture));
    }
}

TEST(PictureFiles, SavedUnderFreshNamesJpegAsItIs)
{
    testing::TempFolder folder;
    const std::string jpeg = ReadFileBytes(FixturePath("import/picture.jpg"));
    const std::string first = SavePicture(Picture(TRichPicture::TFormat::Jpeg, jpeg), folder.Path());
    // The same bytes are saved twice to show that the name doesn't come from the content and the
    // first file isn't overwritten.
    const std::string second = SavePicture(Picture(TRichPicture::TFormat::Jpeg, jpeg), folder.Path());
    EXPECT_TRUE(first.ends_with(".jpg"));
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadFileBytes(folder.Path() / first), jpeg);
    const std::string gif =
        SavePicture(Picture(TRichPicture::TFormat::Png, ReadFileBytes(FixturePath("import/picture.png"))), folder.Path());
    EXPECT_TRUE(gif.ends_with(".gif"));
    EXPECT_TRUE(ReadFileBytes(folder.Path() / gif).starts_with("GIF8"));

    // JPEG bytes are stored as they are, but still have to look like a JPEG. A picture that can't
    // be used gives an empty name and leaves no file behind, so the folder holds just the two
    // JPEGs and the GIF.
    EXPECT_EQ(SavePicture(Picture(TRichPicture::TFormat::Jpeg, "not a jpeg"), folder.Path()), "");
    EXPECT_EQ(SavePicture(Picture(TRichPicture::TFormat::Png, "broken"), folder.Path()), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 3);

    // A folder that can't be written to is an error and throws, unlike a bad picture, which only
    // gives an empty name.
    EXPECT_THROW(SavePicture(Picture(TRichPicture::TFormat::Jpeg, jpeg), folder.Path() / "missing"), Error);
}

}  // namespace
}  // namespace zelmora
