#pragma once

#include "platform/Clock.h"
#include "server/RecentTable.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace zelmora {

// Slows the guessing of passwords down. Failed logins are counted per login name (letter case
// ignored) and per client address; past a number of free failures, every further attempt must
// wait a delay after the last failure that doubles with each failure, from one second up to five
// minutes. An attempt that comes too early is refused before its password is looked at.
//
// A success clears the count of its login, not that of its address, so that one account of his
// own does not let a guesser go on trying others. A count is forgotten an hour after its last
// failure; the longest delay is shorter, so a guesser who keeps trying never gets a count back.
// Each table keeps the most recent entries only.
//
// Thread-safe: a login's password hash is checked before the server's request lock is taken, and
// only while the throttle allows the attempt.
class TLoginThrottle {
public:
    static constexpr int kFreeLoginFailures = 5;
    // Many examinees may share one address behind a school's router.
    static constexpr int kFreeAddressFailures = 50;
    static constexpr std::chrono::seconds kFirstDelay{1};
    static constexpr std::chrono::seconds kLongestDelay{300};
    static constexpr std::chrono::seconds kForgetAfter{3600};
    static constexpr std::size_t kCapacity = 100'000;
    // Logins are counted by their first bytes: a longer one is no login anybody holds, and a
    // crafted post cannot make the table hold megabytes per entry.
    static constexpr std::size_t kLoginKeyBytes = 256;

    explicit TLoginThrottle(std::size_t capacity = kCapacity);

    // Raises EServerException "101" naming the seconds left (rounded up) while the login or the
    // address must still wait.
    void Check(std::string_view login, std::string_view address, TimePoint now) const;
    // The same without raising: true while neither the login nor the address must wait.
    bool Allows(std::string_view login, std::string_view address, TimePoint now) const;
    void Failed(std::string_view login, std::string_view address, TimePoint now);
    void Succeeded(std::string_view login);

    // The wait before the next attempt after `failures` failures, of which `free` cost nothing.
    static std::chrono::seconds Delay(int failures, int free);

private:
    struct TFailures {
        int Count = 0;
        TimePoint Last;
    };

    TimePoint::duration WaitFor(std::string_view login, std::string_view address, TimePoint now) const;
    static std::string LoginKey(std::string_view login);
    static TimePoint::duration Wait(const TFailures* failures, int free, TimePoint now);
    static void Count(TFailures& failures, TimePoint now);

    mutable std::mutex mutex_;
    TRecentTable<TFailures> logins_;
    TRecentTable<TFailures> addresses_;
};

}  // namespace zelmora
