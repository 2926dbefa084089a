#pragma once

#include "server/LoginThrottle.h"
#include "server/RegistrationLimit.h"

#include <chrono>

namespace zelmora {

// The limits per account and per client address as relaybrook.ini sets them. The defaults let a
// hall of 2,000 examinees behind one router in: all at once, a tenth of them mistyping their
// password once, or all registering themselves at once.
struct TClientLimitSettings {
    TLoginLimits Logins;
    // Registrations one address may make at once, and the time in which it gets one more.
    int RegistrationsAtOnce = TRegistrationLimit::kBurst;
    std::chrono::seconds RegistrationRefill = TRegistrationLimit::kRefillEvery;
};

// What the server limits per account and per client address: failed logins and registrations.
// The login throttle is thread-safe; the registration limit is used under the registration lock only.
struct TClientLimits {
    explicit TClientLimits(const TClientLimitSettings& settings = {})
        : Logins(settings.Logins), Registrations(settings.RegistrationsAtOnce, settings.RegistrationRefill)
    {
    }

    TLoginThrottle Logins;
    TRegistrationLimit Registrations;
};

}  // namespace zelmora
