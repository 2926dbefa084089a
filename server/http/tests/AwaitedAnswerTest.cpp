#include "server/http/tests/StubServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace zelmora::http {
namespace {

using namespace std::chrono_literals;
using testing::StubServer;
using testing::TestConnection;
using testing::TestResponse;
using zelmora::testing::Eventually;

constexpr std::string_view kHeldRequest = "GET /held HTTP/1.1\r\nHost: x\r\n\r\n";

// "/held" is answered with an answer held back until the test's work is done; every other path
// is answered at once. The completion tells what it saw when it ran.
class AwaitedAnswerTest : public ::testing::Test {
protected:
    AwaitedAnswerTest()
    {
        server_.handler.answer = [this](RequestContext& context) {
            HttpResponse& response = context.Response();
            if (context.Request().Path() != "/held")
                return response.SetBody("at once");
            // The held answer keeps its session, so its cookie must come with it.
            context.KeepSession();
            response.AwaitBeforeComplete(
                [this] {
                    ++polls_;
                    if (readyFails_)
                        throw std::runtime_error("cannot tell");
                    return workDone_.load();
                },
                within_);
            response.CompleteAfterUnlock([this](HttpResponse& completed) {
                if (completionFails_)
                    throw std::runtime_error("cannot render");
                completed.SetBody(std::string(workDone_ ? "done" : "not done") + (polls_ > 0 ? ", polled" : ""));
            });
        };
    }

    // Declared before the server, which may still poll them until it stops.
    std::atomic<bool> workDone_{false};
    std::atomic<int> polls_{0};
    std::atomic<bool> readyFails_{false};
    std::atomic<bool> completionFails_{false};
    std::chrono::milliseconds within_{60'000};
    StubServer server_;
};

TEST_F(AwaitedAnswerTest, TheAnswerComesAfterTheWorkAndHoldsNoThreadMeanwhile)
{
    server_.options.threads = 1;
    server_.Start();
    TestConnection held = server_.Connect();
    held.WriteRaw(kHeldRequest);
    ASSERT_TRUE(Eventually([&] { return polls_ > 0; }));

    TestConnection other = server_.Connect();
    EXPECT_EQ(other.Request("GET", "/other").body, "at once");
    workDone_ = true;
    const TestResponse answer = held.ReadResponse();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "done, polled");
    EXPECT_EQ(answer.SessionId().size(), 32u);
    // The connection goes on as before.
    EXPECT_EQ(held.Request("GET", "/after").body, "at once");
}

TEST_F(AwaitedAnswerTest, AWaitThatEndsWithoutTheWorkStillAnswers)
{
    within_ = 50ms;
    const struct {
        const char* name;
        bool readyFails;
        bool completionFails;
        int status;
        const char* body;
    } cases[] = {
        {"the time passes", false, false, 200, "not done, polled"},
        {"the readiness check fails", true, false, 200, "not done, polled"},
        {"the completion fails", false, true, 500, "500 Internal Server Error\n"},
    };
    server_.Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        polls_ = 0;
        readyFails_ = c.readyFails;
        completionFails_ = c.completionFails;
        TestConnection connection = server_.Connect();
        const TestResponse answer = connection.Request("GET", "/held");
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(answer.SessionId().size(), 32u);
        EXPECT_GT(polls_, 0);
    }
}

TEST_F(AwaitedAnswerTest, StoppingTheServerWhileAnAnswerWaitsEndsCleanly)
{
    server_.Start();
    TestConnection held = server_.Connect();
    held.WriteRaw(kHeldRequest);
    ASSERT_TRUE(Eventually([&] { return polls_ > 0; }));
    server_.server->Stop();
    server_.server.reset();
    EXPECT_TRUE(held.ClosedByServer(5s));
}

}  // namespace
}  // namespace zelmora::http
