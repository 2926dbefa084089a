/*
 * Checks the question whose answers are picked from a list of choices: how the list is built from
 * the right values and how the picks score. The choices are sorted on their own and so do not give
 * away which answer they belong to. Scoring compares each given value with the right value of the
 * answer at the same position.
 */
#include "model/tests/ModelFixtures.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(BoxQuest, ChoicesAreTheDistinctRightValuesSortedWithoutRegardToCase)
{
    auto question = testing::MakeQuestion(
        kBoxKind, {{1, "Париж"}, {1, "madrid"}, {1, " ПАРИЖ"}, {1, "Berlin"}, {1, "a<b"}, {1, "Мадрид"}});
    // Six answers give five choices: " ПАРИЖ" equals "Париж" once trimmed and compared without
    // case, and the first spelling stays. Latin values sort before Cyrillic ones, and "a<b" is
    // escaped because the choices are markup.
    const std::vector<std::string> expected = {
        "<value>", "a&lt;b",  "</value>", "<value>", "Berlin", "</value>", "<value>", "madrid",
        "</value>", "<value>", "Мадрид", "</value>", "<value>", "Париж",  "</value>",
    };
    EXPECT_EQ(question->GetInputContent(), expected);
    EXPECT_TRUE(question->GetInputAttributes().empty());
}

TEST(BoxQuest, ChoiceOrderDoesNotFollowTheAnswers)
{
    // Stored in reverse alphabetical order: the k-th choice must not be the k-th answer's value.
    auto question = testing::MakeQuestion(kBoxKind, {{1, "гамма"}, {1, "бета"}, {1, "альфа"}});
    EXPECT_EQ(question->GetInputContent(),
              (std::vector<std::string>{"<value>", "альфа", "</value>", "<value>", "бета", "</value>",
                                        "<value>", "гамма", "</value>"}));
}

TEST(BoxQuest, MatchesScoreWhenEqualWithoutRegardToCase)
{
    // Position matters: "Париж" given twice earns only the first answer's 2. A blank pick makes
    // the whole question unanswered with 0, although the other pick is right.
    testing::ExpectScores([] { return testing::MakeQuestion(kBoxKind, {{2, "Париж"}, {3, "Мадрид"}}); },
                          {
                              {"all right", {"ПАРИЖ", " мАДРИД "}, 5, true},
                              {"one right", {"Париж", "Париж"}, 2, true},
                              {"none right", {"Мадрид", "Париж"}, 0, true},
                              {"one left empty", {"Париж", " "}, 0, false},
                          });
}

}  // namespace
}  // namespace zelmora
