#include "server/SessionTokens.h"
#include "server/http/UrlEncoding.h"
#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

namespace zelmora {
namespace {

using ::testing::AnyOf;
using ::testing::Eq;
using ::testing::HasSubstr;
using testing::Browser;
using testing::Location;
using testing::ErrorCode;
using testing::PageKind;
using testing::WithoutTokens;
using testing::TestResponse;

constexpr const char* kRefused = "Запрос отклонён: он пришёл не со страницы этого сервера или со страницы, "
                                 "которая устарела. Откройте страницу заново.";

// A browser that says where its requests come from, with every request.
class SiteBrowser {
public:
    SiteBrowser(unsigned short port, http::FieldList origin) : browser_(port) { browser_.SendHeaders(std::move(origin)); }

    Browser& Use() { return browser_; }

    // The fields go in the query of a GET and as the form of a POST.
    TestResponse Send(std::string_view method, std::string_view command, const http::FieldList& fields = {})
    {
        const std::string target = "/" + std::string(command);
        if (method == "POST")
            return browser_.Post(target, fields);
        std::string query;
        for (const auto& [name, value] : fields)
            query += (query.empty() ? "?" : "&") + http::PercentEncode(name) + "=" + http::PercentEncode(value);
        return browser_.Get(target + query);
    }

private:
    Browser browser_;
};

struct Origin {
    const char* name;
    http::FieldList headers;
};

// The test client sends "Host: 127.0.0.1".
const Origin kOtherSites[] = {
    {"fetch site cross-site", {{"Sec-Fetch-Site", "cross-site"}}},
    {"fetch site same-site", {{"Sec-Fetch-Site", "same-site"}}},
    {"origin of another site", {{"Origin", "http://evil.example"}}},
    {"origin null", {{"Origin", "null"}}},
    {"referer of another site", {{"Referer", "http://evil.example/prize.html"}}},
};
const Origin kThisSite[] = {
    {"fetch site same-origin", {{"Sec-Fetch-Site", "same-origin"}, {"Origin", "http://127.0.0.1"}}},
    {"fetch site none: a typed address", {{"Sec-Fetch-Site", "none"}}},
    {"origin of this server", {{"Origin", "http://127.0.0.1"}}},
    {"referer of this server", {{"Referer", "http://127.0.0.1/home"}}},
    {"nothing said", {}},
};

class CrossSiteTest : public testing::CommandServer {
protected:
    CrossSiteTest()
    {
        testId_ = AddStoredTest(Test("Столицы").Folder("capitals"));
        AddExaminee("boris", testId_);
        StartServer();
    }

    int UserCount()
    {
        int count = 0;
        Sql() << "SELECT COUNT(*) FROM Users", soci::into(count);
        return count;
    }

    static http::FieldList Registration(const std::string& login)
    {
        return {{"SYSLOGIN", login}, {"SYSPASSWORD", "pw"}, {"SYSPASSWORD2", "pw"}, {"GROOP", "по умолчанию"}};
    }

    int testId_ = 0;
};

// A page of another site that the examinee opens while his run goes on: its links and forms reach
// the server with his cookie, and must change nothing of his. Without the session's token nothing
// goes through, whatever the browser says of where the request comes from (a page on a plain-HTTP
// address or with no referrer says nothing at all); and a browser that says another site sent it is
// refused even with the token.
TEST_F(CrossSiteTest, EveryCommandThatChangesStateRefusesARequestFromAnotherSite)
{
    Browser anna = NewBrowser();
    ASSERT_EQ(LogIn(anna, "anna").Header("Location"), "home");
    ASSERT_EQ(anna.Get("/runtest?id=" + std::to_string(testId_)).Header("Location"), "/testview");
    const std::string page = anna.Get("/testview").body;
    ASSERT_EQ(PageKind(anna.Get("/testview")), "test-page");
    const std::size_t at = page.find("name=\"ANSW/");
    ASSERT_NE(at, std::string::npos);
    const std::string answer = page.substr(at + 6, page.find('"', at + 6) - at - 6);
    const int users = UserCount();

    struct Command {
        const char* name;
        http::FieldList fields;
    };
    const Command commands[] = {
        {"autch", {{"user", "boris"}, {"password", "secret"}}},
        {"adduser", Registration("mallory")},
        {"runtest", {{"id", std::to_string(testId_)}}},
        {"testinput", {{answer, "1"}, {"CMD/NEXT", "1"}}},
        {"resumetest", {}},
        {"exit", {}},
        {"terminate", {}},
    };
    struct Attack {
        const Origin& origin;
        bool knowsToken;
    };
    std::vector<Attack> attacks;
    for (const Origin& origin : kOtherSites)
        attacks.push_back({origin, true});
    for (const Origin& origin : kThisSite)
        attacks.push_back({origin, false});
    for (const auto& [origin, knowsToken] : attacks) {
        SiteBrowser attacked(server_->Port(), origin.headers);
        attacked.Use().UseSession(anna.Session());
        attacked.Use().SendToken(knowsToken);
        // The token of a page of anna's session while she is logged in, as her own pages carry it
        // (it names the second its page was made, so it need not be the very token of her page).
        if (knowsToken)
            ASSERT_TRUE(TSessionTokens::SignedIn(attacked.Use().Token())) << attacked.Use().Token();
        for (const Command& command : commands) {
            for (const char* method : {"GET", "POST"}) {
                SCOPED_TRACE(std::string(origin.name) + (knowsToken ? " with" : " without") + " the token, " +
                             method + " " + command.name);
                const TestResponse response = attacked.Send(method, command.name, command.fields);
                EXPECT_EQ(response.status, 403);
                EXPECT_EQ(ErrorCode(response), "403");
                EXPECT_THAT(response.body, HasSubstr(kRefused));
                EXPECT_THAT(response.SessionId(), AnyOf(Eq(""), Eq(anna.Session())))
                    << "the browser keeps the session it had";
            }
        }
    }

    EXPECT_EQ(WithoutTokens(anna.Get("/testview").body), WithoutTokens(page)) << "the run went on untouched";
    EXPECT_EQ(ReportCount(userId_), 0);
    EXPECT_EQ(UserCount(), users);
    std::lock_guard lock(Commands().RequestLock());
    EXPECT_EQ(Commands().Sessions().Count(), 1u) << "nobody else logged in";
}

// The server's own pages send these headers, or none in an old browser: every command works.
TEST_F(CrossSiteTest, RequestsFromThisServersPagesWork)
{
    int registered = 0;
    for (const Origin& origin : kThisSite) {
        SCOPED_TRACE(origin.name);
        SiteBrowser browser(server_->Port(), origin.headers);
        ASSERT_EQ(PageKind(browser.Use().Get("/")), "index-page");
        const int reports = ReportCount(userId_);
        EXPECT_EQ(browser.Send("POST", "autch", {{"user", "anna"}, {"password", "secret"}}).Header("Location"), "home");
        EXPECT_EQ(browser.Send("GET", "runtest", {{"id", std::to_string(testId_)}}).Header("Location"), "/testview");
        EXPECT_EQ(browser.Send("POST", "testinput", {{"CMD/NEXT", "1"}}).Header("Location"), "testview");
        EXPECT_EQ(browser.Send("GET", "resumetest").Header("Location"), "/testview");
        EXPECT_EQ(browser.Send("GET", "terminate").Header("Location"), "/index");
        EXPECT_TRUE(testing::Eventually([&] { return ReportCount(userId_) == reports + 1; }));
        EXPECT_EQ(browser.Send("POST", "autch", {{"user", "anna"}, {"password", "secret"}}).Header("Location"), "home");
        EXPECT_EQ(browser.Send("GET", "exit").Header("Location"), "/index");
        EXPECT_EQ(browser.Send("GET", "home").Header("Location"), "/index") << "logged out";

        const std::string login = "new" + std::to_string(++registered);
        EXPECT_EQ(browser.Send("POST", "adduser", Registration(login)).Header("Location"), "home");
        EXPECT_NE(Data().CheckLogin(login, "pw"), -1);
        EXPECT_EQ(PageKind(browser.Send("GET", "home")), "main-page");
    }
}

// An administrator's own style that knows nothing of the token (this one hands the page document
// back as it is): every page still shows, and what its links run without the token changes nothing.
class OwnStyleTest : public testing::CommandServer {
protected:
    OwnStyleTest()
    {
        testId_ = AddStoredTest(Test("Столицы").Folder("capitals"));
        std::filesystem::create_directories(Programs() / "XSLStyles/server/own");
        std::filesystem::copy_file(std::filesystem::path(ZELMORA_SOURCE_DIR) / "server/tests/identity.xsl",
                                   Programs() / "XSLStyles/server/own/page.xsl");
        std::ofstream(Programs() / "relaybrook.ini") << "[VIEW]\r\nCurrentStyle=own\\page.xsl\r\n";
        StartServer();
    }

    // The token of a page document as the style hands it back, read as a style author would.
    static std::string DocumentToken(const TestResponse& response)
    {
        static const std::regex kToken(R"re(<tc-out token="([0-9a-f]+)")re");
        std::smatch match;
        return std::regex_search(response.body, match, kToken) ? match[1].str() : std::string();
    }

    int testId_ = 0;
};

TEST_F(OwnStyleTest, PagesShowAndCommandsWithoutTheTokenChangeNothing)
{
    Browser browser = NewBrowser();
    browser.SendToken(false);
    const TestResponse login = browser.Get("/");
    EXPECT_EQ(login.status, 200);
    EXPECT_THAT(login.body, HasSubstr("<index-page"));
    const TestResponse refused = browser.Post("/autch", {{"user", "anna"}, {"password", "secret"}});
    EXPECT_EQ(refused.status, 403);
    EXPECT_THAT(refused.body, HasSubstr("error-code=\"403\""));
    EXPECT_EQ(Location(browser.Get("/home")), "/index") << "not logged in";

    ASSERT_EQ(Location(browser.Post("/autch", {{"user", "anna"}, {"password", "secret"}, {"token", DocumentToken(login)}})),
              "home");
    const TestResponse home = browser.Get("/home");
    EXPECT_THAT(home.body, HasSubstr("<main-page"));
    EXPECT_THAT(browser.Get("/results").body, HasSubstr("<results-page"));
    EXPECT_EQ(Location(browser.Get("/runtest?id=" + std::to_string(testId_) + "&token=" + DocumentToken(home))),
              "/testview");
    EXPECT_THAT(browser.Get("/testview").body, HasSubstr("<test-page"));

    EXPECT_EQ(browser.Get("/terminate").status, 403);
    EXPECT_THAT(browser.Get("/testview").body, HasSubstr("<test-page")) << "the run goes on";
    EXPECT_EQ(ReportCount(userId_), 0);
}

}  // namespace
}  // namespace zelmora
