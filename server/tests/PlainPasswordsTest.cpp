// A database of an older version, whose passwords are stored as typed, at the server's start.
#include "platform/PasswordHash.h"
#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace zelmora {
namespace {

using ::testing::HasSubstr;
using testing::Browser;
using testing::Location;
using testing::PageKind;
using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Puts plain-text passwords straight into the Users table before the server starts, then watches
// the running server from outside: through logins, its log and the number of rows that have turned
// into hashes.
class PlainPasswordsTest : public testing::CommandServer {
protected:
    // Users plain0, plain1, ... with the passwords pw0, pw1, ... as typed.
    void AddPlainUsers(int count)
    {
        // One transaction for all rows spares a commit for each of thousands of inserts. If an
        // insert throws, the destructor rolls everything back.
        soci::transaction transaction(Sql());
        for (int i = 0; i < count; ++i) {
            const std::string login = "plain" + std::to_string(i), password = "pw" + std::to_string(i);
            Sql() << "INSERT INTO Users (SYSLOGIN,SYSPASSWORD) VALUES (:l,:p)", soci::use(login, "l"),
                soci::use(password, "p");
        }
        transaction.commit();
    }

    int HashedCount()
    {
        int count = 0;
        // $y$ is the prefix of yescrypt hashes. Users of the fixture may match as well, so the
        // tests take a count before the start and work with the difference.
        Sql() << "SELECT COUNT(*) FROM Users WHERE SYSPASSWORD LIKE '$y$%'", soci::into(count);
        return count;
    }

    testing::TestResponse LogInAs(Browser& browser, int user)
    {
        browser.Get("/");
        return browser.Post("/autch", {{"user", "plain" + std::to_string(user)}, {"password", "pw" + std::to_string(user)}});
    }
};

TEST_F(PlainPasswordsTest, TwelveThousandOfThemDoNotHoldUpTheStartNorTheStop)
{
    AddPlainUsers(12'000);
    const int hashedBefore = HashedCount();

    const SteadyClock::time_point start = SteadyClock::now();
    StartServer();
    Browser browser = NewBrowser();
    EXPECT_EQ(PageKind(browser.Get("/")), "index-page");
    // Covers both the start and the first page, so hashing everything before answering would show
    // up here.
    const auto answering = SteadyClock::now() - start;
    EXPECT_LT(answering, 3s);
    // The user added last is the one least likely to be hashed this early.
    EXPECT_EQ(Location(LogInAs(browser, 11'999)), "home") << "a password not hashed yet opens its account";

    const SteadyClock::time_point stop = SteadyClock::now();
    // Stopping must not wait for the remaining passwords either; the line printed below tells how
    // many were done.
    StopServer();
    const auto stopping = SteadyClock::now() - stop;
    EXPECT_LT(stopping, 3s);
    std::printf("12,000 plain passwords: first page %.0f ms after the start, stopped in %.0f ms, %d hashed by then\n",
                std::chrono::duration<double, std::milli>(answering).count(),
                std::chrono::duration<double, std::milli>(stopping).count(), HashedCount() - hashedBefore);
}

TEST_F(PlainPasswordsTest, TheyAreHashedInTheBackgroundAndStillOpenTheirAccounts)
{
    constexpr int kUsers = 150;  // more than one batch
    AddPlainUsers(kUsers);
    const int hashedBefore = HashedCount();
    StartServer();
    ASSERT_TRUE(testing::Eventually([&] { return HashedCount() == hashedBefore + kUsers; }, 30s));
    // The number at the end of the message is written out and has to match kUsers.
    const std::string told = "relaybrook: Пароли, которые хранились в базе данных «" +
                             (Programs() / "data/tsdat.db").string() + "» открытым текстом, заменены их хешами: 150.";
    // Polled separately, since the line may reach the log later than the last hash reaches the
    // database.
    EXPECT_TRUE(testing::Eventually([&] { return Log().find(told) != std::string::npos; }))
        << Log();
    // The first and last users and the pair on either side of the hundredth. Each gets a new
    // browser, so no session carries over.
    for (const int user : {0, 99, 100, kUsers - 1}) {
        Browser browser = NewBrowser();
        EXPECT_EQ(Location(LogInAs(browser, user)), "home") << user;
    }
}

}  // namespace
}  // namespace zelmora
