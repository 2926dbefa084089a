#include "server/LoginThrottle.h"

#include "platform/Utf8Text.h"
#include "server/http/ClientKey.h"
#include "server/ServerException.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr const char* kWrongLogin = "101";

}  // namespace

TLoginThrottle::TLoginThrottle(std::size_t capacity) : logins_(capacity), addresses_(capacity) {}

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

TimePoint::duration TLoginThrottle::Wait(const TFailures* failures, int free, TimePoint now)
{
    if (failures == nullptr || now - failures->Last >= kForgetAfter)
        return TimePoint::duration::zero();
    return std::max(failures->Last + Delay(failures->Count, free) - now, TimePoint::duration::zero());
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
    return std::max(Wait(logins_.Find(LoginKey(login)), kFreeLoginFailures, now),
                    Wait(addresses_.Find(http::ClientKey(address)), kFreeAddressFailures, now));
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
    Count(logins_.Touch(LoginKey(login)), now);
    Count(addresses_.Touch(http::ClientKey(address)), now);
}

void TLoginThrottle::Succeeded(std::string_view login)
{
    std::lock_guard lock(mutex_);
    logins_.Erase(LoginKey(login));
}

}  // namespace zelmora
