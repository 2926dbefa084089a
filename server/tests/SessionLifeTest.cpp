#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora {
namespace {

using testing::Browser;
using testing::PageKind;
using testing::TestResponse;

using namespace std::chrono_literals;

class SessionLifeTest : public testing::CommandServer {
protected:
    SessionLifeTest() { testId_ = AddStoredTest(Test("Столицы").Folder("capitals")); }

    // The server with room for `capacity` sessions and a tick every `tickInterval`.
    void StartServer(std::size_t capacity, std::chrono::milliseconds tickInterval)
    {
        CommandServer::StartServer();
        server_->Stop();
        http::HttpServerOptions options = program_->ServerOptions();
        options.address = "127.0.0.1";
        options.port = 0;
        options.threads = 2;
        options.sessionCapacity = capacity;
        options.tickInterval = tickInterval;
        server_ = std::make_unique<http::HttpServer>(Commands(), options);
        server_->Start();
    }
    using CommandServer::StartServer;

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
    const std::string annasCookie = "ZelmoraSession=" + session;
    const Case cases[] = {
        {"/", {{"Origin", "http://evil.example"}, {"Cookie", annasCookie}}},
        {"/register", {{"Sec-Fetch-Site", "cross-site"}, {"Cookie", annasCookie}}},
        {"/home", {}},
        {"/testview", {}},
        {"/results", {}},
        {"/report?id=1", {}},
        {"/default-style.css", {}},
        {"/missing.gif", {}},
        {"/exit", {}},
        {"/home", {{"Cookie", "ZelmoraSession=" + std::string(32, 'a')}}},
        {"/home", {{"Sec-Fetch-Site", "cross-site"}, {"Cookie", annasCookie}}},
        {"/logo.png", {{"Referer", "http://evil.example/"}, {"Cookie", annasCookie}}},
    };
    http::testing::TestConnection stray(server_->Port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const TestResponse response = stray.Request("GET", c.target, c.headers);
        EXPECT_FALSE(response.Header("Set-Cookie")) << *response.Header("Set-Cookie");
    }
    EXPECT_EQ(server_->SessionCount(), 1u);

    // The login and registration pages give a browser without a session an id, to which the token
    // of their forms is bound; the server stores nothing of it, so a flood of them pushes nobody out.
    for (const char* target : {"/", "/index", "/register"}) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(stray.Request("GET", target, {}).Header("Set-Cookie"));
    }
    EXPECT_EQ(server_->SessionCount(), 1u);

    // The examinee's own requests keep his session and refresh its cookie.
    const TestResponse home = anna.Get("/home");
    EXPECT_EQ(PageKind(home), "main-page");
    EXPECT_EQ(home.SessionId(), session);
}

// A flood of page views without a cookie, from the classmate's own address, far more than the
// session store holds: the login page he opened before it still logs him in, and the examinee
// already in a run goes on.
TEST_F(SessionLifeTest, AClassmatesLoginPageSurvivesAFloodOfNewSessions)
{
    AddExaminee("boris", testId_);
    StartServer(50, 20ms);
    Browser anna = NewBrowser();
    ASSERT_EQ(LogIn(anna, "anna").Header("Location"), "home");
    ASSERT_EQ(anna.Get("/runtest?id=" + std::to_string(testId_)).Header("Location"), "/testview");
    Browser boris = NewBrowser();
    ASSERT_EQ(PageKind(boris.Get("/")), "index-page");

    http::testing::TestConnection flood(server_->Port());
    for (int i = 0; i < 500; ++i) {
        const char* target = i % 2 == 0 ? "/index" : "/register";
        ASSERT_EQ(flood.Request("GET", target, {}).status, 200) << i;
    }

    const TestResponse login = boris.Post("/autch", {{"user", "boris"}, {"password", "secret"}});
    EXPECT_EQ(login.Header("Location"), "home") << testing::ErrorCode(login);
    EXPECT_EQ(PageKind(boris.Get("/home")), "main-page");
    EXPECT_EQ(PageKind(anna.Get("/testview")), "test-page");
}

// A script that logs one account in over and over must not push the other examinees out of a
// full session store: the session a line leaves behind is gone.
TEST_F(SessionLifeTest, ManyLoginsOfOneAccountLeaveTheOtherSessionsAlive)
{
    AddExaminee("boris", testId_);
    AddExaminee("carol", testId_);
    StartServer(4, 20ms);
    Browser anna = NewBrowser();
    ASSERT_EQ(LogIn(anna, "anna").Header("Location"), "home");
    Browser boris = NewBrowser();
    ASSERT_EQ(LogIn(boris, "boris").Header("Location"), "home");
    ASSERT_EQ(boris.Get("/runtest?id=" + std::to_string(testId_)).Header("Location"), "/testview");

    for (int i = 0; i < 20; ++i) {
        Browser carol = NewBrowser();
        ASSERT_EQ(LogIn(carol, "carol").Header("Location"), "home");
        ASSERT_EQ(PageKind(carol.Get("/home")), "main-page");
    }
    EXPECT_EQ(server_->SessionCount(), 3u);
    EXPECT_EQ(PageKind(anna.Get("/home")), "main-page");
    EXPECT_EQ(PageKind(boris.Get("/testview")), "test-page");
}

// Self-registrations by the thousand must not keep a line with its test session each: the line of
// a user whose session ends goes with it, unless his run goes on.
TEST_F(SessionLifeTest, ALineGoesWithItsSessionUnlessItsRunGoesOn)
{
    testing::ScopedFixedClock clock(ToLocal(Clock::Instance().Now()));
    StartServer();
    Browser anna = NewBrowser();
    ASSERT_EQ(LogIn(anna, "anna").Header("Location"), "home");
    ASSERT_EQ(anna.Get("/runtest?id=" + std::to_string(testId_)).Header("Location"), "/testview");
    for (int i = 0; i < 3; ++i) {
        Browser newcomer = NewBrowser();
        const std::string login = "newcomer" + std::to_string(i);
        ASSERT_EQ(newcomer.Post("/adduser", {{"SYSLOGIN", login},
                                             {"SYSPASSWORD", "pw"},
                                             {"SYSPASSWORD2", "pw"},
                                             {"GROOP", "по умолчанию"}})
                      .Header("Location"),
                  "home");
    }
    {
        std::lock_guard lock(Commands().RequestLock());
        ASSERT_EQ(Commands().Sessions().Count(), 4u);
    }

    // Nobody comes back: the tick sweeps the expired sessions away, and their lines with them.
    Clock::Instance().Advance(std::chrono::hours(2));
    EXPECT_TRUE(testing::Eventually([&] {
        std::lock_guard lock(Commands().RequestLock());
        return Commands().Sessions().Count() == 1;
    }));

    // Anna's line stayed with her run, and logging in again takes her back to it: still one line.
    EXPECT_EQ(LogIn(anna, "anna").Header("Location"), "testview");
    EXPECT_EQ(PageKind(anna.Get("/testview")), "test-page");
    std::lock_guard lock(Commands().RequestLock());
    EXPECT_EQ(Commands().Sessions().Count(), 1u);
}

TEST_F(SessionLifeTest, ALineLeftByItsSessionGoesWhenItsRunIsOver)
{
    const int timed = AddStoredTest(Test("На время").Folder("timed").TimeSeconds(3 * 3600));
    testing::ScopedFixedClock clock(ToLocal(Clock::Instance().Now()));
    StartServer(100, std::chrono::hours(1));  // ticks only when this test gives them
    const auto lines = [this] {
        std::lock_guard lock(Commands().RequestLock());
        return Commands().Sessions().Count();
    };
    const auto tick = [this] {
        std::lock_guard lock(Commands().RequestLock());
        Commands().Tick();
    };

    Browser anna = NewBrowser();
    ASSERT_EQ(LogIn(anna, "anna").Header("Location"), "home");
    ASSERT_EQ(anna.Get("/runtest?id=" + std::to_string(timed)).Header("Location"), "/testview");
    Clock::Instance().Advance(std::chrono::hours(2));
    EXPECT_EQ(anna.Get("/home").Header("Location"), "/index") << "her session has ended";
    EXPECT_EQ(lines(), 1u) << "the run goes on";

    tick();
    EXPECT_EQ(lines(), 1u);
    Clock::Instance().Advance(std::chrono::hours(1) + TRunningTest::kAnswerGrace);
    tick();
    EXPECT_TRUE(testing::Eventually([&] { return ReportCount(userId_) == 1; })) << "the run ran out of time";
    EXPECT_EQ(lines(), 0u);
}

// One browser, two accounts: the first user's line leaves with the session it had.
TEST_F(SessionLifeTest, LoggingInAsAnotherUserEndsTheFirstUsersLine)
{
    AddExaminee("boris", testId_);
    StartServer();
    Browser browser = NewBrowser();
    ASSERT_EQ(LogIn(browser, "anna").Header("Location"), "home");
    ASSERT_EQ(LogIn(browser, "boris").Header("Location"), "home");
    std::lock_guard lock(Commands().RequestLock());
    EXPECT_EQ(Commands().Sessions().Count(), 1u);
}

}  // namespace
}  // namespace zelmora
