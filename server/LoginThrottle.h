#pragma once

#include "platform/Clock.h"
#include "server/RecentTable.h"
#include "server/ServerException.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace zelmora {

// How many failed logins cost nothing, counted four ways, and how fast an address that has failed
// too often gets new sessions (relaybrook.ini can change each).
struct TLoginLimits {
    // Of one account from one address: the owner mistyping, or one guesser at one account.
    int freePerAccountAndAddress = 5;
    // Of one account from every address together, far above what people type: guessers at one
    // account from many addresses. Past it, only the addresses that have failed at that account wait.
    int freePerAccount = 100;
    // Of one browser session, whatever the accounts: one guesser trying many accounts from his page.
    int freePerSession = 5;
    // Of every account from one address. Past it the address gets new sessions only one after
    // another, so that a guesser cannot open a fresh login page for every few guesses. A hall of
    // 2,000 examinees behind one router, a tenth of whom mistype once, while one of them guesses
    // away a thousand logins, stays within it.
    int freePerAddress = 2000;
    // New sessions per minute of an address past its free failures.
    int newSessionsPerMinute = 60;
};

// Slows the guessing of passwords down, holding up only whoever fails. Failed logins are counted
// per account and address, per account, per browser session and per client address (an account by
// its login, letter case ignored); past the free failures of the account or the session, every
// further attempt that the count concerns must wait a delay after its last failure that doubles
// with each failure, from one second up to five minutes. An attempt that comes too early is
// refused before its password is looked at, with the cause.
//
// The owner of an account is never held up by failures from other sessions or other addresses:
// the count of the account across addresses holds up only the addresses that have failed at it
// themselves, and the count of an address never holds up a login. Past its free failures, an
// address gets new sessions at a bounded rate instead (a session's token comes with its login
// page), so that a guesser who opens a new page for each few guesses stays slowed while every
// classmate behind the same router whose page is open logs in. A success clears the count of its
// account and address only, so that the owner's login does not give a guesser elsewhere his free
// failures back, and logging in to an account of his own does not give a guesser his. A count is forgotten an hour after its last failure; the
// longest delay is shorter, so a guesser who keeps trying never gets a count back. Each table
// keeps the most recent entries only.
//
// Thread-safe: a login's password hash is checked before the server's request lock is taken, and
// only while the throttle allows the attempt.
class TLoginThrottle {
public:
    static constexpr std::chrono::seconds kFirstDelay{1};
    static constexpr std::chrono::seconds kLongestDelay{300};
    static constexpr std::chrono::seconds kForgetAfter{3600};
    static constexpr std::size_t kCapacity = 100'000;
    // Logins are counted by their first bytes: a longer one is no login anybody holds, and a
    // crafted post cannot make the table hold megabytes per entry.
    static constexpr std::size_t kLoginKeyBytes = 256;

    explicit TLoginThrottle(TLoginLimits limits = {}, std::size_t capacity = kCapacity);

    // Raises EServerException "101" naming the cause and the seconds left (rounded up) while the
    // attempt must still wait.
    void Check(std::string_view login, std::string_view address, std::string_view session, TimePoint now) const;
    // The same without raising: true while the attempt need not wait.
    bool Allows(std::string_view login, std::string_view address, std::string_view session, TimePoint now) const;
    void Failed(std::string_view login, std::string_view address, std::string_view session, TimePoint now);
    void Succeeded(std::string_view login, std::string_view address);
    // The browser's session goes on under a new id (logging in gives one): its failures go with it,
    // so that logging in and out again gives nobody fresh free failures.
    void SessionRenamed(std::string_view from, std::string_view to);

    // A browser at `address` asks for a new session. Zero while the address is within its free
    // failures, or when its next session is due: the session is then counted. Otherwise the
    // seconds (rounded up) until the address's next session.
    std::chrono::seconds OpenSession(std::string_view address, TimePoint now);
    // The examinee's words for a new session refused for `wait`.
    static EServerException SessionRefused(std::chrono::seconds wait);

    // The wait before the next attempt after `failures` failures, of which `free` cost nothing.
    static std::chrono::seconds Delay(int failures, int free);

private:
    struct TFailures {
        int Count = 0;
        TimePoint Last;
    };
    enum class TCause { None, Account, Session };
    struct TWait {
        TimePoint::duration Left = TimePoint::duration::zero();
        TCause Cause = TCause::None;
    };

    TWait WaitFor(std::string_view login, std::string_view address, std::string_view session, TimePoint now) const;
    static std::string LoginKey(std::string_view login);
    static std::string PairKey(std::string_view login, std::string_view address);
    static bool Live(const TFailures* failures, TimePoint now);
    static TimePoint::duration Wait(const TFailures* failures, int free, TimePoint now);
    static void Count(TFailures& failures, TimePoint now);

    const TLoginLimits limits_;
    mutable std::mutex mutex_;
    TRecentTable<TFailures> pairs_;
    TRecentTable<TFailures> logins_;
    TRecentTable<TFailures> sessions_;
    TRecentTable<TFailures> addresses_;
    // When each address that is past its free failures gets its next session.
    TRecentTable<TimePoint> nextSessions_;
};

}  // namespace zelmora
