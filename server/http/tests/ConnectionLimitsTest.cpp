#include "server/http/tests/FakeWork.h"
#include "server/http/tests/StubServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <thread>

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
    server_.handler.answer = [this](RequestContext& context) {
        if (context.Request().Path() == "/work") {
            ++handled_;
            context.Response().AwaitBeforeComplete([this] { return work_.Done(); }, 60s, work_.Waker());
        }
        context.Response().SetBody(context.Request().Path());
    };
    server_.Start();
    std::list<TestConnection> held;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(StubServer::Answers(held.emplace_back(server_.server->Port(), "127.0.0.2")));
    ASSERT_TRUE(Eventually([&] { return server_.server->IdleConnections() == 2; }));

    // The address's own connection whose answer left longest ago makes room, not another address's.
    TestConnection other = server_.Connect("127.0.0.3");
    ASSERT_TRUE(StubServer::Answers(other));
    TestConnection beyond = server_.Connect("127.0.0.2");
    EXPECT_TRUE(StubServer::Answers(beyond));
    EXPECT_TRUE(held.front().ClosedByServer(kAtOnce));
    EXPECT_TRUE(StubServer::Answers(held.back()));
    EXPECT_TRUE(StubServer::Answers(other));
    EXPECT_TRUE(Eventually([&] { return server_.server->OpenConnections() == 3; }));

    // With a request in hand on each of its connections, the address gets no more, and others do.
    held.pop_front();
    held.back().WriteRaw("GET /work HTTP/1.1\r\nHost: x\r\n\r\n");
    beyond.WriteRaw("GET /work HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(Eventually([&] { return handled_ == 2; }));
    TestConnection refused = server_.Connect("127.0.0.2");
    EXPECT_TRUE(refused.ClosedByServer(kAtOnce));
    EXPECT_TRUE(StubServer::Answers(other));
    work_.Finish();
    EXPECT_EQ(held.back().ReadResponse().body, "/work");
    EXPECT_EQ(beyond.ReadResponse().body, "/work");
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

// Connections that only trickle the start of a request hold no place that others need: a full
// server closes them, the longest open first, before any connection that has been served.
TEST_F(ConnectionLimitsTest, AFullServerClosesConnectionsThatNeverCompletedARequestFirst)
{
    server_.options.limits.maxConnections = 3;
    server_.Start();
    TestConnection served = server_.Connect();
    ASSERT_TRUE(StubServer::Answers(served));
    std::list<TestConnection> trickling;
    for (int i = 0; i < 2; ++i) {
        trickling.emplace_back(server_.server->Port()).WriteRaw("GET /never-ends HTTP/1.1\r\nX-More: ");
        ASSERT_TRUE(Eventually([&] { return server_.server->IdleConnections() == 2u + i; }));
    }

    TestConnection first = server_.Connect();
    EXPECT_TRUE(StubServer::Answers(first));
    EXPECT_TRUE(trickling.front().ClosedByServer(kAtOnce));
    TestConnection second = server_.Connect();
    EXPECT_TRUE(StubServer::Answers(second));
    EXPECT_TRUE(trickling.back().ClosedByServer(kAtOnce));
    EXPECT_TRUE(StubServer::Answers(served)) << "a served connection went before one that never completed a request";
}

// A request must keep coming at the minimum rate once its grace is over: one that trickles is cut
// long before the time any request may take, one that comes in pieces at a fair rate is answered.
TEST_F(ConnectionLimitsTest, ARequestThatComesBelowTheMinimumRateIsCutEarly)
{
    server_.options.limits.requestTimeout = 60s;
    server_.options.limits.requestGrace = 300ms;
    server_.options.limits.requestMinBytesPerSecond = 1000;
    server_.Start();
    const std::string header = "POST /ping HTTP/1.1\r\nHost: x\r\nContent-Length: 3000\r\n\r\n";
    const auto sendInPieces = [](TestConnection& connection, const std::string& bytes, std::size_t piece) {
        try {
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                connection.WriteRaw(std::string_view(bytes).substr(at, piece));
                std::this_thread::sleep_for(100ms);
            }
        } catch (const std::exception&) {
            // cut while sending
        }
    };

    // Ten bytes a second, in the header and in the body.
    for (const std::string& start : {std::string(), header}) {
        SCOPED_TRACE(start.empty() ? "header" : "body");
        TestConnection slow = server_.Connect();
        slow.WriteRaw(start);
        sendInPieces(slow, start.empty() ? header.substr(0, 10) : std::string(10, 'a'), 1);
        EXPECT_TRUE(slow.ClosedByServer(kAtOnce));
    }

    // Three thousand bytes a second, over three times the grace.
    TestConnection fair = server_.Connect();
    sendInPieces(fair, header + std::string(3000, 'a'), 300);
    EXPECT_EQ(fair.ReadResponse().body, "/ping");
}

}  // namespace
}  // namespace zelmora::http
