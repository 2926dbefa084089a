/*
 * Checks which content type a file name yields, from a table of names run through MimeTypeFor.
 */
#include "server/http/MimeTypes.h"

#include <gtest/gtest.h>

namespace zelmora::http {
namespace {

TEST(MimeTypesTest, TypeByExtensionWithoutRegardToCase)
{
    // Mixed-case extensions must match like lower-case ones. A name with no extension, with
    // nothing after its dot or with an unlisted extension falls back to application/octet-stream.
    const struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"a.PNG", "image/png"},
        {"photo.Jpeg", "image/jpeg"},
        {"x.jpg", "image/jpeg"},
        {"site.css", "text/css; charset=utf-8"},
        {"page.html", "text/html; charset=utf-8"},
        {"style.xsl", "text/xml"},
        {"font.woff2", "font/woff2"},
        {"favicon.ico", "image/x-icon"},
        {"Song.MP3", "audio/mpeg"},
        {"clip.webm", "video/webm"},
        {"sans.ttf", "font/ttf"},
        {"archive.tar.gz", "application/octet-stream"},
        {"noextension", "application/octet-stream"},
        {"trailingdot.", "application/octet-stream"},
        {"tsdat.db", "application/octet-stream"},
    };
    // The name is printed on failure, since the loop has no trace of its own.
    for (const auto& c : cases)
        EXPECT_EQ(MimeTypeFor(c.name), c.type) << c.name;
}

}  // namespace
}  // namespace zelmora::http
