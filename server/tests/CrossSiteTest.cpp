#include "server/http/UrlEncoding.h"
#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora {
namespace {

using ::testing::HasSubstr;
using testing::Browser;
using testing::ErrorCode;
using testing::PageKind;
using testing::TestResponse;

constexpr const char* kRefused =
    "Запрос отклонён: он пришёл с другой страницы, не с этого сервера. Откройте тест заново.";

// A browser that says where its requests come from, with every request, and sends back the
// session cookie it was given last.
class SiteBrowser {
public:
    SiteBrowser(unsigned short port, http::FieldList origin, std::string session = {})
        : connection_(port), origin_(std::move(origin)), session_(std::move(session))
    {
    }

    // The fields go in the query of a GET and as the form of a POST.
    TestResponse Send(std::string_view method, std::string_view command, const http::FieldList& fields = {})
    {
        std::string encoded;
        for (const auto& [name, value] : fields)
            encoded += (encoded.empty() ? "" : "&") + http::PercentEncode(name) + "=" + http::PercentEncode(value);
        http::FieldList headers = origin_;
        if (!session_.empty())
            headers.emplace_back("Cookie", "ZelmoraSession=" + session_);
        std::string target = "/" + std::string(command);
        if (method == "POST")
            headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        else if (!encoded.empty())
            target += "?" + std::exchange(encoded, {});
        TestResponse response = connection_.Request(method, target, std::move(headers), std::move(encoded));
        if (const std::string id = response.SessionId(); !id.empty())
            session_ = id;
        return response;
    }

private:
    http::testing::TestConnection connection_;
    http::FieldList origin_;
    std::string session_;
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
// the server with his cookie, and must change nothing of his.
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
    for (const Origin& origin : kOtherSites) {
        SiteBrowser attacked(server_->Port(), origin.headers, anna.Session());
        for (const Command& command : commands) {
            for (const char* method : {"GET", "POST"}) {
                SCOPED_TRACE(std::string(origin.name) + ", " + method + " " + command.name);
                const TestResponse response = attacked.Send(method, command.name, command.fields);
                EXPECT_EQ(response.status, 403);
                EXPECT_EQ(ErrorCode(response), "403");
                EXPECT_THAT(response.body, HasSubstr(kRefused));
                EXPECT_FALSE(response.Header("Set-Cookie")) << "the browser keeps the session it had";
            }
        }
    }

    EXPECT_EQ(anna.Get("/testview").body, page) << "the run went on untouched";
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

}  // namespace
}  // namespace zelmora
