#pragma once

#include "server/LoginThrottle.h"
#include "server/RegistrationLimit.h"

namespace zelmora {

// What the server limits per account and per client address: failed logins and registrations.
// The login throttle is thread-safe; the registration limit is used under the registration lock only.
struct TClientLimits {
    TLoginThrottle Logins;
    TRegistrationLimit Registrations;
};

}  // namespace zelmora
