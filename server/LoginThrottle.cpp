/*
 * Turns counts of failed logins into waiting times. Failed raises four counts, WaitFor reads those
 * of the account and the session to find how long an attempt must wait, and OpenSession uses the
 * address count to space out new sessions. The caller checks before looking at the password and
 * reports the outcome through Failed or Succeeded. The tables share one mutex, which each public
 * method that uses them takes, so the private helpers expect it to be held where they are given an
 * entry.
 */
#include "server/LoginThrottle.h"

#include "platform/Utf8Text.h"
#include "server/http/ClientKey.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr const char* kWrongLogin = "101";

// Rounded up so that nobody is told to return too early: 0.2 s left is shown as 1.
long long SecondsUp(TimePoint::duration wait) { return std::chrono::ceil<std::chrono::seconds>(wait).count(); }

}  // namespace

TLoginThrottle::TLoginThrottle(TLoginLimits limits, std::size_t capacity)
    : limits_(limits),
      pairs_(capacity),
      logins_(capacity),
      sessions_(capacity),
      addresses_(capacity),
      nextSessions_(capacity)
{
}

// With free = 5, failures 0 to 4 cost nothing, the 5th gives 1 s, the 6th 2 s and the 13th 256 s;
// the 14th would give 512 s and is held at 300.
std::chrono::seconds TLoginThrottle::Delay(int failures, int free)
{
    if (failures < free)
        return std::chrono::seconds(0);
    // Doubling stops well before the shift could overflow.
    const int doublings = std::min(failures - free, 30);
    return std::min(std::chrono::seconds(kFirstDelay.count() << doublings), kLongestDelay);
}

std::string TLoginThrottle::LoginKey(std::string_view login)
{
    return LowerText(Trim(login.substr(0, std::min(login.size(), kLoginKeyBytes))));
}

std::string TLoginThrottle::PairKey(std::string_view login, std::string_view address)
{
    // No login holds a line break, so no pair of login and address reads as another.
    return LoginKey(login) + '\n' + http::ClientKey(address);
}

// Accepts null, meaning no entry in the table. An entry older than kForgetAfter may still lie
// there, so its age is tested on each use.
bool TLoginThrottle::Live(const TFailures* failures, TimePoint now)
{
    return failures != nullptr && failures->Count > 0 && now - failures->Last < kForgetAfter;
}

TimePoint::duration TLoginThrottle::Wait(const TFailures* failures, int free, TimePoint now)
{
    if (!Live(failures, now))
        return TimePoint::duration::zero();
    // Within the free failures nobody waits, even when another login counted its failure a moment
    // after this one took its time.
    const std::chrono::seconds delay = Delay(failures->Count, free);
    if (delay == std::chrono::seconds::zero())
        return TimePoint::duration::zero();
    // With 7 failures and 5 free the delay is 4 s; if the last failure was 3 s ago, 1 s is left. A
    // delay already over gives zero, not a negative time.
    return std::max(failures->Last + delay - now, TimePoint::duration::zero());
}

void TLoginThrottle::Count(TFailures& failures, TimePoint now)
{
    // A stale count restarts at zero before this failure is added, so the first failure after an
    // hour's quiet counts as 1.
    if (now - failures.Last >= kForgetAfter)
        failures.Count = 0;
    ++failures.Count;
    failures.Last = now;
}

TLoginThrottle::TWait TLoginThrottle::WaitFor(std::string_view login, std::string_view address,
                                              std::string_view session, TimePoint now) const
{
    std::lock_guard lock(mutex_);
    const TFailures* pair = pairs_.Find(PairKey(login, address));
    TimePoint::duration account = Wait(pair, limits_.freePerAccountAndAddress, now);
    // The count across addresses is consulted only when this address has a live failure at the
    // account itself; otherwise strangers' failures could keep the owner out.
    if (Live(pair, now))
        account = std::max(account, Wait(logins_.Find(LoginKey(login)), limits_.freePerAccount, now));
    const TimePoint::duration browser = Wait(sessions_.Find(session), limits_.freePerSession, now);
    if (account <= TimePoint::duration::zero() && browser <= TimePoint::duration::zero())
        return {};
    // The longer wait is reported, with its cause; on a tie the account is named. Both callers
    // take TCause::None to mean the attempt may go ahead.
    return account >= browser ? TWait{account, TCause::Account} : TWait{browser, TCause::Session};
}

bool TLoginThrottle::Allows(std::string_view login, std::string_view address, std::string_view session,
                            TimePoint now) const
{
    return WaitFor(login, address, session, now).Cause == TCause::None;
}

void TLoginThrottle::Check(std::string_view login, std::string_view address, std::string_view session,
                           TimePoint now) const
{
    const TWait wait = WaitFor(login, address, session, now);
    if (wait.Cause == TCause::None)
        return;
    const std::string where = wait.Cause == TCause::Account ? "под этим именем" : "в этом браузере";
    throw EServerException(kWrongLogin, "Слишком много неудачных попыток входа " + where +
                                            ". Повторите попытку через " + std::to_string(SecondsUp(wait.Left)) +
                                            " с.");
}

void TLoginThrottle::Failed(std::string_view login, std::string_view address, std::string_view session,
                            TimePoint now)
{
    std::lock_guard lock(mutex_);
    Count(pairs_.Touch(PairKey(login, address)), now);
    Count(logins_.Touch(LoginKey(login)), now);
    Count(sessions_.Touch(session), now);
    Count(addresses_.Touch(http::ClientKey(address)), now);
}

void TLoginThrottle::Succeeded(std::string_view login, std::string_view address)
{
    std::lock_guard lock(mutex_);
    // With the pair gone, WaitFor also stops consulting the account's count for this address until
    // it fails there again. The session and address counts stay.
    pairs_.Erase(PairKey(login, address));
}

void TLoginThrottle::SessionRenamed(std::string_view from, std::string_view to)
{
    std::lock_guard lock(mutex_);
    const TFailures* failures = sessions_.Find(from);
    if (failures == nullptr)
        return;
    // Copied out first, because the pointer leads into the table that Erase and Touch are about to
    // change.
    const TFailures moved = *failures;
    sessions_.Erase(from);
    sessions_.Touch(to) = moved;
}

std::chrono::seconds TLoginThrottle::OpenSession(std::string_view address, TimePoint now)
{
    const std::string key = http::ClientKey(address);
    std::lock_guard lock(mutex_);
    const TFailures* failures = addresses_.Find(key);
    if (!Live(failures, now) || failures->Count <= limits_.freePerAddress)
        return std::chrono::seconds::zero();
    // An address seen here for the first time has a default time point, far in the past, so its
    // first session is granted at once.
    TimePoint& next = nextSessions_.Touch(key);
    if (now < next)
        return std::chrono::seconds(SecondsUp(next - now));
    // The next slot is counted from this grant, so unused time is not saved up for a burst. At 60
    // per minute the slots are 1 s apart; a setting of 0 or less is taken as 1, which also avoids
    // dividing by zero.
    next = now + std::chrono::duration_cast<TimePoint::duration>(std::chrono::minutes(1)) /
                     std::max(limits_.newSessionsPerMinute, 1);
    return std::chrono::seconds::zero();
}

EServerException TLoginThrottle::SessionRefused(std::chrono::seconds wait)
{
    return EServerException(kWrongLogin, "С вашего сетевого адреса было слишком много неудачных попыток входа, "
                                         "поэтому новые страницы входа с него открываются по очереди. Откройте "
                                         "страницу входа снова через " +
                                             std::to_string(wait.count()) + " с.");
}

}  // namespace zelmora
