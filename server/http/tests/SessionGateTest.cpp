#include "server/http/SessionGate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora::http {
namespace {

// Requests of one session go in one after another, in the order they came; other sessions, and
// requests without one, go in at once.
TEST(SessionGateTest, OneSessionsRequestsGoInOneAfterAnotherInTheirOrder)
{
    SessionGate gate;
    std::vector<std::string> resumed;
    const auto waiter = [&](std::string name) { return [&resumed, name] { resumed.push_back(name); }; };

    EXPECT_TRUE(gate.Enter("anna", waiter("first")));
    EXPECT_FALSE(gate.Enter("anna", waiter("second")));
    EXPECT_FALSE(gate.Enter("anna", waiter("third")));
    EXPECT_TRUE(gate.Enter("boris", waiter("boris")));
    EXPECT_TRUE(gate.Enter("", waiter("nobody")));
    EXPECT_TRUE(gate.Enter("", waiter("nobody again")));
    EXPECT_TRUE(resumed.empty());

    gate.Leave("boris");
    gate.Leave("");
    EXPECT_TRUE(resumed.empty());
    gate.Leave("anna");
    EXPECT_EQ(resumed, std::vector<std::string>{"second"});
    gate.Leave("anna");
    EXPECT_EQ(resumed, (std::vector<std::string>{"second", "third"}));
    gate.Leave("anna");
    // Once the last one has left, the session's next request goes in at once.
    EXPECT_TRUE(gate.Enter("anna", waiter("later")));
    EXPECT_TRUE(gate.Enter("boris", waiter("boris later")));
    EXPECT_EQ(resumed.size(), 2u);
}

}  // namespace
}  // namespace zelmora::http
