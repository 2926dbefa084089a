/*
 * Checks how HttpRequest::FromWire turns a method, a target, headers and a body into what handlers
 * read: the decoded path, the raw query, one list of fields, and the cookies. Each test builds a
 * request from literal wire text and compares the accessors. The percent coding that the fields
 * rest on is also checked alone, there and back.
 */
#include "server/http/HttpRequest.h"

#include "server/http/UrlEncoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora::http {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// U+FFFD in UTF-8, which takes the place of each byte that cannot be kept.
const std::string kReplacement = "\xEF\xBF\xBD";

HttpRequest Get(std::string_view target) { return HttpRequest::FromWire("GET", target, {}, {}); }

struct TargetCase {
    const char* name;
    const char* target;
    const char* path;
    const char* rawPath;
    const char* query;
};

TEST(HttpRequestTest, TargetSplitsIntoDecodedPathAndQuery)
{
    // Decoding touches the path alone: the query stays as sent, and a plus in the path stays a
    // plus. %FF and %00 each become one replacement character. An absolute target loses its scheme
    // and host, and an empty path becomes a slash.
    const TargetCase cases[] = {
        {"plain", "/home", "/home", "/home", ""},
        {"query", "/runtest?id=5", "/runtest", "/runtest", "id=5"},
        {"percent and plus in the path", "/cache/T%5Cpic%20a+b.png", "/cache/T\\pic a+b.png", "/cache/T%5Cpic%20a+b.png",
         ""},
        {"broken percent kept", "/a%zz%4", "/a%zz%4", "/a%zz%4", ""},
        {"Cyrillic", "/%D0%98%D0%BC%D1%8F", "/\xD0\x98\xD0\xBC\xD1\x8F", "/%D0%98%D0%BC%D1%8F", ""},
        {"invalid UTF-8 and NUL", "/a%FF%00b", "/a\xEF\xBF\xBD\xEF\xBF\xBD" "b", "/a%FF%00b", ""},
        {"absolute target", "http://host:8080/home?x=1#frag", "/home", "/home", "x=1"},
        {"absolute target without path", "HTTP://host", "/", "/", ""},
        {"fragment dropped", "/index#top", "/index", "/index", ""},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpRequest request = Get(c.target);
        EXPECT_EQ(request.Path(), c.path);
        EXPECT_EQ(request.RawPath(), c.rawPath);
        EXPECT_EQ(request.Query(), c.query);
    }
}

TEST(HttpRequestTest, QueryAndFormFieldsKeepTheOrderSentAndDecode)
{
    const HttpRequest request = HttpRequest::FromWire(
        "POST", "/testinput?b=2&a=1&&name=%D0%98%D0%B2%D0%B0%D0%BD+%2B1&flag",
        {{"Content-Type", "application/x-www-form-urlencoded; charset=UTF-8"}},
        "ANSW%2F1%2F2=x+y&a=3&bad=%FF%C3&ctl=%01%09%0D%0A&pct=%zz");
    // Query fields come first, then those of the body. The empty piece between && gives no field,
    // and flag without an equals sign gets an empty value. Of the control characters, %01 is
    // replaced while tab, CR and LF stay.
    EXPECT_THAT(request.Fields(), ElementsAre(Pair("b", "2"), Pair("a", "1"), Pair("name", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD +1"),
                                              Pair("flag", ""), Pair("ANSW/1/2", "x y"), Pair("a", "3"),
                                              Pair("bad", kReplacement + kReplacement), Pair("ctl", kReplacement + "\t\r\n"),
                                              Pair("pct", "%zz")));
    // The first of a repeated field wins, and names are read without regard to case.
    EXPECT_EQ(request.FieldValue("A"), "1");
    EXPECT_EQ(request.FieldValue("answ/1/2"), "x y");
    EXPECT_EQ(request.FieldValue("missing"), std::nullopt);
}

TEST(HttpRequestTest, PercentEncodedFieldsComeBackByteForByte)
{
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    // NUL and bytes that are not UTF-8 must survive too: the replacement seen in request fields is
    // not made by this pair.
    EXPECT_EQ(PercentDecode(PercentEncode(everyByte), true), everyByte);
    // A space becomes %20 and not a plus, and the Cyrillic letter is coded as its two UTF-8 bytes.
    EXPECT_EQ(PercentEncode("ANSW/12345/3 a+b=&~Ж"), "ANSW%2F12345%2F3%20a%2Bb%3D%26~%D0%96");
}

TEST(HttpRequestTest, OnlyUrlEncodedBodiesAddFields)
{
    const struct {
        const char* contentType;
        bool read;
    } cases[] = {
        {"application/x-www-form-urlencoded", true},
        {"Application/X-WWW-Form-Urlencoded;charset=utf-8", true},
        {"multipart/form-data; boundary=x", false},
        {"text/plain", false},
    };
    // The type is compared without its parameters and without regard to case. The body stays
    // readable as sent whether or not it gave fields.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType);
        const HttpRequest request = HttpRequest::FromWire("POST", "/adduser", {{"content-type", c.contentType}}, "user=x");
        EXPECT_EQ(request.FieldValue("user").has_value(), c.read);
        EXPECT_EQ(request.Body(), "user=x");
    }
    EXPECT_TRUE(HttpRequest::FromWire("POST", "/adduser", {}, "user=x").Fields().empty());
}

TEST(HttpRequestTest, CookiesAndHeaders)
{
    const HttpRequest request = HttpRequest::FromWire(
        "GET", "/", {{"Cookie", " ZelmoraSession=abc ; other=\"quoted\"; broken; =x"}, {"cookie", "ZelmoraSession=def"},
                     {"X-Thing", "1"}},
        {});
    // A piece without an equals sign is dropped, but one with an empty name is kept. Spaces around
    // a piece and quotes around a value go, and a second Cookie header adds to the list.
    EXPECT_THAT(request.Cookies(), ElementsAre(Pair("ZelmoraSession", "abc"), Pair("other", "quoted"), Pair("", "x"),
                                               Pair("ZelmoraSession", "def")));
    EXPECT_THAT(request.CookieValues("ZelmoraSession"), ElementsAre("abc", "def"));
    // Cookie names are compared with regard to case, unlike header and field names.
    EXPECT_TRUE(request.CookieValues("zelmorasession").empty());
    EXPECT_EQ(request.HeaderValue("x-thing"), "1");
    EXPECT_EQ(request.HeaderValue("X-Other"), std::nullopt);
}

}  // namespace
}  // namespace zelmora::http
