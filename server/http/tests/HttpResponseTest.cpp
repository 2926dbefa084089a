/*
 * Checks how HttpResponse stores what a handler sets: headers, a redirect, the no-cache headers
 * and a file to send. Each test fills a response and reads it back, with no server involved.
 */
#include "server/http/HttpResponse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora::http {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(HttpResponseTest, HeadersAreSetOnceAndCannotSmuggleLines)
{
    HttpResponse response;
    response.SetHeader("X-Test", "one");
    response.SetHeader("x-test", "two\r\nSet-Cookie: evil=1");
    response.SetHeader("Other", "\x01tab\there\x7F");
    // The second value replaces the first in its place, under the name as first spelled. CR and LF
    // each become a space, hence the two spaces, so a value cannot start a header line of its own.
    EXPECT_THAT(response.Headers(), ElementsAre(Pair("X-Test", "two  Set-Cookie: evil=1"), Pair("Other", " tab here ")));
}

TEST(HttpResponseTest, RedirectKeepsTheLocationAsGiven)
{
    for (const char* location : {"home", "/runtest?id=12", "testview"}) {
        HttpResponse response;
        response.Redirect(location);
        EXPECT_EQ(response.Status(), 302);
        EXPECT_EQ(response.HeaderValue("location"), location);
    }
}

TEST(HttpResponseTest, NoCacheHeadersCarryTheTimeInHttpForm)
{
    HttpResponse response;
    // 2024-02-29 07:05:09 UTC, a Thursday.
    response.SetNoCacheHeaders(TimePoint(std::chrono::seconds(1709190309)));
    EXPECT_THAT(response.Headers(), ElementsAre(Pair("Cache-Control", "no-store,no-cache,must-revalidate"),
                                                Pair("Pragma", "no-cache"),
                                                Pair("Expires", "Thu, 29 Feb 2024 07:05:09 GMT"),
                                                Pair("Last-Modified", "Thu, 29 Feb 2024 07:05:09 GMT")));
}

TEST(HttpResponseTest, FileReplacesTheBodyWithItsOwnType)
{
    HttpResponse response;
    response.SetBody("<p>old</p>");
    // The type follows from the extension in any letter case, and the old body must go, as the
    // file is sent instead.
    response.SendFile("/x/cache/T/Pic.GIF");
    EXPECT_EQ(response.Body(), "");
    EXPECT_EQ(response.File(), std::filesystem::path("/x/cache/T/Pic.GIF"));
    EXPECT_EQ(response.HeaderValue("Content-Type"), "image/gif");
}

}  // namespace
}  // namespace zelmora::http
