// Pages that the examinee's browser still shows after their session has gone: the server was
// started again, the session ran out, or he logged in elsewhere. Whatever their forms post changes
// nothing and shows the login page again, saying why; a login from such a page goes through.
#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace zelmora {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::Browser;
using testing::ErrorCode;
using testing::Location;
using testing::PageKind;
using testing::PageToken;
using testing::TestResponse;

constexpr const char* kPageOld = "Страница устарела. Войдите снова.";
constexpr const char* kForged = "Запрос отклонён";

class StalePageTest : public testing::CommandServer {
protected:
    StalePageTest() { testId_ = AddStoredTest(Test("Столицы").Folder("capitals")); }

    // A browser of the server now running that still has the cookie of `session` and shows a page
    // carrying `token`; it sends the page's token itself.
    Browser StillShowing(const std::string& session)
    {
        Browser browser = NewBrowser();
        browser.UseSession(session);
        browser.SendToken(false);
        return browser;
    }

    // Starts the server again on the same program folder, as after a crash or an update.
    void Restart()
    {
        StopServer();
        StartServer();
    }

    static void ExpectLoginPageAgain(const TestResponse& response)
    {
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(PageKind(response), "index-page") << ErrorCode(response);
        EXPECT_THAT(response.body, HasSubstr(kPageOld));
        EXPECT_THAT(response.body, Not(HasSubstr(kForged)));
    }

    int testId_ = 0;
};

TEST_F(StalePageTest, ALoginPageFromBeforeARestartLogsInAfterIt)
{
    StartServer();
    Browser before = NewBrowser();
    const std::string token = PageToken(before.Get("/").body);
    ASSERT_FALSE(token.empty());
    Restart();

    Browser after = StillShowing(before.Session());
    EXPECT_EQ(Location(after.Post("/autch", {{"user", "anna"}, {"password", "secret"}, {"token", token}})), "home");
    EXPECT_EQ(PageKind(after.Get("/home")), "main-page");
}

// An examinee in the middle of a run when the server was started again answers his page, or
// follows one of its links: he sees the login page with the word that his page was old, and
// logging in takes him back to his run. What another site sends him to is still refused as such.
TEST_F(StalePageTest, ACommandFromAPageOfAnEarlierRunShowsTheLoginPageAgain)
{
    StartServer();
    Browser anna = NewBrowser();
    ASSERT_EQ(Location(LogIn(anna, "anna")), "home");
    ASSERT_EQ(Location(anna.Get("/runtest?id=" + std::to_string(testId_))), "/testview");
    const TestResponse page = anna.Get("/testview");
    ASSERT_EQ(PageKind(page), "test-page");
    const std::string token = PageToken(page.body);
    const std::string session = anna.Session();
    Restart();

    struct Case {
        const char* name;
        const char* method;
        std::string target;
        http::FieldList fields;
    };
    const Case cases[] = {
        {"the answer form", "POST", "/testinput", {{"CMD/NEXT", "1"}, {"token", token}}},
        {"the link that ends the run", "GET", "/terminate?token=" + token, {}},
        {"the link that starts a test", "GET", "/runtest?id=" + std::to_string(testId_) + "&token=" + token, {}},
        {"the exit link", "GET", "/exit?token=" + token, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Browser browser = StillShowing(session);
        ExpectLoginPageAgain(std::string(c.method) == "POST" ? browser.Post(c.target, c.fields) : browser.Get(c.target));
    }

    struct Forged {
        const char* name;
        http::FieldList headers;
        http::FieldList fields;
    };
    const Forged forged[] = {
        {"no token", {}, {{"CMD/NEXT", "1"}}},
        {"a token of no page of this server", {}, {{"CMD/NEXT", "1"}, {"token", std::string(token.size(), '7')}}},
        {"another site's page", {{"Origin", "http://evil.example"}}, {{"CMD/NEXT", "1"}, {"token", token}}},
    };
    for (const Forged& f : forged) {
        SCOPED_TRACE(f.name);
        Browser browser = StillShowing(session);
        browser.SendHeaders(f.headers);
        const TestResponse refused = browser.Post("/testinput", f.fields);
        EXPECT_EQ(refused.status, 403);
        EXPECT_THAT(refused.body, HasSubstr(kForged));
    }

    Browser again = StillShowing(session);
    again.SendToken(true);
    EXPECT_EQ(Location(LogIn(again, "anna")), "testview") << "the run was taken up";
    EXPECT_EQ(PageKind(again.Get("/testview")), "test-page");
    EXPECT_EQ(ReportCount(userId_), 0) << "nothing of the old page's requests ended the run";
}

// Within one run of the server: a page left open past the session time-out, and a login page of a
// browser that has logged in since in another tab. Each shows the login page again.
TEST_F(StalePageTest, APageTooOldOrOfASessionSinceRenewedShowsTheLoginPageAgain)
{
    std::ofstream(Programs() / "relaybrook.ini") << "[SESSION_SETTINGS]\nTimeOut=30\n";
    testing::ScopedFixedClock clock({2024, 5, 6, 9, 0, 0});
    StartServer();

    Browser left = NewBrowser();
    const std::string oldToken = PageToken(left.Get("/").body);
    Clock::Instance().Advance(std::chrono::minutes(31));
    left.SendToken(false);
    ExpectLoginPageAgain(left.Post("/autch", {{"user", "anna"}, {"password", "secret"}, {"token", oldToken}}));

    Browser tabs = NewBrowser();
    const std::string firstTab = PageToken(tabs.Get("/").body);
    ASSERT_EQ(Location(LogIn(tabs, "anna")), "home");
    ASSERT_EQ(Location(tabs.Get("/exit")), "/index");
    tabs.SendToken(false);
    ExpectLoginPageAgain(tabs.Post("/autch", {{"user", "anna"}, {"password", "secret"}, {"token", firstTab}}));
}

}  // namespace
}  // namespace zelmora
