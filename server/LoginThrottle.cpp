#include "server/LoginThrottle.h"

#include "platform/Utf8Text.h"
#include "server/http/ClientKey.h"
#include "server/ServerException.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr const char* kWrongLogin = "101";

}  // namespace

TLoginThrottle::TLoginThrottle(TLoginLimits limits, std::size_t capacity)
    : limits_(limits), pairs_(capacity), logins_(capacity), addresses_(capacity)
{
}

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
    return std::max(failures->Last + delay - now, TimePoint::duration::zero());
}

void TLoginThrottle::Count(TFailures& failures, TimePoint now)
{
    if (now - failures.Last >= kForgetAfter)
        failures.Count = 0;
    ++failures.Count;
    failures.Last = now;
}

TimePoint::duration TLoginThrottle::WaitFor(std::string_view login, std::string_view address, TimePoint now) const
{
    std::lock_guard lock(mutex_);
    const TFailures* pair = pairs_.Find(PairKey(login, address));
    TimePoint::duration wait = std::max(Wait(pair, limits_.freePerAccountAndAddress, now),
                                        Wait(addresses_.Find(http::ClientKey(address)), limits_.freePerAddress, now));
    if (Live(pair, now))
        wait = std::max(wait, Wait(logins_.Find(LoginKey(login)), limits_.freePerAccount, now));
    return wait;
}

bool TLoginThrottle::Allows(std::string_view login, std::string_view address, TimePoint now) const
{
    return WaitFor(login, address, now) <= TimePoint::duration::zero();
}

void TLoginThrottle::Check(std::string_view login, std::string_view address, TimePoint now) const
{
    const TimePoint::duration wait = WaitFor(login, address, now);
    if (wait <= TimePoint::duration::zero())
        return;
    const long long seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
    throw EServerException(kWrongLogin, "Слишком много неудачных попыток входа. Повторите попытку через " +
                                            std::to_string(seconds) + " с.");
}

void TLoginThrottle::Failed(std::string_view login, std::string_view address, TimePoint now)
{
    std::lock_guard lock(mutex_);
    Count(pairs_.Touch(PairKey(login, address)), now);
    Count(logins_.Touch(LoginKey(login)), now);
    Count(addresses_.Touch(http::ClientKey(address)), now);
}

void TLoginThrottle::Succeeded(std::string_view login, std::string_view address)
{
    std::lock_guard lock(mutex_);
    pairs_.Erase(PairKey(login, address));
}

}  // namespace zelmora
