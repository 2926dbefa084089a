/*
 * Covers how a question gathers answers, takes in posted values and is made ready for a run.
 * AddAnswer also extends the content when the layout is free, SetGivenValue finds the answer from
 * an index in text form, and Prepare clears earlier values, returns the points to be had and fills
 * Order. Shuffled orders are made repeatable by seeding the random engine just before Prepare.
 */
#include "model/tests/ModelFixtures.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelmora {
namespace {

std::vector<int> OrderOf(const TQuestion& question) { return {question.Order.begin(), question.Order.end()}; }

TEST(Question, FreeLayoutAnswersGetTheirSlot)
{
    auto fixed = testing::MakeQuestion(kTextKind, {});
    fixed->Content.AddText("<p>Текст</p>");
    fixed->AddAnswer();
    // The single item is the text: a fixed layout gets no slot, as its answers are placed by the
    // layout settings.
    EXPECT_EQ(fixed->Content.Count(), 1);

    auto free = testing::MakeQuestion(kTextKind, {});
    // AddAnswer looks at this flag when it is called, so it is set before the first answer.
    free->FreeLayout = true;
    free->Content.AddText("Столица ");
    free->AddAnswer();
    free->Content.AddText(" на ");
    free->AddAnswer();
    ASSERT_EQ(free->Content.Count(), 4);
    // A slot holds the index of its answer, so the content alternates text, answer 0, text, answer
    // 1.
    EXPECT_EQ(free->Content.Items(1), TQuestContentItem(TAnswLinkItm{0}));
    EXPECT_EQ(free->Content.Items(3), TQuestContentItem(TAnswLinkItm{1}));
}

TEST(Question, GivenValueGoesOnlyToAValidAnswerIndex)
{
    auto question = testing::MakeQuestion(kTextKind, {{1}, {1}});
    struct Case {
        const char* index;
        int answer;  // -1: ignored
    };
    // The index text is read strictly: a plus sign is accepted, a leading blank is not, and
    // numbers outside 0 to 1 are ignored without an error.
    const Case cases[] = {{"0", 0}, {"1", 1}, {"+1", 1}, {"2", -1}, {"-1", -1}, {" 1", -1}, {"x", -1}, {"", -1}};
    for (const Case& c : cases) {
        // Empties both answers first, so a value stored by the previous row cannot pass for this
        // one.
        testing::GiveValues(*question, {"", ""});
        question->SetGivenValue(c.index, "значение");
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(question->Answers.Items(i).Given, i == c.answer ? "значение" : "") << '"' << c.index << '"';
    }
}

TEST(Question, PrepareClearsGivenValuesAndDrawsTheOrder)
{
    auto question = testing::MakeQuestion(kCheckKind, {{1}, {2}, {3}, {4}, {5}, {6}});
    testing::GiveValues(*question, {"1", "1"});
    // The sum of the ratings: 1 + 2 + 3 + 4 + 5 + 6 = 21.
    EXPECT_EQ(question->Prepare(), 21);
    EXPECT_EQ(OrderOf(*question), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (const TAnswer& answer : question->Answers) {
        EXPECT_TRUE(answer.Given.empty());
        EXPECT_FALSE(answer.Used);
    }

    question->Shuffle = true;
    testing::SeedRandom(3);
    question->Prepare();
    const std::vector<int> shuffled = OrderOf(*question);
    // Sorting must bring back 0 to 5, which shows that the shuffle neither loses nor repeats an
    // answer.
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (const TAnswer& answer : question->Answers)
        EXPECT_TRUE(answer.Used);
    testing::SeedRandom(3);
    question->Prepare();
    EXPECT_EQ(OrderOf(*question), shuffled);

    // Different draws give different orders; a free layout never shuffles.
    bool differed = false;
    // Two seeds may happen to give the same order, so several are tried and the loop stops at the
    // first difference.
    for (int seed = 0; seed < 10 && !differed; ++seed) {
        testing::SeedRandom(seed);
        question->Prepare();
        differed = OrderOf(*question) != shuffled;
    }
    EXPECT_TRUE(differed);
    // Shuffle is still on, so the stored order that follows is due to this flag alone.
    question->FreeLayout = true;
    question->Prepare();
    EXPECT_EQ(OrderOf(*question), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace zelmora
