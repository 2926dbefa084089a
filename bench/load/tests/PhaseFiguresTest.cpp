/*
 * Checks the figures drawn from a load phase: ranked latencies, the steady part, the late part and
 * the wave of logins. Each test walks a table of small made-up timings whose results can be worked
 * out by hand. Times are in seconds from a common start, while raw latencies are in microseconds
 * and their summary in milliseconds. Values reached by division are compared with a tolerance for
 * rounding.
 */
#include "PhaseFigures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace zelmora::load {
namespace {

// 1..count milliseconds, in microseconds and shuffled: the summary must not lean on the order.
std::vector<double> Milliseconds(int count)
{
    std::vector<double> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), 1.0);
    for (double& value : values)
        value *= 1000;
    // The fixed seed gives the same order on every run, so a failure can be repeated.
    std::shuffle(values.begin(), values.end(), std::mt19937(7));
    return values;
}

TEST(LatencySummaryTest, GivesTheRankedValuesInMilliseconds)
{
    struct Case {
        const char* name;
        std::vector<double> micros;
        LatencySummary expected;
    };
    // The percentiles are values from the list, not blends: the median of 1 to 100 is 50, not
    // 50.5. One slow value in twenty shows only in the maximum, so the rank for 99 percent, 19.8,
    // must not be rounded up to the twentieth. No values give zeros.
    const Case cases[] = {
        {"none", {}, {0, 0, 0, 0, 0}},
        {"one", {2500}, {1, 2.5, 2.5, 2.5, 2.5}},
        {"a hundred", Milliseconds(100), {100, 50, 95, 99, 100}},
        {"a thousand", Milliseconds(1000), {1000, 500, 950, 990, 1000}},
        {"twenty with one slow", {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000,
                                  1000, 1000, 1000, 1000, 1000, 900'000},
         {20, 1, 1, 1, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LatencySummary summary = Summarise(c.micros);
        EXPECT_EQ(summary.count, c.expected.count);
        EXPECT_DOUBLE_EQ(summary.p50, c.expected.p50);
        EXPECT_DOUBLE_EQ(summary.p95, c.expected.p95);
        EXPECT_DOUBLE_EQ(summary.p99, c.expected.p99);
        EXPECT_DOUBLE_EQ(summary.max, c.expected.max);
        // Percentile gets the same unsorted list and answers in microseconds, hence the division.
        EXPECT_DOUBLE_EQ(Percentile(c.micros, 0.99) / 1000, c.expected.p99);
    }
}

// In the first case the last start is at 3 and the first leaving at 10, so the part lasts 7
// seconds. Only turns 2 and 5 lie wholly inside; turn 3 begins too early and turn 4 ends too late,
// which leaves 2 / 7 turns a second. A turn beginning exactly at the start counts. When the first
// leaving comes before the last start the part is empty, yet the moment of the last start is still
// given.
TEST(SteadyPartTest, SpansFromTheLastStartToTheFirstLeaving)
{
    struct Case {
        const char* name;
        std::vector<ExamineeTimes> examinees;
        std::vector<TurnTimes> turns;
        std::optional<double> allRunning;
        bool empty;
        std::vector<double> latency;
        double turnsPerSecond;
    };
    // Latencies tell the turns apart: turn i's is i + 1.
    const Case cases[] = {
        {"turns inside the part only",
         {{1.0, 10.0}, {2.0, 12.0}, {3.0, 11.0}},
         {{0.5, 1.5}, {3.0, 4.0}, {2.5, 3.5}, {9.5, 10.5}, {4.0, 9.0}},
         3.0, false, {2, 5}, 2 / 7.0},
        {"one who failed before his first page is left out",
         {{1.0, 9.0}, {std::nullopt, 0.2}, {2.0, 8.0}},
         {{2.0, 3.0}, {8.5, 8.7}},
         2.0, false, {1}, 1 / 6.0},
        {"the first left before the last started", {{1.0, 4.0}, {5.0, 9.0}}, {{6.0, 7.0}}, 5.0, true, {}, 0},
        {"nobody got running", {{std::nullopt, 0.1}, {std::nullopt, 0.3}}, {}, std::nullopt, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> latency;
        // The latencies run parallel to the turns, one for each index, so the two lists must have
        // the same length.
        for (std::size_t i = 0; i < c.turns.size(); ++i)
            latency.push_back(static_cast<double>(i + 1));
        const SteadyPart part = FindSteadyPart(c.examinees, c.turns, latency);
        EXPECT_EQ(part.allRunning, c.allRunning);
        EXPECT_EQ(part.Empty(), c.empty);
        EXPECT_EQ(part.latency, c.latency);
        EXPECT_DOUBLE_EQ(part.turnsPerSecond, c.turnsPerSecond);
    }
}

// Unlike the steady part, this one does not stop at the first leaving: in the first case someone
// leaves at 8, yet the turn from 7 to 9 counts and moves the end to 9. Three turns in 9 - 3 = 6
// seconds give the rate. Without such turns the end equals the start and the rate is 0.
TEST(LatePartTest, CountsTheTurnsBegunOnceEveryoneWasRunning)
{
    struct Case {
        const char* name;
        std::vector<ExamineeTimes> examinees;
        std::vector<TurnTimes> turns;
        std::size_t count;
        double from, to, turnsPerSecond;
    };
    const Case cases[] = {
        {"turns begun before the last start left out",
         {{1.0, 9.0}, {3.0, 8.0}},
         {{1.5, 3.5}, {3.0, 4.0}, {4.0, 5.0}, {7.0, 9.0}},
         3, 3.0, 9.0, 3 / 6.0},
        {"one who failed before his first page does not move the start",
         {{1.0, 6.0}, {std::nullopt, 20.0}},
         {{1.0, 2.0}, {2.0, 6.0}},
         2, 1.0, 6.0, 2 / 5.0},
        {"no turn after the last start", {{1.0, 2.0}, {4.0, 4.5}}, {{1.0, 2.0}}, 0, 4.0, 4.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LatePart part = FindLatePart(c.examinees, c.turns);
        EXPECT_EQ(part.turns, c.count);
        EXPECT_DOUBLE_EQ(part.from, c.from);
        EXPECT_DOUBLE_EQ(part.to, c.to);
        EXPECT_DOUBLE_EQ(part.turnsPerSecond, c.turnsPerSecond);
    }
}

// The start wave's rate runs from the first post to the last answer that let one in; one never let
// in counts neither there nor in the waits, but his busy answers count.
TEST(LoginWaveTest, RatesTheLoginsFromTheFirstPostToTheLastAnswer)
{
    struct Case {
        const char* name;
        std::vector<LoginTimes> logins;
        std::size_t count;
        double from, to, perSecond;
        std::vector<double> waitMicros;
        int busyAnswers, busyExaminees;
    };
    // In the second case the wave runs from 0.5 to 4.5, so three logins in 4 seconds give 3 / 4.
    // The slow one waited 4.5 - 1.0 seconds, or 3,500,000 microseconds; his two busy answers count
    // as two answers but one examinee.
    const Case cases[] = {
        {"none", {}, 0, 0, 0, 0, {}, 0, 0},
        {"three, one told twice to come back",
         {{0.5, 1.0, 0}, {1.0, 4.5, 2}, {2.0, 2.5, 0}},
         3, 0.5, 4.5, 3 / 4.0, {500'000, 3'500'000, 500'000}, 2, 1},
        {"one never let in",
         {{1.0, 2.0, 0}, {1.5, std::nullopt, 3}},
         1, 1.0, 2.0, 1.0, {1'000'000}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoginWave wave = FindLoginWave(c.logins);
        EXPECT_EQ(wave.logins, c.count);
        EXPECT_DOUBLE_EQ(wave.from, c.from);
        EXPECT_DOUBLE_EQ(wave.to, c.to);
        EXPECT_DOUBLE_EQ(wave.perSecond, c.perSecond);
        // The loop below indexes both lists, so a difference in length has to end the test here.
        ASSERT_EQ(wave.waitMicros.size(), c.waitMicros.size());
        for (std::size_t i = 0; i < c.waitMicros.size(); ++i)
            EXPECT_NEAR(wave.waitMicros[i], c.waitMicros[i], 1e-6);
        EXPECT_EQ(wave.busyAnswers, c.busyAnswers);
        EXPECT_EQ(wave.busyExaminees, c.busyExaminees);
    }
}

}  // namespace
}  // namespace zelmora::load
