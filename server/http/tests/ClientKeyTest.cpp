/*
 * Checks ClientKey against a table of addresses and the keys expected for them.
 */
#include "server/http/ClientKey.h"

#include <gtest/gtest.h>

namespace zelmora::http {
namespace {

TEST(ClientKey, IPv6CountsByItsNetworkAndMappedIPv4AsIPv4)
{
    struct Case {
        const char* address;
        const char* key;
    };
    // An IPv6 key keeps the first 64 bits, four groups, which are all zero for "::1"; text that is
    // no address comes back unchanged.
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"::ffff:192.168.1.20", "192.168.1.20"},
        {"2001:db8:0:1:2:3:4:5", "2001:db8:0:1::/64"},
        {"::1", "::/64"},
        {"", ""},
        {"not an address", "not an address"},
        {"2001:db8::zz", "2001:db8::zz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(ClientKey(c.address), c.key);
    }
}

}  // namespace
}  // namespace zelmora::http
