// Logins over real HTTP as a school has them: a hall behind one router, a guesser at another
// address, and logins that nobody holds.
#include "platform/PasswordHash.h"
#include "server/tests/CommandServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zelmora {
namespace {

using testing::Browser;
using testing::ErrorCode;
using testing::Location;
using testing::PageKind;
using testing::TestResponse;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kWrongPassword = "Неверное имя пользователя или пароль";
constexpr const char* kMustWait = "Слишком много неудачных попыток входа";

double MillisSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

class LoginLimitsTest : public testing::CommandServer {
protected:
    // `count` users prefix0, prefix1, ... who all have the password "secret" (hashed once).
    void AddUsers(const std::string& prefix, int count)
    {
        const std::string stored = StoredPassword("secret");
        soci::transaction transaction(Sql());
        for (int i = 0; i < count; ++i) {
            const std::string login = prefix + std::to_string(i);
            Sql() << "INSERT INTO Users (SYSLOGIN,SYSPASSWORD,FIRSTNAME) VALUES (:l,:p,:l)", soci::use(login, "l"),
                soci::use(stored, "p");
        }
        transaction.commit();
    }

    TestResponse Attempt(Browser& browser, const std::string& login, const std::string& password)
    {
        return browser.Post("/autch", {{"user", login}, {"password", password}});
    }

    // "home" for a login let in, the message for one refused.
    static std::string Outcome(const TestResponse& response)
    {
        if (Location(response) == "home")
            return "home";
        if (ErrorCode(response) != "101")
            return "status " + std::to_string(response.status);
        return response.body.find(kMustWait) != std::string::npos ? kMustWait : kWrongPassword;
    }
};

// 2,000 examinees behind one address log in at once, each from the login page; every tenth
// mistypes his password first. Every right password gets in at the first try.
TEST_F(LoginLimitsTest, AHallOfTwoThousandBehindOneAddressGetsInWithoutWaiting)
{
    constexpr int kExaminees = 2000;
    AddUsers("hall", kExaminees);
    StartServer();

    std::atomic<int> next = 0;
    std::mutex mutex;
    std::vector<double> rightLogins;
    std::vector<std::string> wrongOutcomes, rightOutcomes;
    const SteadyClock::time_point began = SteadyClock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < 16; ++t) {
        clients.emplace_back([&] {
            for (int i = next++; i < kExaminees; i = next++) {
                Browser browser = NewBrowser();
                browser.Get("/");
                const std::string login = "hall" + std::to_string(i);
                std::string wrong;
                if (i % 10 == 0)
                    wrong = Outcome(Attempt(browser, login, "secreet"));
                const SteadyClock::time_point start = SteadyClock::now();
                const std::string right = Outcome(Attempt(browser, login, "secret"));
                const double millis = MillisSince(start);
                std::lock_guard lock(mutex);
                rightLogins.push_back(millis);
                if (!wrong.empty())
                    wrongOutcomes.push_back(wrong);
                rightOutcomes.push_back(right);
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    const double seconds = MillisSince(began) / 1000;

    std::string others;
    for (const std::string& outcome : rightOutcomes)
        others += outcome == "home" ? "" : outcome + "; ";
    EXPECT_EQ(std::count(rightOutcomes.begin(), rightOutcomes.end(), "home"), kExaminees) << others;
    EXPECT_EQ(std::count(wrongOutcomes.begin(), wrongOutcomes.end(), kWrongPassword), kExaminees / 10)
        << "a mistyped password is told as such, never as a wait";
    std::printf("hall of %d behind one address, %d mistyped first: %.1f s, right logins p50 %.1f ms, p99 %.1f ms, "
                "max %.1f ms\n",
                kExaminees, kExaminees / 10, seconds, Percentile(rightLogins, 0.5), Percentile(rightLogins, 0.99),
                Percentile(rightLogins, 1));
}

// One pupil of the hall sprays made-up logins from the hall's address, opening the login page anew
// whenever his browser must wait, far past the address's free failures, while his classmates, each
// with the login page open, log in. Every classmate gets in at the first right try; the guesser
// is told that his browser waits, and then that his address's new login pages come one by one.
TEST_F(LoginLimitsTest, TheHallLogsInAtTheFirstTryWhileOneOfItSpraysMadeUpLogins)
{
    constexpr int kExaminees = 200;
    constexpr const char* kHall = "127.0.0.9";
    AddUsers("hall", kExaminees);
    std::ofstream(Programs() / "relaybrook.ini") << "[LIMITS]\nLoginFailuresPerAddress=100\n";
    StartServer();

    std::vector<Browser> hall;
    for (int i = 0; i < kExaminees; ++i) {
        hall.emplace_back(server_->Port(), kHall);
        ASSERT_EQ(PageKind(hall.back().Get("/")), "index-page");
    }

    std::atomic<bool> hallDone = false;
    std::map<std::string, int> sprayed;
    std::thread sprayer([&] {
        std::optional<Browser> browser;
        for (int i = 0; !hallDone || sprayed["new pages refused"] == 0; ++i) {
            if (!browser) {
                browser.emplace(server_->Port(), kHall);
                const TestResponse page = browser->Get("/");
                if (page.status == 429) {
                    ++sprayed["new pages refused"];
                    browser.reset();
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    continue;
                }
            }
            const std::string outcome = Outcome(Attempt(*browser, "made-up" + std::to_string(i), "guess"));
            ++sprayed[outcome];
            if (outcome != kWrongPassword)
                browser.reset();
        }
    });

    std::atomic<int> next = 0;
    std::vector<std::string> outcomes(kExaminees);
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t) {
        clients.emplace_back([&] {
            for (int i = next++; i < kExaminees; i = next++)
                outcomes[i] = Outcome(Attempt(hall[i], "hall" + std::to_string(i), "secret"));
        });
    }
    for (std::thread& client : clients)
        client.join();
    hallDone = true;
    sprayer.join();

    std::string others;
    for (const std::string& outcome : outcomes)
        others += outcome == "home" ? "" : outcome + "; ";
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), "home"), kExaminees) << others;
    EXPECT_GT(sprayed[kWrongPassword], 100) << "the guesser failed past the address's free failures";
    EXPECT_GT(sprayed[kMustWait], 0) << "his browser was made to wait";
    EXPECT_GT(sprayed["new pages refused"], 0) << "his address's new sessions were spaced out";
}

// When the password checks already waiting would keep a login past the bound, the examinee is
// answered at once that the server is busy and when to try again: on his error page, with status
// 503 and Retry-After. Such an answer checks nothing and counts as no failure, however often.
TEST_F(LoginLimitsTest, ALoginThatCannotBeCheckedInTimeIsToldTheServerIsBusyAndWhenToTryAgain)
{
    // No check can be done within a millisecond: every login is refused.
    StartServer([](http::HttpServerOptions& options) { options.preparations.bound = std::chrono::milliseconds(1); });
    Browser browser = NewBrowser();
    browser.Get("/");
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const TestResponse busy = Attempt(browser, "anna", "secret");
        EXPECT_EQ(busy.status, 503);
        EXPECT_EQ(ErrorCode(busy), "101");
        const std::optional<std::string> retryAfter = busy.Header("Retry-After");
        ASSERT_TRUE(retryAfter);
        EXPECT_GE(std::stoi(*retryAfter), 1);
        EXPECT_NE(busy.body.find("Сервер занят: сейчас входят очень многие. Повторите попытку через " + *retryAfter +
                                 " с."),
                  std::string::npos);
        EXPECT_EQ(Location(browser.Get("/home")), "/index") << "a busy answer let him in";
    }

    server_->Stop();
    StartServer();
    Browser again = NewBrowser();
    again.Get("/");
    EXPECT_EQ(Outcome(Attempt(again, "anna", "secret")), "home") << "the busy answers counted as failures";
}

// A guesser at other addresses holds up only himself: the owner's right password from his own
// address gets in, also once the account has failed more often than relaybrook.ini lets it.
TEST_F(LoginLimitsTest, TheOwnerGetsInWhileOtherAddressesGuessHisPassword)
{
    std::ofstream(Programs() / "relaybrook.ini") << "[LIMITS]\nLoginFailuresPerAccount=10\n";
    StartServer();

    Browser guesser(server_->Port(), "127.0.0.2");
    guesser.Get("/");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Outcome(Attempt(guesser, "anna", "guess" + std::to_string(i))), kWrongPassword) << i;
    EXPECT_EQ(Outcome(Attempt(guesser, "anna", "secret")), kMustWait) << "the guesser waits, right or wrong";

    Browser owner = NewBrowser();
    EXPECT_EQ(Location(LogIn(owner, "anna")), "home");

    // More guessers, each within his own free failures, take the account past its limit.
    for (const char* address : {"127.0.0.3", "127.0.0.4"}) {
        Browser more(server_->Port(), address);
        more.Get("/");
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Outcome(Attempt(more, "anna", "guess")), kWrongPassword) << address;
    }
    Browser last(server_->Port(), "127.0.0.5");
    last.Get("/");
    EXPECT_EQ(Outcome(Attempt(last, "anna", "guess")), kWrongPassword) << "an address that has not failed tries";
    EXPECT_EQ(Outcome(Attempt(last, "anna", "guess")), kMustWait) << "the account has used its 10 free failures";

    Browser again = NewBrowser();
    EXPECT_EQ(Location(LogIn(again, "anna")), "home") << "the owner's address has not failed";
}

// Whether a login exists must not show in how soon a wrong password is answered.
TEST_F(LoginLimitsTest, AnUnknownLoginIsAnsweredNoSoonerThanAWrongPassword)
{
    constexpr int kUsers = 10, kRounds = 4;
    AddUsers("known", kUsers);
    // Each round's browser fails 21 times, far within its free failures too.
    std::ofstream(Programs() / "relaybrook.ini") << "[LIMITS]\nLoginFailuresPerSession=100\n";
    StartServer();
    std::vector<double> known, unknown;
    for (int round = 0; round < kRounds; ++round) {
        // Each round from an address of its own, far within its free failures.
        Browser browser(server_->Port(), "127.0.1." + std::to_string(round + 1));
        browser.Get("/");
        Attempt(browser, "warm-up", "x");
        for (int i = 0; i < kUsers; ++i) {
            SteadyClock::time_point start = SteadyClock::now();
            ASSERT_EQ(Outcome(Attempt(browser, "known" + std::to_string(i), "wrong")), kWrongPassword);
            known.push_back(MillisSince(start));
            start = SteadyClock::now();
            ASSERT_EQ(Outcome(Attempt(browser, "nobody" + std::to_string(round * kUsers + i), "wrong")),
                      kWrongPassword);
            unknown.push_back(MillisSince(start));
        }
    }
    const double knownMedian = Percentile(known, 0.5), unknownMedian = Percentile(unknown, 0.5);
    std::printf("wrong password: median %.2f ms for an existing login, %.2f ms for an unknown one\n", knownMedian,
                unknownMedian);
    // A login that skipped the hash would be answered in a small fraction of the time; the bounds
    // leave room for a machine busy with other work.
    EXPECT_GT(unknownMedian, 0.5 * knownMedian);
    EXPECT_LT(unknownMedian, 2.0 * knownMedian);
}

}  // namespace
}  // namespace zelmora
