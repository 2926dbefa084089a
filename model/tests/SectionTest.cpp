/*
 * Checks how sections draw their questions from pools and how points and results follow from the
 * draw. Prepare starts a run: it frees all questions and lets the sections draw in order, first
 * from the base pool and then from the pool of their level. SetLevel later replaces the level
 * part. Which questions are taken is shared by the sections of a document, so the order of
 * sections and of level changes decides what is left to draw.
 */
#include "model/tests/ModelFixtures.h"

#include "tests/support/TestSupport.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace zelmora {
namespace {

using testing::SelectedIndexes;

// A document of eight single-choice questions worth 1, 2, 3 ... 8 points, and no sections.
class SectionTest : public ::testing::Test {
protected:
    SectionTest()
    {
        // Answer 0 is the right one. Question i is worth i + 1 points there, so an expected
        // maximum can be worked out from the drawn indexes.
        testing::AddSingleQuestions(doc, 8);
        for (int i = 0; i < 8; ++i)
            doc.Questions.Items(i).Answers.Items(0).Rating = i + 1;
    }

    // A section whose pools are drawn in stored order.
    TSection& AddSection(const TIntegerList& base, const TIntegerList& good = {}, const TIntegerList& middle = {},
                         const TIntegerList& bad = {})
    {
        // The tests hold on to this reference while adding further sections, so a section must
        // stay at its address.
        TSection& section = doc.AddSection(-1);
        // Must be in the same order as Pools(): base, good, middle, bad.
        const TIntegerList* lists[] = {&base, &good, &middle, &bad};
        for (int i = 0; i < 4; ++i) {
            section.Pools()[i]->Indexes = *lists[i];
            section.Pools()[i]->Shuffle = false;
        }
        return section;
    }

    TTestDoc doc;
};

TEST(Section, NeedsTheQuestionList)
{
    try {
        TSection section(nullptr);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Not Assigned Questions");
    }
}

TEST_F(SectionTest, RequestedCountTakesTheFirstQuestionsOfThePool)
{
    struct Case {
        int requested;
        std::vector<int> drawn;
    };
    // A request of 3 takes the first three in stored order. Zero, a negative number and more than
    // the pool holds all give the whole pool.
    const Case cases[] = {
        {3, {4, 0, 2}}, {0, {4, 0, 2, 6, 1}}, {-2, {4, 0, 2, 6, 1}}, {9, {4, 0, 2, 6, 1}}, {1, {4}},
    };
    for (const Case& c : cases) {
        // The previous row's section would otherwise come first in the draw and take the questions
        // this row needs.
        doc.Sections.Clear();
        TSection& section = AddSection({4, 0, 2, 6, 1});
        section.BasePool.RequestedCount = c.requested;
        doc.Prepare();
        EXPECT_EQ(SelectedIndexes(section.Selection), c.drawn) << c.requested;
        int max = 0;
        for (int index : c.drawn)
            max += index + 1;
        // For the draw 4, 0, 2 this is 5 + 1 + 3 = 9 points.
        EXPECT_EQ(section.Max, max);
        EXPECT_EQ(section.LevelQuestionCount(kAutoLevel), static_cast<int>(c.drawn.size()));
    }
}

TEST_F(SectionTest, QuestionTakenByAnEarlierSectionIsNotDrawnAgain)
{
    TSection& first = AddSection({0, 1});
    // Question 1 belongs to the first section by now, so the base pool yields just 2 and the good
    // pool, though asked for three, yields 3 and 4.
    TSection& second = AddSection({1, 2}, {1, 3, 4}, {}, {});
    second.GoodPool.RequestedCount = 3;
    doc.Prepare();
    EXPECT_EQ(SelectedIndexes(first.Selection), (std::vector<int>{0, 1}));
    EXPECT_EQ(SelectedIndexes(second.Selection), (std::vector<int>{2, 3, 4}));
    // The effective counts leave out the question already taken: 1 of 2 in the base pool and 2 of
    // 3 in the good pool, 3 together.
    EXPECT_EQ(second.BasePool.EffectiveCount, 1);
    EXPECT_EQ(second.GoodPool.EffectiveCount, 2);
    EXPECT_EQ(second.LevelQuestionCount(kMaximumLevel), 3);
}

TEST_F(SectionTest, QuestionNamedTwiceOrMissingIsSkipped)
{
    // The document has questions 0 to 7, so 99 and -1 name nothing, and the second 2 is already
    // selected.
    TSection& section = AddSection({2, 2, 99, -1, 3});
    doc.Prepare();
    EXPECT_EQ(SelectedIndexes(section.Selection), (std::vector<int>{2, 3}));
}

TEST_F(SectionTest, LevelChangeRedrawsTheLevelPartAndDropsForGood)
{
    // The run starts at the maximum level, which draws from the good pool: 0 from the base, then 1
    // and 2.
    TSection& first = AddSection({0}, {1, 2}, {5}, {3});
    TSection& second = AddSection({}, {4}, {1, 2, 6}, {});
    doc.Prepare();
    EXPECT_EQ(SelectedIndexes(first.Selection), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(SelectedIndexes(second.Selection), (std::vector<int>{4}));

    // The minimum level uses the bad pool. Questions 1 and 2 leave, 3 comes in and the base
    // question stays, so the maximum is 1 + 4 = 5.
    first.SetLevel(kMinimumLevel);
    EXPECT_EQ(first.Level, kMinimumLevel);
    EXPECT_EQ(SelectedIndexes(first.Selection), (std::vector<int>{0, 3}));
    EXPECT_EQ(first.Max, 5) << "the dropped question's points no longer count";
    doc.Evaluate();
    // The second section holds question 4, which is worth 5 points as well.
    EXPECT_EQ(doc.Max, 5 + 5);
    EXPECT_LE(doc.Percent, 100);

    // Questions 1 and 2 were dropped, but stay taken for this run.
    second.SetLevel(kMiddleLevel);
    EXPECT_EQ(SelectedIndexes(second.Selection), (std::vector<int>{6}));
    EXPECT_EQ(second.LevelQuestionCount(kMiddleLevel), 1);
    // Going back does not restore the earlier draw: 1 and 2 stay taken even for the section that
    // dropped them, so the base question is left alone.
    first.SetLevel(kMaximumLevel);
    EXPECT_EQ(SelectedIndexes(first.Selection), (std::vector<int>{0}));
    // Counts the base question and question 3 from the bad pool, although the section is now at
    // another level. Level 7 has no pool, so the base question is all that counts.
    EXPECT_EQ(first.LevelQuestionCount(kMinimumLevel), 2);
    EXPECT_EQ(first.LevelQuestionCount(7), 1);

    // A new run makes every question available again.
    doc.Prepare();
    EXPECT_EQ(SelectedIndexes(first.Selection), (std::vector<int>{0, 1, 2}));
}

TEST_F(SectionTest, SameLevelChangesNothingAndAutoMeansMaximum)
{
    TSection& section = AddSection({0}, {1, 2, 3, 4, 5}, {6}, {7});
    // Two of five are drawn at random, and dropped questions stay taken, so an unwanted redraw
    // would have to show other questions.
    section.GoodPool.Shuffle = true;
    section.GoodPool.RequestedCount = 2;
    testing::SeedRandom(1);
    doc.Prepare();
    const std::vector<int> drawn = SelectedIndexes(section.Selection);
    section.SetLevel(kAutoLevel);
    section.SetLevel(kMaximumLevel);
    EXPECT_EQ(SelectedIndexes(section.Selection), drawn);
    // The levels run from 0 to 2. The bad value is refused before the selection is touched.
    EXPECT_THROW(section.SetLevel(3), EListError);
    EXPECT_EQ(SelectedIndexes(section.Selection), drawn);
}

TEST_F(SectionTest, ShuffledPoolDrawsARepeatableRandomChoice)
{
    TSection& section = AddSection({0, 1, 2, 3, 4, 5, 6, 7});
    section.BasePool.Shuffle = true;
    section.BasePool.RequestedCount = 3;
    std::set<std::vector<int>> draws;
    for (int seed = 0; seed < 20; ++seed) {
        // Seeding comes right before Prepare, so the draw starts from the same engine state when
        // the seed is used again below.
        testing::SeedRandom(seed);
        doc.Prepare();
        const std::vector<int> drawn = SelectedIndexes(section.Selection);
        ASSERT_EQ(drawn.size(), 3u);
        // A set drops repeats, so a size of 3 means three different questions.
        EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 3u);
        testing::SeedRandom(seed);
        doc.Prepare();
        EXPECT_EQ(SelectedIndexes(section.Selection), drawn);
        draws.insert(drawn);
    }
    // Three of eight questions can be drawn in 8 * 7 * 6 = 336 ordered ways, so twenty seeds
    // should easily give more than five.
    EXPECT_GT(draws.size(), 5u);
}

TEST_F(SectionTest, ResultCountsAnsweredQuestionsOfTheSelection)
{
    TSection& section = AddSection({0, 1, 2});
    TSection& empty = AddSection({});
    doc.Prepare();
    EXPECT_EQ(section.Max, 6);

    // Question 0 gets its right answer and earns 1 point. Question 2 gets a wrong one, which makes
    // it answered but earns nothing.
    doc.Questions.Items(0).Answers.Items(0).Given = "1";
    doc.Questions.Items(2).Answers.Items(1).Given = "1";
    doc.Questions.Items(3).Answers.Items(0).Given = "1";  // not selected here
    section.Evaluate();
    EXPECT_EQ(section.AnsweredCount, 2);
    EXPECT_EQ(section.Current, 1);
    EXPECT_FALSE(section.Answered);
    // 1 of 6 points is 16.67 percent, rounded to 17.
    EXPECT_EQ(section.Percent, 17);
    EXPECT_EQ(doc.Questions.Items(2).Answered, true);

    doc.Questions.Items(1).Answers.Items(0).Given = "1";
    section.Evaluate();
    EXPECT_TRUE(section.Answered);
    // Question 1 adds its 2 points, and 3 of 6 is a partly right result.
    EXPECT_EQ(section.Current, 3);
    EXPECT_EQ(section.ResultClass(), kResultMiddle);

    // With no questions there is nothing left open or wrong, so the section counts as answered and
    // its result as good.
    empty.Evaluate();
    EXPECT_TRUE(empty.Answered);
    EXPECT_EQ(empty.ResultClass(), kResultGood);
}

}  // namespace
}  // namespace zelmora
