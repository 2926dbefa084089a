#include "platform/Clock.h"
#include "platform/Random.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace zelmora {
namespace {

TEST(Random, SeedRepeatsDrawsAndStaysInRange)
{
    auto draw = [] {
        std::vector<std::uint32_t> values;
        for (int i = 0; i < 50; ++i)
            values.push_back(Random::Instance().Below(36));
        return values;
    };
    testing::SeedRandom(7);
    const auto first = draw();
    testing::SeedRandom(7);
    EXPECT_EQ(draw(), first);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](auto v) { return v < 36; }));
    EXPECT_GT(std::set(first.begin(), first.end()).size(), 10u);
}

// A run's draws follow from its seed alone: an engine put to rest between draws, as a running test's
// is between requests, draws what one that never rested draws, and what runs journalled by
// earlier servers drew. Bounds near the top make the draw take more than one number at times.
TEST(Random, AnEngineAtRestDrawsOnAsIfItHadNeverRested)
{
    const std::vector<std::uint32_t> bounds = {2, 36, 1000, 0xF0000001u, 0xFFFFFFFFu, 7, 0x80000001u};
    std::mt19937_64 reference(12345);
    Random resting(12345);
    for (int i = 0; i < 400; ++i) {
        const std::uint32_t bound = bounds[static_cast<std::size_t>(i) % bounds.size()];
        const std::uint32_t expected = std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(reference);
        ASSERT_EQ(resting.Below(bound), expected) << "draw " << i;
        if (i % 3 != 1)
            resting.Rest();
    }
    resting.Seed(99);
    reference.seed(99);
    resting.Rest();
    EXPECT_EQ(resting.Below(1000), std::uniform_int_distribution<std::uint32_t>(0, 999)(reference));
}

TEST(Clock, FixedClockAdvancesOnlyByHand)
{
    {
        testing::ScopedFixedClock fixed({2026, 3, 9, 23, 59, 58});
        Clock::Instance().Advance(std::chrono::seconds(3));
        EXPECT_EQ(FormatStoredTime(Clock::Instance().Now()), "2026-03-10 00:00:01");
        const LocalDateTime local = ToLocal(Clock::Instance().Now());
        EXPECT_EQ(local.day, 10);
        EXPECT_EQ(local.second, 1);
    }
    EXPECT_GT(Clock::Instance().Now(), FromLocal({2026, 1, 1, 0, 0, 0}));
}

TEST(Clock, MonotonicReadingsStandStillWhileFixedAndMoveWithAdvance)
{
    testing::ScopedFixedClock fixed({2026, 3, 9, 12, 0, 0});
    const SteadyPoint start = Clock::Instance().Monotonic();
    EXPECT_EQ(Clock::Instance().Monotonic(), start);
    Clock::Instance().Advance(std::chrono::seconds(90));
    EXPECT_EQ(Clock::Instance().Monotonic() - start, std::chrono::seconds(90));
    // Setting the time of day is no time spent.
    Clock::Instance().Fix(FromLocal({2030, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Clock::Instance().Monotonic() - start, std::chrono::seconds(90));
}

}  // namespace
}  // namespace zelmora
