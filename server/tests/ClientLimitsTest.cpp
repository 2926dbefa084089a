#include "server/LoginThrottle.h"
#include "server/RegistrationLimit.h"
#include "server/ServerException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zelmora {
namespace {

using namespace std::chrono_literals;

const TimePoint kStart = FromLocal({2024, 5, 6, 9, 0, 0});

// "" when the action passes, else the code and text of the EServerException it raises.
std::string Refusal(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EServerException& error) {
        return error.Code() + " " + error.Text();
    }
    return {};
}

// A browser session of its own, as a guesser who opens the login page anew for every guess has:
// only the counts of the account and the address see his failures together.
std::string NewPage()
{
    static int pages = 0;
    return "page " + std::to_string(++pages);
}

// The refusal of an attempt whose account has failed too often.
std::string Wait(int seconds)
{
    return "101 Слишком много неудачных попыток входа под этим именем. Повторите попытку через " +
           std::to_string(seconds) + " с.";
}

// The refusal of an attempt whose browser has failed too often.
std::string BrowserWait(int seconds)
{
    return "101 Слишком много неудачных попыток входа в этом браузере. Повторите попытку через " +
           std::to_string(seconds) + " с.";
}

TEST(LoginThrottle, DelayDoublesFromOneSecondUpToFiveMinutes)
{
    struct Case {
        int failures;
        int free;
        long long seconds;
    };
    const Case cases[] = {
        {0, 5, 0},  {4, 5, 0},   {5, 5, 1},     {6, 5, 2},     {7, 5, 4},       {13, 5, 256},
        {14, 5, 300}, {1000, 5, 300}, {49, 50, 0}, {50, 50, 1}, {58, 50, 256}, {2'000'000'000, 50, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.failures) + " of " + std::to_string(c.free));
        EXPECT_EQ(TLoginThrottle::Delay(c.failures, c.free).count(), c.seconds);
    }
}

TEST(LoginThrottle, AnAccountWaitsAfterItsFreeFailuresUntilASuccessClearsThem)
{
    TLoginThrottle throttle;
    const auto check = [&](const char* login, TimePoint at) {
        return Refusal([&] { throttle.Check(login, "10.0.0.1", "page", at); });
    };
    for (int i = 0; i < TLoginLimits{}.freePerAccountAndAddress; ++i) {
        EXPECT_EQ(check("Anna", kStart), "") << "failure " << i << " is free";
        throttle.Failed("Anna", "10.0.0.1", NewPage(), kStart);
    }
    // Letter case and blanks around the login do not make another account.
    for (const char* login : {"Anna", "ANNA", " anna\t"}) {
        SCOPED_TRACE(login);
        EXPECT_EQ(check(login, kStart), Wait(1));
    }
    EXPECT_EQ(check("Anna", kStart + 400ms), Wait(1)) << "the seconds left are rounded up";
    EXPECT_EQ(check("boris", kStart), "") << "other accounts of the address are not held up";
    EXPECT_EQ(Refusal([&] { throttle.Check("anna", "10.0.0.2", "page", kStart); }), "")
        << "nor the account at another address";
    EXPECT_EQ(check("Anna", kStart + 1s), "");

    throttle.Failed("anna", "10.0.0.1", NewPage(), kStart + 1s);
    EXPECT_EQ(check("Anna", kStart + 1s), Wait(2));
    EXPECT_EQ(check("Anna", kStart + 2500ms), Wait(1));
    EXPECT_EQ(check("Anna", kStart + 3s), "");

    throttle.Succeeded("ANNA", "10.0.0.1");
    throttle.Failed("anna", "10.0.0.1", NewPage(), kStart + 3s);
    EXPECT_EQ(check("Anna", kStart + 3s), "") << "the count started afresh";
}

// One guesser trying many accounts from one browser: past its free failures the browser waits,
// whatever the account, and logging in to an account of his own gives it no failures back; other
// browsers, and the accounts it tried, are not held up.
TEST(LoginThrottle, ABrowserWaitsAfterItsFreeFailuresWhateverTheAccounts)
{
    TLoginThrottle throttle;
    const auto check = [&](const std::string& login, const char* session, TimePoint at = kStart) {
        return Refusal([&] { throttle.Check(login, "10.0.0.1", session, at); });
    };
    for (int i = 0; i < TLoginLimits{}.freePerSession; ++i) {
        EXPECT_EQ(check("made-up" + std::to_string(i), "guesser"), "") << "failure " << i << " is free";
        throttle.Failed("made-up" + std::to_string(i), "10.0.0.1", "guesser", kStart);
    }
    EXPECT_EQ(check("never-tried", "guesser"), BrowserWait(1));
    EXPECT_FALSE(throttle.Allows("never-tried", "10.0.0.1", "guesser", kStart));
    EXPECT_EQ(check("made-up0", "classmate"), "") << "another browser at the same address";
    EXPECT_EQ(check("never-tried", "guesser", kStart + 1s), "");

    // His own account's login moves the browser's count to the session's new id.
    throttle.Succeeded("own", "10.0.0.1");
    throttle.SessionRenamed("guesser", "guesser, logged in");
    throttle.Failed("made-up9", "10.0.0.1", "guesser, logged in", kStart + 1s);
    EXPECT_EQ(check("never-tried", "guesser, logged in", kStart + 1s), BrowserWait(2));
    EXPECT_EQ(check("never-tried", "guesser", kStart + 1s), "") << "the old id counts nothing";

    // Both the account and the browser wait: the longer wait is told, by its cause.
    for (int i = 0; i < 2 * TLoginLimits{}.freePerAccountAndAddress; ++i)
        throttle.Failed("anna", "10.0.0.1", NewPage(), kStart + 1s);
    EXPECT_EQ(check("anna", "guesser, logged in", kStart + 1s), Wait(32));
}

// A hall behind one router: a guesser among them fails far beyond the address's free failures.
// No login of the address is held up for it, whatever its account; only new sessions of the
// address come one after another, at the rate relaybrook.ini sets, and only once the address is
// past its free failures. Other addresses are not concerned.
TEST(LoginThrottle, PastItsFreeFailuresAnAddressGetsNewSessionsOneAfterAnother)
{
    const TLoginLimits limits{.freePerAddress = 20, .newSessionsPerMinute = 12};
    TLoginThrottle throttle(limits);
    const std::string hall = "2001:db8:0:1::5";
    const auto open = [&](const std::string& address, TimePoint at) { return throttle.OpenSession(address, at).count(); };
    for (int i = 0; i < limits.freePerAddress; ++i) {
        EXPECT_EQ(open(hall, kStart), 0) << "within the free failures, session " << i;
        throttle.Failed("made-up" + std::to_string(i), hall, NewPage(), kStart);
    }
    EXPECT_EQ(open(hall, kStart), 0);
    throttle.Failed("made-up", hall, NewPage(), kStart);

    struct Case {
        const char* name;
        std::string address;
        std::chrono::milliseconds after;
        long long wait;
    };
    const Case cases[] = {
        {"the first session past them", hall, 0ms, 0},
        {"the next, too soon", hall, 0ms, 5},
        {"the same /64 network", "2001:db8:0:1:abcd::9", 2500ms, 3},
        {"another network", "2001:db8:0:2::5", 2500ms, 0},
        {"another address", "10.0.0.1", 2500ms, 0},
        {"its turn", hall, 5s, 0},
        {"the next after it", hall, 9s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open(c.address, kStart + c.after), c.wait);
    }
    for (const char* login : {"made-up3", "anna", "nobody-failed-here"}) {
        SCOPED_TRACE(login);
        EXPECT_EQ(Refusal([&] { throttle.Check(login, hall, "classmate", kStart); }), "");
    }
    EXPECT_EQ(Refusal([] { throw TLoginThrottle::SessionRefused(std::chrono::seconds(3)); }),
              "101 С вашего сетевого адреса было слишком много неудачных попыток входа, поэтому новые страницы "
              "входа с него открываются по очереди. Откройте страницу входа снова через 3 с.");

    EXPECT_EQ(open(hall, kStart + TLoginThrottle::kForgetAfter), 0) << "an hour after the last failure";
    EXPECT_EQ(open(hall, kStart + TLoginThrottle::kForgetAfter), 0);
}

// Logins are served side by side, each with the time it arrived: a failure counted by another
// examinee a moment after this one's login took its time holds him up only past the free failures.
// Within them nobody waits, whichever of the two times is the later one.
TEST(LoginThrottle, FailuresWithinTheFreeOnesHoldUpNoLoginThatTookItsTimeBeforeThem)
{
    TLoginThrottle throttle;
    const std::string address = "192.0.2.7";
    throttle.Failed("anna", address, NewPage(), kStart + 1ms);
    throttle.Failed("boris", address, NewPage(), kStart + 1ms);
    for (const char* login : {"anna", "boris", "vera"}) {
        SCOPED_TRACE(login);
        EXPECT_EQ(Refusal([&] { throttle.Check(login, address, "page", kStart); }), "");
        EXPECT_TRUE(throttle.Allows(login, address, "page", kStart));
    }
    // Past the free failures of the account and address the delay runs from the last failure.
    for (int i = 0; i < TLoginLimits{}.freePerAccountAndAddress; ++i)
        throttle.Failed("anna", address, NewPage(), kStart + 1ms);
    EXPECT_EQ(Refusal([&] { throttle.Check("anna", address, "page", kStart + 2ms); }), Wait(2));
}

// Guessers at one account from many addresses: past the account's free failures across addresses,
// every address that has failed at it waits, and no other.
TEST(LoginThrottle, TheOwnerIsNeverHeldUpByFailuresFromAnotherAddress)
{
    const TLoginLimits limits{.freePerAccountAndAddress = 5, .freePerAccount = 20, .freePerAddress = 1000};
    TLoginThrottle throttle(limits);
    const auto check = [&](const char* login, const std::string& address) {
        return Refusal([&] { throttle.Check(login, address, "page", kStart); });
    };
    for (int i = 0; i < 10; ++i)
        throttle.Failed("anna", "10.0.9.9", NewPage(), kStart);
    EXPECT_EQ(check("anna", "10.0.9.9"), Wait(32)) << "one guesser at one address";
    EXPECT_EQ(check("anna", "10.0.0.1"), "") << "the owner at his own address";

    for (int guesser = 0; guesser < 4; ++guesser) {
        for (int i = 0; i < 3; ++i)
            throttle.Failed("anna", "10.0.8." + std::to_string(guesser), NewPage(), kStart);
    }
    // 22 failures at anna from five addresses: two beyond the account's free ones.
    struct Case {
        const char* name;
        const char* login;
        std::string address;
        std::string refusal;
    };
    const Case cases[] = {
        {"a guesser within his own free failures", "anna", "10.0.8.1", Wait(4)},
        {"the first guesser", "anna", "10.0.9.9", Wait(32)},
        {"the owner, who has not failed", "anna", "10.0.0.1", ""},
        {"another account of a guesser's address", "boris", "10.0.8.1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.login, c.address), c.refusal);
    }
    throttle.Failed("anna", "10.0.0.1", NewPage(), kStart);
    EXPECT_EQ(check("anna", "10.0.0.1"), Wait(8)) << "the owner who mistypes now waits as the account does";
    throttle.Succeeded("anna", "10.0.0.1");
    EXPECT_EQ(check("anna", "10.0.0.1"), "");
}

TEST(LoginThrottle, ACountIsForgottenAnHourAfterItsLastFailure)
{
    TLoginThrottle throttle;
    TimePoint at = kStart;
    for (int i = 0; i < 20; ++i, at += 1s)
        throttle.Failed("anna", "10.0.0.1", NewPage(), at);
    const TimePoint last = at - 1s;
    EXPECT_EQ(Refusal([&] { throttle.Check("anna", "10.0.0.1", "page", last + 299s); }), Wait(1));
    EXPECT_EQ(Refusal([&] { throttle.Check("anna", "10.0.0.1", "page", last + 300s); }), "");

    const TimePoint later = last + TLoginThrottle::kForgetAfter;
    throttle.Failed("anna", "10.0.0.1", NewPage(), later);
    EXPECT_EQ(Refusal([&] { throttle.Check("anna", "10.0.0.1", "page", later); }), "") << "one failure, and a free one";
}

TEST(LoginThrottle, OnlyTheMostRecentLoginsAreKept)
{
    TLoginThrottle throttle({}, 2);
    const auto fail = [&](const std::string& login) {
        for (int i = 0; i < TLoginLimits{}.freePerAccountAndAddress; ++i)
            throttle.Failed(login, "10.0.0.1", NewPage(), kStart);
    };
    fail("a");
    fail("b");
    fail("a");  // "a" is now the more recent of the two
    fail("c");
    const auto held = [&](const char* login) {
        return !Refusal([&] { throttle.Check(login, "10.0.0.1", "page", kStart); }).empty();
    };
    EXPECT_TRUE(held("a"));
    EXPECT_FALSE(held("b")) << "dropped as the oldest";
    EXPECT_TRUE(held("c"));

    // A login of megabytes is counted by its first bytes.
    const std::string huge(2 << 20, 'x');
    fail(huge);
    EXPECT_TRUE(held(huge.c_str()));
    EXPECT_TRUE(held(std::string(TLoginThrottle::kLoginKeyBytes, 'x').c_str()));
}

TEST(RegistrationLimit, EachAddressHasABucketThatRefillsSteadily)
{
    TRegistrationLimit limit(3, 10s);
    const std::string refused = "103 Слишком много регистраций с этого адреса. Повторите попытку позже.";
    const auto check = [&](const char* address, TimePoint at) {
        return Refusal([&] { limit.Check(address, at); });
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(check("10.0.0.1", kStart), "") << "registration " << i;
        limit.Count("10.0.0.1", kStart);
    }
    EXPECT_EQ(check("10.0.0.1", kStart), refused);
    EXPECT_EQ(check("::ffff:10.0.0.1", kStart), refused) << "the same address written as IPv6";
    EXPECT_EQ(check("10.0.0.2", kStart), "");
    EXPECT_EQ(check("10.0.0.1", kStart + 9s), refused);
    EXPECT_EQ(check("10.0.0.1", kStart + 10s), "");
    limit.Count("10.0.0.1", kStart + 10s);
    EXPECT_EQ(check("10.0.0.1", kStart + 10s), refused);
    // A bucket left alone fills up to its size and no further.
    EXPECT_EQ(check("10.0.0.1", kStart + 1h), "");
    for (int i = 0; i < 3; ++i)
        limit.Count("10.0.0.1", kStart + 1h);
    EXPECT_EQ(check("10.0.0.1", kStart + 1h), refused);
}

}  // namespace
}  // namespace zelmora
