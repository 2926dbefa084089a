/*
 * Keeps the score of one run for any item of a test. Reset clears the earned points and stores the
 * maximum that the derived class's Prepare returns; Evaluate then takes the points from
 * ComputeResult and derives percent and mark. Reset has to come first, because percent and result
 * class are measured against Max.
 */
#include "model/TestObject.h"

#include "model/MarkProfile.h"

#include <cstdint>
#include <limits>

namespace zelmora {

void TTestObject::Reset()
{
    // Percent and Mark are not cleared in this method; Evaluate sets them anew.
    Answered = false;
    Current = 0;
    Max = Prepare();
}

void TTestObject::Evaluate()
{
    const TItemResult result = ComputeResult();
    Current = result.Current;
    Answered = result.Answered;
    // The order matters: the percent needs the new Current, and the mark needs the new Percent.
    Percent = RoundedPercent(Current, Max);
    Mark = MarkProfile ? MarkProfile->GetMark(Percent) : std::string();
}

int TTestObject::ResultClass() const
{
    // Tested before the zero case, so an item with nothing to earn (0 of 0) is good, not bad.
    if (Current == Max)
        return kResultGood;
    return Current == 0 ? kResultBad : kResultMiddle;
}

int RoundedPercent(int current, int max)
{
    if (max == 0)
        return 0;
    // In 64 bits neither the product with 100 nor the negation below can overflow.
    std::int64_t numerator = static_cast<std::int64_t>(current) * 100;
    std::int64_t denominator = max;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Floor division, so the remainder lies in 0 .. denominator-1 whatever the sign.
    std::int64_t quotient = numerator / denominator;
    // For -1 of 8, -100 / 8 gives -12 with remainder -4, which becomes -13 with remainder 4.
    std::int64_t remainder = numerator % denominator;
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    // Doubling the remainder compares it with one half without fractions. 1 of 8 is 12.5 and stays
    // at the even 12; 3 of 8 is 37.5 and goes up to 38; -1 of 8 goes from -13 up to -12.
    const std::int64_t twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        quotient += 1;
    // A large rating over a small maximum can exceed int, so the result is held to its limits
    // before the cast.
    constexpr std::int64_t kLow = std::numeric_limits<int>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<int>::max();
    return static_cast<int>(quotient < kLow ? kLow : quotient > kHigh ? kHigh : quotient);
}

}  // namespace zelmora
