#include "server/http/ConnectionRegistry.h"

#include <gtest/gtest.h>

namespace zelmora::http {
namespace {

namespace net = boost::asio;

TEST(ConnectionRegistryTest, ConnectionsOfOneHostShareItsShare)
{
    const struct {
        const char* first;
        const char* second;
        bool sameClient;
    } cases[] = {
        {"127.0.0.2", "127.0.0.2", true},
        {"127.0.0.2", "127.0.0.3", false},
        {"::ffff:192.0.2.7", "192.0.2.7", true},
        {"2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:ffff", true},
        {"2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {"::1", "::2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        ConnectionRegistry registry(10, 1);
        const ConnectionRegistry::Admission first = registry.Admit(net::ip::make_address(c.first));
        ASSERT_TRUE(first.entry);
        const ConnectionRegistry::Admission second = registry.Admit(net::ip::make_address(c.second));
        EXPECT_EQ(!second.entry, c.sameClient);
        EXPECT_EQ(registry.OpenCount(), c.sameClient ? 1u : 2u);
    }
}

}  // namespace
}  // namespace zelmora::http
