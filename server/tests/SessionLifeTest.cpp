#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora {
namespace {

using testing::Browser;
using testing::PageKind;
using testing::TestResponse;

class SessionLifeTest : public testing::CommandServer {
protected:
    SessionLifeTest() { testId_ = AddStoredTest(Test("Столицы").Folder("capitals")); }

    int testId_ = 0;
};

// A stray request (an image on another site's page, a crawler, a request that SameSite keeps the
// cookie off) must neither replace the examinee's cookie nor take room in the session store.
TEST_F(SessionLifeTest, ARequestThatChangesNothingSetsNoCookie)
{
    StartServer();
    Browser anna = NewBrowser();
    ASSERT_EQ(LogIn(anna, "anna").Header("Location"), "home");
    const std::string session = anna.Session();
    ASSERT_FALSE(session.empty());

    struct Case {
        const char* target;
        http::FieldList headers;
    };
    const http::FieldList annasCookie = {{"Cookie", "ZelmoraSession=" + session}};
    const Case cases[] = {
        {"/", {}},
        {"/index", {}},
        {"/register", {}},
        {"/home", {}},
        {"/testview", {}},
        {"/results", {}},
        {"/report?id=1", {}},
        {"/default-style.css", {}},
        {"/missing.gif", {}},
        {"/exit", {}},
        {"/home", {{"Cookie", "ZelmoraSession=" + std::string(32, 'a')}}},
        {"/home", {{"Sec-Fetch-Site", "cross-site"}, {"Cookie", "ZelmoraSession=" + session}}},
        {"/logo.png", {{"Referer", "http://evil.example/"}, {"Cookie", "ZelmoraSession=" + session}}},
    };
    http::testing::TestConnection stray(server_->Port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const TestResponse response = stray.Request("GET", c.target, c.headers);
        EXPECT_FALSE(response.Header("Set-Cookie")) << *response.Header("Set-Cookie");
    }
    EXPECT_EQ(server_->SessionCount(), 1u);

    // The examinee's own requests keep his session and refresh its cookie.
    const TestResponse home = anna.Get("/home");
    EXPECT_EQ(PageKind(home), "main-page");
    EXPECT_EQ(home.SessionId(), session);
}

}  // namespace
}  // namespace zelmora
