#include "server/RunClock.h"
#include "server/RunningTest.h"
#include "server/tests/RunFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

using namespace std::chrono_literals;

TEST(RunClock, APauseIsLeftOutOfEveryReadingAfterIt)
{
    TRunClock clock(false);
    const SteadyPoint start{std::chrono::hours(1)};
    clock.NotePause(start + 10s, start + 30s);
    clock.NotePause(start + 50s, start + 55s);
    struct Case {
        std::chrono::seconds reading;
        std::chrono::seconds charged;
    };
    for (const Case c : {Case{5s, 5s}, Case{10s, 10s}, Case{20s, 10s}, Case{30s, 10s}, Case{40s, 20s},
                         Case{52s, 30s}, Case{60s, 35s}}) {
        SCOPED_TRACE(c.reading.count());
        EXPECT_EQ(clock.At(start + c.reading) - clock.At(start), c.charged);
    }
}

// A server that does not run for a while (stopped, frozen) charges nobody for it, and a post that
// came before counts as of when it came.
class RunPauseTest : public testing::RunFixture {};

TEST_F(RunPauseTest, TheServersPauseIsNotChargedAndAPostCountsAsOfItsArrival)
{
    testing::ScopedFixedClock fixed(ToLocal(Clock::Instance().Now()));
    TRunClock clock(false);
    TServerModules modules = Modules();
    modules.RunClock = &clock;
    const int testId = AddStoredTest(Test("Столицы").Folder("capitals").TimeSeconds(60));
    TRunningTest run(userId_, modules);
    run.Start(testId);

    Clock::Instance().Advance(50s);
    const SteadyPoint posted = Clock::Instance().Monotonic();
    // The server stops for twenty seconds before it reads the post.
    clock.NotePause(posted, posted + 20s);
    Clock::Instance().Advance(20s);
    run.ApplyInput({{"ANSW/" + run.AnswerCode() + "/0", "0"}, {"CMD/NEXT", ""}}, posted);
    EXPECT_TRUE(run.IsRunning());
    EXPECT_EQ(run.Doc().PassTime, 50s);
    EXPECT_TRUE(run.Doc().Questions.Items(0).Answered);

    run.Tick();
    EXPECT_EQ(run.Doc().LeftTime, 10s) << "the pause is nobody's time";
    Clock::Instance().Advance(9s);
    run.ApplyInput({{"ANSW/" + run.AnswerCode() + "/1", "1"}, {"CMD/NEXT", ""}});
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(run.Doc().StopReason, "test-end");
    EXPECT_EQ(run.Doc().PassTime, 59s);
}

}  // namespace
}  // namespace zelmora
