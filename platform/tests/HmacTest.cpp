/*
 * Turns each digest that HmacSha256 returns as raw bytes into lowercase hexadecimal with Hex, so
 * it can be compared with the expected text.
 */
#include "platform/Hmac.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmora {
namespace {

std::string Hex(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // Reading each byte as unsigned keeps values from 0x80 up positive, so the shift gives an
    // index from 0 to 15: 0xB0 becomes 'b' and then '0'.
    for (const unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

// The published test vectors of HMAC-SHA-256 (RFC 4231), a key longer than a block among them.
TEST(Hmac, GivesThePublishedSeals)
{
    struct Case {
        std::string key;
        std::string message;
        const char* seal;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Hex(HmacSha256(c.key, c.message)), c.seal);
    }
}

}  // namespace
}  // namespace zelmora
