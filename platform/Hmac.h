#pragma once

#include <string>
#include <string_view>

namespace zelmora {

// The HMAC-SHA-256 of `message` under `key`: 32 bytes, for seals that only the key's holder can make.
std::string HmacSha256(std::string_view key, std::string_view message);

}  // namespace zelmora
