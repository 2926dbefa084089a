#include "model/tests/ModelFixtures.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(TextQuest, EveryAnswerMustBeFilledAndEachMatchScores)
{
    struct Case {
        const char* name;
        std::vector<std::string> given;
        int current;
        bool answered;
    };
    const Case cases[] = {
        {"both match", {" москва ", "Большая Нева"}, 5, true},
        {"one matches", {"Москва", "Волга"}, 2, true},
        {"none match", {"Тверь", "Волга"}, 0, true},
        {"one left empty", {"Москва", "  "}, 0, false},
        {"first left empty", {"", "Нева"}, 0, false},
    };
    for (const Case& c : cases) {
        auto question = testing::MakeQuestion(kTextKind, {{2, "Москва"}, {3, "\\*нева"}});
        testing::GiveValues(*question, c.given);
        const TItemResult result = question->ComputeResult();
        EXPECT_EQ(result.Current, c.current) << c.name;
        EXPECT_EQ(result.Answered, c.answered) << c.name;
    }
    EXPECT_EQ(testing::MakeQuestion(kTextKind, {{2, "a"}, {3, "b"}})->MaxRating(), 5);
}

}  // namespace
}  // namespace zelmora
