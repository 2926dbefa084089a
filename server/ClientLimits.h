#pragma once

#include "server/LoginThrottle.h"
#include "server/RegistrationLimit.h"

namespace zelmora {

// What the server limits per account and per client address: failed logins and registrations.
// Not thread-safe: the server uses it under its request lock.
struct TClientLimits {
    TLoginThrottle Logins;
    TRegistrationLimit Registrations;
};

}  // namespace zelmora
