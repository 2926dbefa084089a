#include "server/http/tests/FakeWork.h"
#include "server/http/tests/StubServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <list>

namespace zelmora::http {
namespace {

using namespace std::chrono_literals;
using testing::StubServer;
using testing::TestConnection;
using zelmora::testing::Eventually;

// Far shorter than any time-out of these tests: a connection closed within it was closed on purpose.
constexpr std::chrono::seconds kAtOnce{5};

class ConnectionLimitsTest : public ::testing::Test {
protected:
    bool AnswersFrom(std::string_view source)
    {
        try {
            TestConnection connection = server_.Connect(source);
            return StubServer::Answers(connection);
        } catch (const std::exception&) {
            return false;
        }
    }

    // What an answer held back waits for; outlives the server.
    testing::FakeWork work_;
    std::atomic<int> handled_{0};
    StubServer server_;
};

TEST_F(ConnectionLimitsTest, OneAddressHoldsNoMoreThanItsShareWhileOthersAreServed)
{
    server_.options.limits.maxConnectionsPerAddress = 2;
    server_.Start();
    std::list<TestConnection> held;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(StubServer::Answers(held.emplace_back(server_.server->Port(), "127.0.0.2")));

    TestConnection beyond = server_.Connect("127.0.0.2");
    EXPECT_TRUE(beyond.ClosedByServer(kAtOnce));
    TestConnection other = server_.Connect("127.0.0.3");
    EXPECT_TRUE(StubServer::Answers(other));
    EXPECT_TRUE(StubServer::Answers(held.front()));

    // A place given back can be taken again.
    held.pop_front();
    EXPECT_TRUE(Eventually([&] { return AnswersFrom("127.0.0.2"); }));
}

TEST_F(ConnectionLimitsTest, ASilentNewConnectionIsClosedLongBeforeAnIdleAnsweredOne)
{
    server_.options.limits.firstRequestTimeout = 200ms;
    server_.options.limits.idleTimeout = 60s;
    server_.Start();
    TestConnection answered = server_.Connect();
    ASSERT_TRUE(StubServer::Answers(answered));

    TestConnection silent = server_.Connect();
    EXPECT_TRUE(silent.ClosedByServer(kAtOnce));
    // Idle since before the silent one was opened, and still served.
    EXPECT_TRUE(StubServer::Answers(answered));
}

TEST_F(ConnectionLimitsTest, AFullServerClosesTheConnectionIdleLongestToLetANewcomerIn)
{
    server_.options.limits.maxConnections = 3;
    server_.Start();
    // A connection waits again only once its answer has left; the client may read it before that.
    const auto answersAndWaits = [&](TestConnection& connection, std::size_t waiting) {
        return StubServer::Answers(connection) &&
               Eventually([&] { return server_.server->IdleConnections() == waiting; });
    };
    TestConnection first = server_.Connect();
    ASSERT_TRUE(answersAndWaits(first, 1));
    TestConnection second = server_.Connect();
    ASSERT_TRUE(answersAndWaits(second, 2));
    TestConnection third = server_.Connect();
    ASSERT_TRUE(answersAndWaits(third, 3));
    // Served again, the first is no longer the one that has waited longest: the second is.
    ASSERT_TRUE(answersAndWaits(first, 3));

    TestConnection newcomer = server_.Connect();
    EXPECT_TRUE(StubServer::Answers(newcomer));
    EXPECT_TRUE(second.ClosedByServer(kAtOnce));
    EXPECT_TRUE(StubServer::Answers(first));
    EXPECT_TRUE(StubServer::Answers(third));
    EXPECT_TRUE(Eventually([&] { return server_.server->OpenConnections() == 3; }));
}

TEST_F(ConnectionLimitsTest, AConnectionWithARequestInHandIsNeverClosedToMakeRoom)
{
    server_.options.limits.maxConnections = 2;
    server_.handler.answer = [this](RequestContext& context) {
        ++handled_;
        context.Response().AwaitBeforeComplete([this] { return work_.Done(); }, 60s, work_.Waker());
        context.Response().CompleteAfterUnlock([](HttpResponse& response) { response.SetBody("done"); });
    };
    server_.Start();
    std::list<TestConnection> busy;
    for (int i = 0; i < 2; ++i)
        busy.emplace_back(server_.server->Port()).WriteRaw("GET /work HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(Eventually([&] { return handled_ == 2; }));

    TestConnection newcomer = server_.Connect();
    EXPECT_TRUE(newcomer.ClosedByServer(kAtOnce));
    work_.Finish();
    for (TestConnection& connection : busy)
        EXPECT_EQ(connection.ReadResponse().body, "done");
}

}  // namespace
}  // namespace zelmora::http
