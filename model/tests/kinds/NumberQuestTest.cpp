/*
 * Checks number answers from the right text to the score. SetRight turns the text into a low and a
 * high bound, a single number giving two equal ones, and ComputeResult tests each given value
 * against the bounds of its answer. A value that cannot be read as a number counts as missing
 * rather than wrong, which affects the whole question.
 */
#include "model/kinds/number/NumberAnswer.h"
#include "model/tests/ModelFixtures.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(NumberQuest, RightTextIsOneNumberOrARangeWithEitherSeparator)
{
    struct Case {
        const char* right;
        double low, high;
    };
    // "1...2" splits at the first two dots into "1" and ".2"; as 1 is above 0.2, the bounds are
    // swapped to 0.2 and 1. Comma and dot both work as decimal separator, even within one range.
    const Case cases[] = {
        {"5", 5, 5},         {"1..2", 1, 2},         {"1,5..2.5", 1.5, 2.5}, {"-3..-1", -3, -1},
        {" 1 .. 2 ", 1, 2},  {"0,25", 0.25, 0.25},   {"1...2", 0.2, 1},      {"1e2..1E3", 100, 1000},
        // A range typed high to low means the same numbers.
        {"3..1", 1, 3},      {"-1..-3", -3, -1},
    };
    for (const Case& c : cases) {
        TNumberAnswer answer;
        answer.SetRight(c.right);
        // The typed text is kept as it was, even when the bounds are swapped.
        EXPECT_EQ(answer.Right, c.right);
        EXPECT_DOUBLE_EQ(answer.Low, c.low) << c.right;
        EXPECT_DOUBLE_EQ(answer.High, c.high) << c.right;
    }
}

TEST(NumberQuest, MalformedRightTextIsRefused)
{
    // Half-open ranges and texts with something left over after the number are refused. "0x10" and
    // "inf" are listed because the C library's strtod would accept them.
    for (const char* right : {"", "x", "1..", "..2", "1..x", "1.2.3", "1 2", "0x10", "inf"}) {
        TNumberAnswer answer;
        answer.SetRight("7");
        try {
            answer.SetRight(right);
            ADD_FAILURE() << right;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(),
                         "Ошибка в сиснтаксисе. Правильный ответ должен быть задан в виде:\r\nчисло1..число2");
        }
        // A refused text must leave both bounds as the earlier "7" set them.
        EXPECT_EQ(answer.Low, 7);
        EXPECT_EQ(answer.High, 7);
    }
}

TEST(NumberQuest, GivenNumbersInsideTheRangeScore)
{
    struct Case {
        const char* right;
        const char* given;
        int current;
        bool answered;
    };
    // Both ends belong to the range: 1 and 2 score for "1..2", while 0.99 and 2.01 do not. The
    // latter still count as answered, unlike "5 штук", where the number is followed by other text.
    const Case cases[] = {
        {"5", "5", 4, true},        {"5", "5.0", 4, true},     {"5", "5,0", 4, true},
        {"3..1", "2", 4, true},     {"3..1", "3,5", 0, true},  {"-1..-3", "-2.5", 4, true},
        {"5", "4.999", 0, true},    {"5", " 5 ", 4, true},     {"1..2", "1", 4, true},
        {"1..2", "2", 4, true},     {"1..2", "1,5", 4, true},  {"1..2", "2.01", 0, true},
        {"1..2", "0.99", 0, true},  {"2..1", "1.5", 4, true},  {"5", "", 0, false},
        {"5", "пять", 0, false},    {"5", "5 штук", 0, false},
    };
    for (const Case& c : cases) {
        auto question = testing::MakeQuestion(kNumberKind, {{4, c.right}});
        testing::GiveValues(*question, {c.given});
        const TItemResult result = question->ComputeResult();
        EXPECT_EQ(result.Current, c.current) << c.right << " ~ " << c.given;
        EXPECT_EQ(result.Answered, c.answered) << c.right << " ~ " << c.given;
    }
}

TEST(NumberQuest, OneUnreadableValueLeavesTheQuestionOpen)
{
    auto question = testing::MakeQuestion(kNumberKind, {{1, "1"}, {2, "2"}, {3, "3"}});
    // The first two values are right and would earn 3, but the unreadable third brings the result
    // to 0 and leaves the question open.
    testing::GiveValues(*question, {"1", "2", "x"});
    EXPECT_EQ(question->ComputeResult().Current, 0);
    EXPECT_FALSE(question->ComputeResult().Answered);
    // "0" is readable but wrong, so only its own rating is lost: 1 + 3 = 4 out of 6.
    testing::GiveValues(*question, {"1", "0", "3"});
    EXPECT_EQ(question->ComputeResult().Current, 4);
    EXPECT_EQ(question->MaxRating(), 6);
}

}  // namespace
}  // namespace zelmora
