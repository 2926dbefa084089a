#include "server/http/ConnectionRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
        // Of the same client, the second takes the place of the first.
        const ConnectionRegistry::Admission second = registry.Admit(net::ip::make_address(c.second));
        ASSERT_TRUE(second.entry);
        EXPECT_EQ(!first.entry->Waiting(), c.sameClient);
        EXPECT_TRUE(second.entry->Waiting());
    }
}

// Connections of a small server, each named by its client and its state, and which of them a
// newcomer's admission closes.
class YieldOrder {
public:
    YieldOrder(std::size_t maxConnections, std::size_t maxPerClient) : registry_(maxConnections, maxPerClient) {}

    // `state`: "waiting" for its first request (or receiving it, or not even started), "handling" a
    // request, or "served" and waiting for its next one.
    void Open(const std::string& name, const std::string& client, const std::string& state)
    {
        ConnectionRegistry::Admission admission = registry_.Admit(net::ip::make_address(client));
        ASSERT_TRUE(admission.entry) << name;
        ASSERT_FALSE(admission.closeForRoom) << name;
        admission.entry->SetCloseForRoom([this, name] { closed_ = name; });
        if (state != "waiting")
            ASSERT_TRUE(admission.entry->Handling());
        if (state == "served")
            ASSERT_TRUE(admission.entry->Waiting());
        entries_.push_back(std::move(admission.entry));
    }

    // The name of the connection closed for the newcomer, "" when none was, "refused" when the
    // newcomer was.
    std::string Newcomer(const std::string& client)
    {
        closed_.clear();
        ConnectionRegistry::Admission admission = registry_.Admit(net::ip::make_address(client));
        if (admission.closeForRoom)
            admission.closeForRoom();
        if (!admission.entry)
            return "refused";
        entries_.push_back(std::move(admission.entry));
        return closed_;
    }

private:
    ConnectionRegistry registry_;
    std::vector<std::unique_ptr<ConnectionRegistry::Entry>> entries_;
    std::string closed_;
};

TEST(ConnectionRegistryTest, ANewcomerTakesThePlaceOfTheConnectionThatHasNotCompletedARequestLongest)
{
    struct Open {
        const char* name;
        const char* client;
        const char* state;
    };
    const struct {
        const char* what;
        std::size_t maxConnections, maxPerClient;
        std::vector<Open> open;
        const char* newcomer;
        const char* closed;
    } cases[] = {
        {"room left", 3, 3, {{"a", "10.0.0.1", "waiting"}}, "10.0.0.1", ""},
        {"one never served goes before all served, even those served long ago", 3, 3,
         {{"old", "10.0.0.1", "served"}, {"new", "10.0.0.2", "waiting"}, {"recent", "10.0.0.3", "served"}},
         "10.0.0.4", "new"},
        {"of those never served, the longest open", 3, 3,
         {{"first", "10.0.0.1", "waiting"}, {"second", "10.0.0.1", "waiting"}, {"kept", "10.0.0.2", "served"}},
         "10.0.0.2", "first"},
        {"of those served, the one whose answer left longest ago", 2, 2,
         {{"earlier", "10.0.0.1", "served"}, {"later", "10.0.0.2", "served"}}, "10.0.0.3", "earlier"},
        {"one with a request in hand stays", 2, 2,
         {{"busy", "10.0.0.1", "handling"}, {"idle", "10.0.0.2", "served"}}, "10.0.0.3", "idle"},
        {"every one with a request in hand", 2, 2,
         {{"busy", "10.0.0.1", "handling"}, {"busier", "10.0.0.2", "handling"}}, "10.0.0.3", "refused"},
        {"a client at its share makes room out of its own", 4, 2,
         {{"other", "10.0.0.2", "waiting"}, {"own-served", "10.0.0.1", "served"}, {"own", "10.0.0.1", "waiting"}},
         "10.0.0.1", "own"},
        {"a client at its share with every request in hand", 4, 1,
         {{"other", "10.0.0.2", "waiting"}, {"own", "10.0.0.1", "handling"}}, "10.0.0.1", "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YieldOrder order(c.maxConnections, c.maxPerClient);
        for (const Open& open : c.open)
            order.Open(open.name, open.client, open.state);
        EXPECT_EQ(order.Newcomer(c.newcomer), c.closed);
    }
}

// A connection that makes room before it has even started has no closing to run yet: it learns at
// its first step that it must close.
TEST(ConnectionRegistryTest, AConnectionThatMadeRoomBeforeItStartedClosesItself)
{
    ConnectionRegistry registry(1, 1);
    const ConnectionRegistry::Admission first = registry.Admit(net::ip::make_address("10.0.0.1"));
    const ConnectionRegistry::Admission second = registry.Admit(net::ip::make_address("10.0.0.2"));
    ASSERT_TRUE(second.entry);
    EXPECT_FALSE(second.closeForRoom);
    EXPECT_FALSE(first.entry->Waiting());
    EXPECT_FALSE(first.entry->Handling());
    EXPECT_TRUE(second.entry->Waiting());
}

}  // namespace
}  // namespace zelmora::http
