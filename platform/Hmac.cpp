/*
 * Computes HMAC-SHA-256 with yescrypt's C routine and returns the raw digest bytes, which may
 * include zeros.
 */
#include "platform/Hmac.h"

extern "C" {
#include "yescrypt/alg-sha256.h"
}

#include <cstdint>

namespace zelmora {

std::string HmacSha256(std::string_view key, std::string_view message)
{
    std::uint8_t digest[32];
    HMAC_SHA256_Buf(key.data(), key.size(), message.data(), message.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace zelmora
