#include "server/http/PreparationQueue.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace zelmora::http {
namespace {

using namespace std::chrono_literals;
using zelmora::testing::Eventually;

PreparationOptions Options(unsigned threads, std::chrono::milliseconds bound, std::chrono::microseconds estimate)
{
    PreparationOptions options;
    options.threads = threads;
    options.bound = bound;
    options.firstEstimate = estimate;
    options.lowerPriority = 0;
    return options;
}

// A piece that sleeps `wall` (taking no processor meanwhile) and then counts itself done.
PreparationQueue::Work SleepingPiece(std::atomic<int>& done, std::chrono::milliseconds wall)
{
    return [&done, wall](std::optional<std::chrono::seconds>) {
        std::this_thread::sleep_for(wall);
        ++done;
    };
}

// Work that holds its thread until the test lets every piece go.
class HeldWork {
public:
    PreparationQueue::Work Piece(int number)
    {
        return [this, number](std::optional<std::chrono::seconds>) {
            ++started_;
            gate_.wait();
            const std::lock_guard lock(mutex_);
            done_.push_back(number);
        };
    }
    void LetGo() { letGo_.set_value(); }
    int Started() const { return started_; }
    std::vector<int> Done()
    {
        const std::lock_guard lock(mutex_);
        return done_;
    }

private:
    std::promise<void> letGo_;
    std::shared_future<void> gate_ = letGo_.get_future().share();
    std::atomic<int> started_{0};
    std::mutex mutex_;
    std::vector<int> done_;
};

// While the threads are held up, work is taken as long as it would be done within the bound by
// the estimate: each thread's piece, then the pieces ahead, a thread's share each.
TEST(PreparationQueueTest, TakesWorkOnlyWhileItWouldBeDoneWithinTheBound)
{
    struct Case {
        const char* name;
        unsigned threads;
        std::chrono::milliseconds bound;
        std::chrono::microseconds estimate;
        int taken;
    };
    const Case cases[] = {
        {"one thread, three pieces' time", 1, 3000ms, 1s, 3},
        {"two threads, three pieces' time", 2, 3000ms, 1s, 5},
        {"a bound shorter than one piece", 1, 500ms, 1s, 0},
        {"four threads, ten pieces' time", 4, 10'000ms, 1s, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldWork work;
        PreparationQueue queue(Options(c.threads, c.bound, c.estimate));
        queue.Start();
        int taken = 0;
        while (taken < 100 && !queue.Submit(work.Piece(taken)))
            ++taken;
        EXPECT_EQ(taken, c.taken);
        work.LetGo();
        ASSERT_TRUE(Eventually([&] { return static_cast<int>(work.Done().size()) == taken; }));
    }
}

TEST(PreparationQueueTest, ServesFirstComeFirstServed)
{
    HeldWork work;
    PreparationQueue queue(Options(1, 100'000ms, 1ms));
    queue.Start();
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) {
        ASSERT_FALSE(queue.Submit(work.Piece(i)));
        expected.push_back(i);
    }
    ASSERT_TRUE(Eventually([&] { return work.Started() == 1; }));
    work.LetGo();
    ASSERT_TRUE(Eventually([&] { return work.Done().size() == expected.size(); }));
    EXPECT_EQ(work.Done(), expected);
}

// Those refused come back when the queue as it is has half the bound left, one piece's time after
// the other, in the order they were refused; once the queue has room again, nobody is refused.
TEST(PreparationQueueTest, TellsThoseRefusedToComeBackOneAfterAnotherAtTheQueuesPace)
{
    HeldWork work;
    // One thread, a second per piece, room for three pieces.
    PreparationQueue queue(Options(1, 3000ms, 1s));
    queue.Start();
    const auto now = PreparationQueue::Clock::now();
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(queue.Submit(work.Piece(i), now));
    // The fourth would be done in 4 s, 2.5 s before there is room for him at half the bound.
    std::vector<long long> retries;
    for (int i = 3; i < 7; ++i) {
        const std::optional<std::chrono::seconds> retry = queue.Submit(work.Piece(i), now);
        ASSERT_TRUE(retry);
        retries.push_back(retry->count());
    }
    EXPECT_EQ(retries, (std::vector<long long>{3, 4, 5, 6}));
    work.LetGo();
    ASSERT_TRUE(Eventually([&] { return work.Done().size() == 3; }));
    EXPECT_FALSE(queue.Submit(work.Piece(7)));
}

// A piece whose turn comes after it has waited past the bound (the pace fell after it was taken)
// is not done: it is told to come back, and the next piece's turn comes.
TEST(PreparationQueueTest, APieceThatWaitedPastTheBoundIsToldToComeBackInsteadOfDone)
{
    HeldWork work;
    PreparationQueue queue(Options(1, 1000ms, 1ms));
    queue.Start();
    ASSERT_FALSE(queue.Submit(work.Piece(0)));
    ASSERT_TRUE(Eventually([&] { return work.Started() == 1; }));
    std::promise<std::optional<std::chrono::seconds>> told;
    // Taken as if it came two seconds ago: by its turn it has waited longer than the bound.
    ASSERT_FALSE(queue.Submit([&told](std::optional<std::chrono::seconds> tooLate) { told.set_value(tooLate); },
                              PreparationQueue::Clock::now() - 2s));
    ASSERT_FALSE(queue.Submit(work.Piece(2)));
    work.LetGo();
    const std::optional<std::chrono::seconds> tooLate = told.get_future().get();
    ASSERT_TRUE(tooLate);
    EXPECT_GE(tooLate->count(), 1);
    ASSERT_TRUE(Eventually([&] { return work.Done().size() == 2; }));
    EXPECT_EQ(work.Done(), (std::vector<int>{0, 2}));
}

// The estimates follow the time pieces take: a guess far too long at start does not keep refusing.
TEST(PreparationQueueTest, TheEstimateFollowsTheTimeThePiecesTake)
{
    PreparationQueue queue(Options(1, 10'000ms, 5s));
    queue.Start();
    std::atomic<int> done{0};
    for (int i = 0; i < 30; ++i) {
        ASSERT_FALSE(queue.Submit(SleepingPiece(done, 2ms)));
        ASSERT_TRUE(Eventually([&] { return done == i + 1; }));
    }
    EXPECT_LT(queue.Estimate(), 1s);
    EXPECT_GE(queue.Estimate(), 2ms);
    // Pieces that sleep take the wall's time, not the processor's.
    EXPECT_LT(queue.ProcessorEstimate(), queue.Estimate());
}

// Pieces that take longer on the wall than on the processor (they wait for processors that the
// pages of those already in take first) fill the queue by the wall's pace, but those refused come
// back by the processor's: were the queue to go at that pace, it would run dry before they came,
// and the processors would stand idle with logins waiting outside.
TEST(PreparationQueueTest, ThoseRefusedComeBackByThePaceTheQueueKeepsOnTheProcessor)
{
    PreparationQueue queue(Options(1, 2000ms, 25ms));
    queue.Start();
    std::atomic<int> done{0};
    for (int i = 0; i < 24; ++i)
        ASSERT_FALSE(queue.Submit(SleepingPiece(done, 25ms)));
    ASSERT_TRUE(Eventually([&] { return done == 24; }));
    ASSERT_GE(queue.Estimate(), 20ms);
    ASSERT_LT(queue.ProcessorEstimate(), 5ms);

    HeldWork work;
    const auto now = PreparationQueue::Clock::now();
    int taken = 0;
    std::optional<std::chrono::seconds> retry;
    while (!(retry = queue.Submit(work.Piece(taken), now)))
        ++taken;
    // By the wall, the queue has its bound's two seconds to go; on the processor, a tenth of one.
    EXPECT_GT(taken, 40);
    EXPECT_EQ(retry->count(), 1);
    work.LetGo();
}

TEST(PreparationQueueTest, StopLetsTheRunningPieceEndAndDropsTheWaiting)
{
    HeldWork work;
    PreparationQueue queue(Options(1, 100'000ms, 1ms));
    queue.Start();
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE(queue.Submit(work.Piece(i)));
    ASSERT_TRUE(Eventually([&] { return work.Started() == 1; }));
    auto stopped = std::async(std::launch::async, [&queue] { queue.Stop(); });
    EXPECT_EQ(stopped.wait_for(50ms), std::future_status::timeout) << "Stop did not wait for the running piece";
    work.LetGo();
    stopped.get();
    EXPECT_EQ(work.Done(), std::vector<int>{0});
    EXPECT_EQ(queue.Waiting(), 0u);
}

}  // namespace
}  // namespace zelmora::http
