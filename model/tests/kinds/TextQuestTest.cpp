/*
 * Checks that a text question scores each matching answer separately, but only once every field
 * holds something other than white space.
 */
#include "model/tests/ModelFixtures.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(TextQuest, EveryAnswerMustBeFilledAndEachMatchScores)
{
    // The second right text starts with a star, so "Большая Нева" matches by its ending. A wrong
    // "Волга" loses only that answer's 3.
    auto make = [] { return testing::MakeQuestion(kTextKind, {{2, "Москва"}, {3, "\\*нева"}}); };
    testing::ExpectScores(make, {
                                    {"both match", {" москва ", "Большая Нева"}, 5, true},
                                    {"one matches", {"Москва", "Волга"}, 2, true},
                                    {"none match", {"Тверь", "Волга"}, 0, true},
                                    {"one left empty", {"Москва", "  "}, 0, false},
                                    {"first left empty", {"", "Нева"}, 0, false},
                                });
    EXPECT_EQ(make()->MaxRating(), 5);
}

}  // namespace
}  // namespace zelmora
