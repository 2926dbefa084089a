/*
 * Draws 16 bytes from getrandom and spells each as two lower-case hex digits. The check accepts
 * exactly that length and alphabet, so the two must change together.
 */
#include "server/http/SessionId.h"

#include "platform/Errors.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace zelmora::http {

namespace {

constexpr std::size_t kIdBytes = 16;

}  // namespace

std::string NewSessionId()
{
    std::array<unsigned char, kIdBytes> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        // A signal may interrupt the call before it delivers anything, which is retried; a short
        // read only advances the fill position, and the loop asks for the rest.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw Error(std::string("cannot read random bytes for a session id: ") + std::strerror(errno));
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(kIdBytes * 2);
    for (unsigned char byte : bytes) {
        // High half first: the byte 0x3A becomes "3a".
        id += kHex[byte >> 4];
        id += kHex[byte & 0x0F];
    }
    return id;
}

bool IsWellFormedSessionId(std::string_view text)
{
    if (text.size() != kIdBytes * 2)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

}  // namespace zelmora::http
