/*
 * Checks the arithmetic of a test object: points to percent, points to result class, and percent
 * to mark. FixedItem stands in for a real item, handing out the maximum and the result that a test
 * gave it. A test sets max, calls Reset() to bring it into Max, then sets result and calls
 * Evaluate().
 */
#include "model/MarkProfile.h"
#include "model/TestObject.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelmora {
namespace {

TEST(TestObject, PercentRoundsHalfToEvenForEverySign)
{
    struct Case {
        int current, max, percent;
    };
    // An exact half goes to the even neighbour: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives
    // 38. A maximum of 0 gives 0 whatever the points, and a percentage beyond the range of int
    // stops at its limit.
    const Case cases[] = {
        {1, 8, 12},    {3, 8, 38},     {5, 8, 62},    {0, 0, 0},      {5, 0, 0},    {-4, 0, 0},
        {-1, 8, -12},  {-3, 8, -38},   {-5, 8, -62},  {1, 3, 33},     {2, 3, 67},   {-2, 3, -67},
        {-1, 3, -33},  {1, -8, -12},   {-3, -8, 38},  {7, 7, 100},    {1, 200, 0},  {3, 200, 2},
        {-1, 200, 0},  {-3, 200, -2},  {10, 3, 333},  {0, 5, 0},
        {std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max()},
        {std::numeric_limits<int>::min(), 1, std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundedPercent(c.current, c.max), c.percent) << c.current << "/" << c.max;
}

// An item whose result is set by the test.
class FixedItem : public TTestObject {
public:
    TItemResult result;
    int max = 0;
    TItemResult ComputeResult() override { return result; }
    int Prepare() override { return max; }
};

TEST(TestObject, ResultClassByPointsEarned)
{
    struct Case {
        int current, max, resultClass;
    };
    // Full points give 0, no points 2 and anything else 1, even below zero or above the maximum.
    // Equality with the maximum counts first, so 0 of 0 is class 0.
    const Case cases[] = {{0, 0, 0}, {5, 5, 0}, {0, 5, 2}, {3, 5, 1}, {-1, 5, 1}, {6, 5, 1}, {-2, -2, 0}};
    for (const Case& c : cases) {
        FixedItem item;
        item.max = c.max;
        item.Reset();
        item.result = {c.current, true};
        item.Evaluate();
        EXPECT_EQ(item.ResultClass(), c.resultClass) << c.current << "/" << c.max;
    }
}

TEST(TestObject, ResetAndEvaluate)
{
    TMarkProfile profile;
    profile.DefaultMark = "неуд";
    profile.Elements.Add(50, "зачёт");
    FixedItem item;
    item.max = 8;
    item.Answered = true;
    item.Current = 4;
    item.Reset();
    EXPECT_EQ(item.Max, 8);
    EXPECT_EQ(item.Current, 0);
    EXPECT_FALSE(item.Answered);

    item.result = {3, true};
    item.Evaluate();
    EXPECT_EQ(item.Current, 3);
    EXPECT_TRUE(item.Answered);
    EXPECT_EQ(item.Percent, 38);
    EXPECT_EQ(item.Mark, "");

    // The threshold is inclusive: 3 of 8 is 38 percent, below 50, and takes the default mark,
    // while 4 of 8 is exactly 50 and earns the element's mark.
    item.MarkProfile = &profile;
    item.Evaluate();
    EXPECT_EQ(item.Mark, "неуд");
    item.result = {4, true};
    item.Evaluate();
    EXPECT_EQ(item.Mark, "зачёт");
}

}  // namespace
}  // namespace zelmora
