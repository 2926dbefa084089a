#include "server/http/StaticFiles.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora::http {
namespace {

namespace fs = std::filesystem;

// A program folder with one test picture in the cache and a style with a subfolder.
class StaticFilesTest : public ::testing::Test {
protected:
    StaticFilesTest()
    {
        folder_.Write("cache/Test One/Pic.png", "png");
        folder_.Write("cache/top.txt", "top");
        folder_.Write("XSLStyles/server/default/site.css", "css");
        folder_.Write("XSLStyles/server/default/img/logo.gif", "gif");
    }

    std::string Resolved(std::string_view path) const
    {
        const auto file = files_.Resolve(path);
        return file ? fs::relative(*file, folder_.Path()).string() : "-";
    }

    testing::TempFolder folder_;
    StaticFiles files_{folder_.Path() / "cache", folder_.Path() / "XSLStyles/server/default"};
};

TEST_F(StaticFilesTest, PathsMapToTheCacheOrTheStyleFolder)
{
    const struct {
        const char* path;
        const char* file;
    } cases[] = {
        {"/cache/Test One/Pic.png", "cache/Test One/Pic.png"},
        {"/cache/Test One\\Pic.png", "cache/Test One/Pic.png"},
        {"/cache/test one/PIC.PNG", "cache/Test One/Pic.png"},
        {"/cache/top.txt", "cache/top.txt"},
        {"/cache/Test One/./../Test One//Pic.png", "cache/Test One/Pic.png"},
        {"/style/site.css", "XSLStyles/server/default/site.css"},
        {"/site.css", "XSLStyles/server/default/site.css"},
        {"/img/logo.gif", "XSLStyles/server/default/img/logo.gif"},
        {"/style/img\\Logo.GIF", "XSLStyles/server/default/img/logo.gif"},
        // The prefixes count only as written: anything else is looked up beside the style.
        {"/Cache/top.txt", "-"},
        {"/cache", "-"},
        {"/cache/Test One", "-"},
        {"/cache/Test One/", "-"},
        {"/style/", "-"},
        {"/cache/Test One/Missing.png", "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resolved(c.path), c.file) << c.path;
}

TEST_F(StaticFilesTest, ServePutsTheFileIntoTheResponse)
{
    HttpResponse response;
    EXPECT_TRUE(files_.Serve(HttpRequest::FromWire("GET", "/cache/Test%20One%5Cpic.png", {}, {}), response));
    EXPECT_EQ(response.File(), folder_.Path() / "cache/Test One/Pic.png");
    EXPECT_EQ(response.HeaderValue("Content-Type"), "image/png");

    HttpResponse missing;
    EXPECT_FALSE(files_.Serve(HttpRequest::FromWire("GET", "/cache/none.png", {}, {}), missing));
    EXPECT_FALSE(missing.File());
}

}  // namespace
}  // namespace zelmora::http
