/*
 * Checks the scoring of the two kinds where answers are ticked: one scores a single answer, the
 * other adds up the ticked ones. Each given list has one value per answer, and only the exact text
 * "1" means ticked.
 */
#include "model/tests/ModelFixtures.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

using testing::MakeQuestion;

TEST(RadioQuest, LastChosenAnswerScores)
{
    // With the first and third ticked, the result is the third's -1, not the sum 2 - 1 = 1.
    testing::ExpectScores([] { return MakeQuestion(kSingleKind, {{2}, {3}, {-1}}); },
                          {
                              {"none chosen", {"", "", ""}, 0, false},
                              {"one chosen", {"", "1", ""}, 3, true},
                              {"two chosen, the later wins", {"1", "", "1"}, -1, true},
                              {"only exactly 1 chooses", {"1 ", "yes", "on"}, 0, false},
                          });
}

TEST(RadioQuest, MaxIsTheBestAnswer)
{
    EXPECT_EQ(MakeQuestion(kSingleKind, {{2}, {5}, {1}})->MaxRating(), 5);
    EXPECT_EQ(MakeQuestion(kSingleKind, {})->MaxRating(), 0);
    // The best of negative ratings stays negative; 0 is the maximum only when there are no
    // answers.
    EXPECT_EQ(MakeQuestion(kSingleKind, {{-3}, {-1}})->MaxRating(), -1);
}

TEST(CheckQuest, ChosenAnswersAddUpUnlessOneIsWorthNothing)
{
    // Ticking the first three gives 2 + 3 - 2 = 3. The answer rated 0 is a veto: with it, even 2 +
    // 3 comes to 0, yet the question counts as answered.
    testing::ExpectScores([] { return MakeQuestion(kCheckKind, {{2}, {3}, {-2}, {0}}); },
                          {
                              {"none chosen", {"", "", "", ""}, 0, false},
                              {"two right", {"1", "1", "", ""}, 5, true},
                              {"a negative one subtracts", {"1", "1", "1", ""}, 3, true},
                              {"a worthless one spoils all", {"1", "1", "", "1"}, 0, true},
                              {"only the worthless one", {"", "", "", "1"}, 0, true},
                          });
    // The maximum adds up all ratings: 2 + 3 - 2 + 0 = 3.
    EXPECT_EQ(MakeQuestion(kCheckKind, {{2}, {3}, {-2}, {0}})->MaxRating(), 3);
}

}  // namespace
}  // namespace zelmora
