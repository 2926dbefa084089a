#include "server/http/tests/FakeWork.h"
#include "server/http/tests/StubServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace zelmora::http {
namespace {

using namespace std::chrono_literals;
using testing::FakeWork;
using testing::StubServer;
using testing::TestConnection;
using testing::TestResponse;
using zelmora::testing::Eventually;

constexpr std::string_view kHeldRequest = "GET /held HTTP/1.1\r\nHost: x\r\n\r\n";
// Longer than any test runs: an answer that comes was released by its work, not by its time.
constexpr std::chrono::milliseconds kNever = 24h;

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
                    ++checks_;
                    if (readyFails_)
                        throw std::runtime_error("cannot tell");
                    const bool done = work_.Done();
                    // The work ends between the answer's first look and its asking to be woken.
                    if (finishesAfterFirstLook_)
                        work_.Finish();
                    return done;
                },
                within_, work_.Waker());
            if (secondWait_)
                response.AwaitBeforeComplete([this] { return second_.Done(); }, secondWithin_);
            response.CompleteAfterUnlock([this](HttpResponse& completed) {
                if (completionFails_)
                    throw std::runtime_error("cannot render");
                completed.SetBody(std::string(work_.Done() ? "done" : "not done") +
                                  (secondWait_ ? (second_.Done() ? ", second done" : ", second not done") : ""));
            });
        };
    }

    // Declared before the server, whose wake-ups they keep.
    FakeWork work_;
    FakeWork second_;
    std::atomic<int> checks_{0};
    std::atomic<bool> readyFails_{false};
    std::atomic<bool> completionFails_{false};
    std::atomic<bool> finishesAfterFirstLook_{false};
    std::atomic<bool> secondWait_{false};
    std::chrono::milliseconds within_ = kNever;
    std::chrono::milliseconds secondWithin_ = kNever;
    StubServer server_;
};

TEST_F(AwaitedAnswerTest, TheWorkWakesTheAnswerWhichHoldsNoThreadAndIsNeverLookedAtOnATimer)
{
    server_.options.threads = 1;
    server_.Start();
    TestConnection held = server_.Connect();
    held.WriteRaw(kHeldRequest);
    ASSERT_TRUE(Eventually([&] { return work_.WakeUpsGiven() == 1; }));

    TestConnection other = server_.Connect();
    EXPECT_EQ(other.Request("GET", "/other").body, "at once");
    work_.Finish();
    const TestResponse answer = held.ReadResponse();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "done");
    EXPECT_EQ(answer.SessionId().size(), 32u);
    // Looked at when it was held and when it was woken, and never in between.
    EXPECT_EQ(checks_, 2);
    // The connection goes on as before, and a late wake-up of the answer gone changes nothing.
    work_.WakeAllAgain();
    EXPECT_EQ(held.Request("GET", "/after").body, "at once");
    EXPECT_EQ(checks_, 2);
}

TEST_F(AwaitedAnswerTest, WorkDoneBeforeTheAnswerAsksToBeWokenStillWakesIt)
{
    finishesAfterFirstLook_ = true;
    server_.Start();
    TestConnection connection = server_.Connect();
    EXPECT_EQ(connection.Request("GET", "/held").body, "done");
    EXPECT_EQ(work_.WakeUpsGiven(), 1u);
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
        {"the time passes", false, false, 200, "not done"},
        {"the readiness check fails", true, false, 200, "not done"},
        {"the completion fails", false, true, 500, testing::kServerFailure},
    };
    server_.Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        checks_ = 0;
        readyFails_ = c.readyFails;
        completionFails_ = c.completionFails;
        TestConnection connection = server_.Connect();
        const TestResponse answer = connection.Request("GET", "/held");
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(answer.SessionId().size(), 32u);
        EXPECT_GT(checks_, 0);
    }
}

TEST_F(AwaitedAnswerTest, AnAnswerOfTwoWaitsGoesOnlyWhenEachIsDoneOrOutOfItsOwnTime)
{
    secondWait_ = true;
    secondWithin_ = 50ms;
    server_.Start();
    TestConnection held = server_.Connect();
    held.WriteRaw(kHeldRequest);
    // The second wait has no wake-up: at its deadline, the answer is looked at again and that wait
    // is over, while the first still holds the answer until its work wakes it.
    ASSERT_TRUE(Eventually([&] { return checks_ == 2; }));
    work_.Finish();
    EXPECT_EQ(held.ReadResponse().body, "done, second not done");
    EXPECT_EQ(checks_, 3);
}

TEST_F(AwaitedAnswerTest, AWakeUpAfterItsConnectionOrItsServerIsGoneDoesNothing)
{
    server_.Start();
    {
        TestConnection left = server_.Connect();
        left.WriteRaw(kHeldRequest);
        ASSERT_TRUE(Eventually([&] { return work_.WakeUpsGiven() == 1; }));
    }
    work_.WakeAllAgain();
    TestConnection held = server_.Connect();
    held.WriteRaw(kHeldRequest);
    ASSERT_TRUE(Eventually([&] { return work_.WakeUpsGiven() == 2; }));
    TestConnection other = server_.Connect();
    EXPECT_EQ(other.Request("GET", "/other").body, "at once");

    server_.server->Stop();
    server_.server.reset();
    EXPECT_TRUE(held.ClosedByServer(5s));
    work_.Finish();
    work_.WakeAllAgain();
}

}  // namespace
}  // namespace zelmora::http
