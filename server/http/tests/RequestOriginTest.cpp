/*
 * Pins down how ComesFromOtherSite judges a request by its headers alone. Each row of a table
 * becomes a POST built from its header list, and the verdict is compared with the row's flag. The
 * rows fix an order of precedence: Sec-Fetch-Site, then Origin, then Referer, and a request with
 * none of them counts as the server's own.
 */
#include "server/http/RequestOrigin.h"

#include <gtest/gtest.h>

namespace zelmora::http {
namespace {

TEST(RequestOriginTest, TheBrowsersWordOnTheSourceDecides)
{
    struct Case {
        const char* name;
        FieldList headers;
        bool otherSite;
    };
    const Case cases[] = {
        {"nothing said: an old browser or a script", {{"Host", "exam.school:8080"}}, false},
        {"fetch site same-origin", {{"Host", "exam.school"}, {"Sec-Fetch-Site", "same-origin"}}, false},
        {"fetch site none: typed or bookmarked", {{"Host", "exam.school"}, {"Sec-Fetch-Site", "none"}}, false},
        {"fetch site same-site", {{"Host", "exam.school"}, {"Sec-Fetch-Site", "same-site"}}, true},
        {"fetch site cross-site", {{"Host", "exam.school"}, {"Sec-Fetch-Site", "cross-site"}}, true},
        {"fetch site unknown", {{"Host", "exam.school"}, {"Sec-Fetch-Site", "sideways"}}, true},
        {"fetch site in capitals", {{"Host", "exam.school"}, {"Sec-Fetch-Site", "Same-Origin"}}, false},
        {"fetch site wins over a matching origin",
         {{"Host", "exam.school"}, {"Sec-Fetch-Site", "cross-site"}, {"Origin", "http://exam.school"}}, true},
        {"fetch site wins over a foreign referer",
         {{"Host", "exam.school"}, {"Sec-Fetch-Site", "same-origin"}, {"Referer", "http://evil.example/"}}, false},
        {"origin of this server", {{"Host", "exam.school:8080"}, {"Origin", "http://exam.school:8080"}}, false},
        {"origin by https", {{"Host", "exam.school"}, {"Origin", "https://exam.school"}}, false},
        {"origin host in other letter case", {{"Host", "Exam.School"}, {"Origin", "http://exam.school"}}, false},
        {"origin of another host", {{"Host", "exam.school"}, {"Origin", "http://evil.example"}}, true},
        {"origin on another port", {{"Host", "exam.school:8080"}, {"Origin", "http://exam.school:9090"}}, true},
        {"origin without the port", {{"Host", "exam.school:8080"}, {"Origin", "http://exam.school"}}, true},
        {"origin that only starts like the host", {{"Host", "exam.school"}, {"Origin", "http://exam.school.evil"}}, true},
        {"origin null", {{"Host", "exam.school"}, {"Origin", "null"}}, true},
        {"origin empty", {{"Host", "exam.school"}, {"Origin", ""}}, true},
        {"origin with credentials", {{"Host", "exam.school"}, {"Origin", "http://evil.example@exam.school"}}, true},
        {"origin but no host", {{"Origin", "http://exam.school"}}, true},
        {"origin wins over a matching referer",
         {{"Host", "exam.school"}, {"Origin", "http://evil.example"}, {"Referer", "http://exam.school/home"}}, true},
        {"referer of this server", {{"Host", "exam.school"}, {"Referer", "http://exam.school/testview?x=1"}}, false},
        {"referer with port and query",
         {{"Host", "127.0.0.1:8080"}, {"Referer", "http://127.0.0.1:8080?from=home"}}, false},
        {"referer of another host", {{"Host", "exam.school"}, {"Referer", "http://evil.example/exam.school"}}, true},
        {"referer that is a bare path", {{"Host", "exam.school"}, {"Referer", "/home"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Method and path are the same for every row, so only the headers can change the verdict.
        EXPECT_EQ(ComesFromOtherSite(HttpRequest::FromWire("POST", "/autch", c.headers, {})), c.otherSite);
    }
}

}  // namespace
}  // namespace zelmora::http
