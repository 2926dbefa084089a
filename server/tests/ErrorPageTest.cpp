#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace zelmora {
namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::Browser;
using testing::ErrorCode;
using testing::TestResponse;

constexpr const char* kFailed =
    "Не удалось выполнить запрос. Попробуйте ещё раз; если ошибка повторится, обратитесь к администратору.";

class ErrorPageTest : public testing::CommandServer {
protected:
    ErrorPageTest()
    {
        testId_ = AddStoredTest(Test("Столицы").Folder("capitals"));
        StartServer();
    }

    int testId_ = 0;
};

// A failure that is not one of the server's own shows the examinee a text of the page's own; what
// went wrong, for which request and user, goes to the log only.
TEST_F(ErrorPageTest, AFailureOfItsInnardsShowsAGeneralTextAndLogsTheDetails)
{
    struct Case {
        const char* name;
        std::function<std::string()> breakIt;  // breaks something and names the request that meets it
        const char* hidden;                    // the failure's own message: in the log, never on the page
    };
    // In this order: each case leaves its damage behind.
    const Case cases[] = {
        {"a test file that cannot be read",
         [this] { return "/runtest?id=" + std::to_string(AddStoredTest(Test("Сломанный").Folder("broken"), "<no")); },
         "broken"},
        {"a column gone from the database",
         [this] {
             Sql() << "ALTER TABLE Reports RENAME COLUMN MARK TO MARK_GONE";
             return "/results";
         },
         "MARK"},
        {"a table gone from the database",
         [this] {
             Sql() << "DROP TABLE Appoint";
             return "/home";
         },
         "Appoint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Browser browser = NewBrowser();
        // The case before left her run going: the login then sends her back to it.
        ASSERT_THAT(LogIn(browser, "anna").Header("Location").value_or(""), AnyOf("home", "testview"));
        browser.Get("/runtest?id=" + std::to_string(testId_));
        const std::string target = c.breakIt();

        const TestResponse response = browser.Get(target);
        EXPECT_EQ(ErrorCode(response), "100");
        EXPECT_THAT(response.body, HasSubstr(kFailed));
        EXPECT_THAT(response.body, Not(HasSubstr(c.hidden)));
        EXPECT_THAT(response.body, Not(HasSubstr(Programs().string())));
        const std::string path = target.substr(0, target.find('?'));
        EXPECT_THAT(Log(), HasSubstr("relaybrook: Не удалось ответить на запрос «" + path + "» пользователя № " +
                                     std::to_string(userId_) + ".\n"));
        EXPECT_THAT(Log(), HasSubstr(c.hidden));
    }
}

TEST_F(ErrorPageTest, TheServersOwnErrorsShowTheirTextAndLogNothing)
{
    Browser browser = NewBrowser();
    const TestResponse wrong = browser.Post("/autch", {{"user", "anna"}, {"password", "guess"}});
    EXPECT_EQ(ErrorCode(wrong), "101");
    EXPECT_THAT(wrong.body, HasSubstr("Неверное имя пользователя или пароль"));
    EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace zelmora
