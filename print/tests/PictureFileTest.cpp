#include "print/PictureFile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <memory>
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
    PicturePathTest()
    {
        inside = folder.Write("base/Pics/Bars.png", "png");
        outside = folder.Write("outside.png", "png");
        base = folder.Path() / "base";
        std::filesystem::create_symlink(outside, base / "link.png");
    }

    TempFolder folder;
    std::filesystem::path base, inside, outside;
};

TEST_F(PicturePathTest, RelativePathsStayInTheBaseFolder)
{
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
    EXPECT_EQ(ResolvePicturePath("Pics/Bars.png", {}), std::nullopt);
    EXPECT_EQ(ResolvePicturePath(inside.string(), {}), inside);
}

// Reads PNG bytes back into RGBA rows.
struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* Pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

DecodedPng Decode(const std::string& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    DecodedPng decoded;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return decoded;
    image.format = PNG_FORMAT_RGBA;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
        decoded.width = static_cast<int>(image.width);
        decoded.height = static_cast<int>(image.height);
    }
    return decoded;
}

TEST(PictureFileTest, LoadsPngJpegAndGifByExtension)
{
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
    EXPECT_EQ((std::vector<int>{border[0], border[1], border[2], border[3]}), (std::vector<int>{0, 128, 0, 255}));
    const unsigned char* inner = png.Pixel(10, 8);
    EXPECT_EQ((std::vector<int>{inner[0], inner[1], inner[2]}), (std::vector<int>{255, 220, 0}));
}

TEST(PictureFileTest, OtherTypesAndBrokenFilesGiveNoPicture)
{
    TempFolder folder;
    const std::string png = ReadFixture("print/pictures/bars.png");
    const std::string jpeg = ReadFixture("print/pictures/photo.jpg");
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
    EXPECT_FALSE(LoadPicture(folder.Path() / "missing.png"));
    EXPECT_FALSE(LoadPicture(folder.Path()));
}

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
