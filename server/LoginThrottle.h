#pragma once

#include "platform/Clock.h"
#include "server/RecentTable.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace zelmora {

// How many failed logins cost nothing, counted three ways (relaybrook.ini can change each).
struct TLoginLimits {
    // Of one account from one address: the owner mistyping, or one guesser at one account.
    int freePerAccountAndAddress = 5;
    // Of one account from every address together, far above what people type: guessers at one
    // account from many addresses. Past it, only the addresses that have failed at that account wait.
    int freePerAccount = 100;
    // Of every account from one address: one guesser trying many accounts. A hall of 2,000
    // examinees behind one router, a tenth of whom mistype once, fails 200 times.
    int freePerAddress = 1000;
};

// Slows the guessing of passwords down. Failed logins are counted per account and address, per
// account and per client address (an account by its login, letter case ignored); past the free
// failures of a count, every further attempt that the count concerns must wait a delay after its
// last failure that doubles with each failure, from one second up to five minutes. An attempt
// that comes too early is refused before its password is looked at.
//
// The owner of an account is never held up by failures from another address: the count of the
// account across addresses holds up only the addresses that have failed at it themselves. A
// success clears the count of its account and address only, so that the owner's login does not
// give a guesser elsewhere his free failures back, and one account of his own does not let a
// guesser go on trying others. A count is forgotten an hour after its last failure; the longest
// delay is shorter, so a guesser who keeps trying never gets a count back. Each table keeps the
// most recent entries only.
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

    // Raises EServerException "101" naming the seconds left (rounded up) while the attempt must
    // still wait.
    void Check(std::string_view login, std::string_view address, TimePoint now) const;
    // The same without raising: true while the attempt need not wait.
    bool Allows(std::string_view login, std::string_view address, TimePoint now) const;
    void Failed(std::string_view login, std::string_view address, TimePoint now);
    void Succeeded(std::string_view login, std::string_view address);

    // The wait before the next attempt after `failures` failures, of which `free` cost nothing.
    static std::chrono::seconds Delay(int failures, int free);

private:
    struct TFailures {
        int Count = 0;
        TimePoint Last;
    };

    TimePoint::duration WaitFor(std::string_view login, std::string_view address, TimePoint now) const;
    static std::string LoginKey(std::string_view login);
    static std::string PairKey(std::string_view login, std::string_view address);
    static bool Live(const TFailures* failures, TimePoint now);
    static TimePoint::duration Wait(const TFailures* failures, int free, TimePoint now);
    static void Count(TFailures& failures, TimePoint now);

    const TLoginLimits limits_;
    mutable std::mutex mutex_;
    TRecentTable<TFailures> pairs_;
    TRecentTable<TFailures> logins_;
    TRecentTable<TFailures> addresses_;
};

}  // namespace zelmora
