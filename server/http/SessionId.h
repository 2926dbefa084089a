#pragma once

#include <string>
#include <string_view>

namespace zelmora::http {

// A new session id: 128 bits from the kernel's cryptographic source, as 32 lower-case hex digits.
// Raises Error when the source cannot be read.
std::string NewSessionId();

// Whether a text could be an id that NewSessionId made; anything else is not even looked up.
bool IsWellFormedSessionId(std::string_view text);

}  // namespace zelmora::http
