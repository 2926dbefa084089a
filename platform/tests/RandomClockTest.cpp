#include "platform/Clock.h"
#include "platform/Random.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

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
