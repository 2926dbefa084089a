/*
 * Checks how StaticFiles turns a request's path into a file on disk and which files it agrees to
 * send. The fixture fills a temporary folder with tiny files under a cache root and a style root.
 * Resolve is then given paths already decoded, which shows the mapping alone, while Serve is given
 * requests built from raw targets, which shows decoding, refusal and headers together. In the
 * tables the expected file is relative to the temporary folder, and "-" stands for no file.
 */
#include "server/http/StaticFiles.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora::http {
namespace {

namespace fs = std::filesystem;

// A program folder with a stored test (its pictures, sound and film beside its own files) and a
// style with a subfolder, its sheets beside what its pages load.
class StaticFilesTest : public ::testing::Test {
protected:
    // The body runs after files_ is built, so StaticFiles receives its two folders before these
    // files are written and has to find them when asked.
    StaticFilesTest()
    {
        // The tests rely on these spellings: song.MP3 is requested in lower case, and Pic.png.xml
        // has to be refused although .png occurs in its name. One letter is content enough, since
        // no test reads it.
        for (const char* file : {"cache/Test One/Pic.png", "cache/Test One/Content.xml", "cache/Test One/song.MP3",
                                 "cache/Test One/film.webm", "cache/Test One/test.xtf", "cache/Test One/Pic.png.xml",
                                 "cache/Test One/page.htm", "cache/Test One/run.js", "cache/top.gif",
                                 "cache/top.txt", "XSLStyles/server/default/site.css",
                                 "XSLStyles/server/default/img/logo.gif", "XSLStyles/server/default/main.xsl",
                                 "XSLStyles/server/default/app.js", "XSLStyles/server/default/favicon.ico",
                                 "XSLStyles/server/default/fonts/sans.woff2", "XSLStyles/server/default/page.html",
                                 "XSLStyles/server/default/data.xml", "XSLStyles/server/default/relaybrook.ini"})
            folder_.Write(file, "x");
    }

    // The result shows the spelling StaticFiles returned, not the one asked for, so a match
    // without regard to case must still yield the name as stored.
    std::string Resolved(std::string_view path) const
    {
        const auto file = files_.Resolve(path);
        return file ? fs::relative(*file, folder_.Path()).string() : "-";
    }

    // Has to stay declared before files_, whose initialiser calls folder_.Path(); members are
    // initialised in the order of declaration.
    testing::TempFolder folder_;
    StaticFiles files_{folder_.Path() / "cache", folder_.Path() / "XSLStyles/server/default"};
};

TEST_F(StaticFilesTest, PathsMapToTheCacheOrTheStyleFolder)
{
    // In the row with dots, "." is dropped, ".." takes back the first "Test One" and the double
    // slash counts as one, which leaves cache/Test One/Pic.png. Folders yield "-" with or without
    // a closing slash.
    const struct {
        const char* path;
        const char* file;
    } cases[] = {
        {"/cache/Test One/Pic.png", "cache/Test One/Pic.png"},
        {"/cache/Test One\\Pic.png", "cache/Test One/Pic.png"},
        {"/cache/test one/PIC.PNG", "cache/Test One/Pic.png"},
        {"/cache/top.gif", "cache/top.gif"},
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

TEST_F(StaticFilesTest, OnlyWhatPagesLoadIsServedHoweverTheNameIsSpelt)
{
    // Targets as they come off the wire; "-" is refused like a missing file.
    const struct {
        // Escapes are decoded before the name is judged: %63 is "c" and %2E is ".", so
        // %63ontent%2Exml asks for content.xml and is refused like the plain spelling. Likewise
        // %5C and %2F become separators, and a %00 followed by .png must not pass the name off as
        // a picture.
        const char* target;
        const char* file;
        const char* type;
    } cases[] = {
        {"/cache/Test%20One/Pic.png", "cache/Test One/Pic.png", "image/png"},
        {"/cache/Test%20One/song.mp3", "cache/Test One/song.MP3", "audio/mpeg"},
        {"/cache/Test%20One/film.webm", "cache/Test One/film.webm", "video/webm"},
        {"/cache/Test%20One/Content.xml", "-", ""},
        {"/cache/Test%20One/CONTENT.XML", "-", ""},
        {"/cache/test%20one/%63ontent%2Exml", "-", ""},
        {"/cache/Test%20One/Content.xml.", "-", ""},
        {"/cache/Test%20One/Content.xml%20", "-", ""},
        {"/cache/Test%20One/Content.xml%00", "-", ""},
        {"/cache/Test%20One/Content.xml%00.png", "-", ""},
        {"/cache/Test%20One/Content.xml/.", "-", ""},
        {"/cache/Test%20One/Content.xml/", "-", ""},
        {"/cache/Test%20One/x/../Content.xml", "-", ""},
        {"/cache/Test%20One%5CContent.xml", "-", ""},
        {"/cache/Test%20One%2FContent.xml", "-", ""},
        {"/cache/Test%20One/Pic.png.xml", "-", ""},
        {"/cache/Test%20One/test.xtf", "-", ""},
        {"/cache/Test%20One/page.htm", "-", ""},
        {"/cache/Test%20One/run.js", "-", ""},
        {"/cache/top.txt", "-", ""},
        {"/style/site.css", "XSLStyles/server/default/site.css", "text/css; charset=utf-8"},
        {"/app.js", "XSLStyles/server/default/app.js", "text/javascript; charset=utf-8"},
        {"/favicon.ico", "XSLStyles/server/default/favicon.ico", "image/x-icon"},
        {"/fonts/Sans.woff2", "XSLStyles/server/default/fonts/sans.woff2", "font/woff2"},
        {"/main.xsl", "-", ""},
        {"/MAIN.XSL", "-", ""},
        {"/style/main.xsl", "-", ""},
        {"/style/img/../main.xsl", "-", ""},
        {"/main%2exsl", "-", ""},
        {"/main.xsl.", "-", ""},
        {"/main.xsl%00", "-", ""},
        {"/main.xsl/.", "-", ""},
        {"/page.html", "-", ""},
        {"/data.xml", "-", ""},
        {"/relaybrook.ini", "-", ""},
        {"/Relaybrook.INI", "-", ""},
    };
    // Each row gets a response of its own, so a file or header set for one target cannot satisfy
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        HttpResponse response;
        const bool served = files_.Serve(HttpRequest::FromWire("GET", c.target, {}, {}), response);
        // File() is dereferenced only when Serve returned true; a refused target is compared as
        // "-".
        EXPECT_EQ(served ? fs::relative(*response.File(), folder_.Path()).string() : "-", c.file);
        // A refused row expects an empty type, so Serve may not leave a Content-Type behind when
        // it returns false.
        EXPECT_EQ(response.HeaderValue("Content-Type").value_or(""), c.type);
    }
}

TEST_F(StaticFilesTest, ServePutsTheFileIntoTheResponse)
{
    // The target joins folder and file with an escaped backslash and writes pic.png in lower case,
    // yet the response must name Pic.png, the stored file, by its full path.
    HttpResponse response;
    EXPECT_TRUE(files_.Serve(HttpRequest::FromWire("GET", "/cache/Test%20One%5Cpic.png", {}, {}), response));
    EXPECT_EQ(response.File(), folder_.Path() / "cache/Test One/Pic.png");
    EXPECT_EQ(response.HeaderValue("Content-Type"), "image/png");
    EXPECT_EQ(response.HeaderValue("X-Content-Type-Options"), "nosniff");
    // A test's picture is the author's: opened on its own, it may not run a script as the server.
    EXPECT_TRUE(response.HeaderValue("Content-Security-Policy").value_or("").starts_with("sandbox"));

    // The counterpart to the picture above: a file from the style root must come without the
    // sandbox policy, so the header depends on the root and is not added to all files.
    HttpResponse style;
    EXPECT_TRUE(files_.Serve(HttpRequest::FromWire("GET", "/style/site.css", {}, {}), style));
    EXPECT_FALSE(style.HeaderValue("Content-Security-Policy")) << "the style's own files are the server's";

    // For a missing file the return value and the response have to agree: false, and no file set.
    HttpResponse missing;
    EXPECT_FALSE(files_.Serve(HttpRequest::FromWire("GET", "/cache/none.png", {}, {}), missing));
    EXPECT_FALSE(missing.File());
}

}  // namespace
}  // namespace zelmora::http
