/*
 * Checks how a test document gets ready for a run and how it works out a result. Prepare resets
 * what the last run left, adds a section if there is none and draws the questions; Evaluate then
 * turns the given answers into points, percentages and marks. The question count depends on the
 * level the pager reports, so the last test puts in a small pager with a fixed level.
 */
#include "model/tests/ModelFixtures.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelmora {
namespace {

using testing::SelectedIndexes;

// A pager that only reports a level, for counting the run's questions.
class LevelPager : public TOutManager {
public:
    LevelPager(TTestDoc& doc, int level) : TOutManager(&doc.Messages, level, &doc.Sections) {}
    // Returns the level given to the constructor, so the score of a section cannot change it
    // during a test.
    int CurrentLevel() const override { return Level(); }
    std::string_view ModeName() const override { return "step"; }

protected:
    bool FirstPage(std::vector<std::string>&) override { return true; }
    bool NextPage(std::vector<std::string>&, bool) override { return true; }
};

TEST(TestDoc, TestWithoutSectionsGainsOneHoldingEveryQuestion)
{
    TTestDoc doc;
    testing::AddSingleQuestions(doc, 5, 2);
    testing::SeedRandom(4);
    // Prepare returns the highest possible score: five questions at 2 points give 10.
    EXPECT_EQ(doc.Prepare(), 10);
    ASSERT_EQ(doc.Sections.Count(), 1);
    const TSection& section = doc.Sections.Items(0);
    EXPECT_EQ(section.Index, 0);
    EXPECT_EQ(std::vector<int>(section.BasePool.Indexes.begin(), section.BasePool.Indexes.end()),
              (std::vector<int>{0, 1, 2, 3, 4}));
    // A requested count of 0 draws the whole pool, as the five indexes below show.
    EXPECT_EQ(section.BasePool.RequestedCount, 0);
    for (const TSectionPool* pool : section.Pools())
        EXPECT_TRUE(pool->Shuffle);
    // The pools are shuffled, so the order is not fixed; sorting leaves only the question of which
    // ones were drawn.
    std::vector<int> drawn = SelectedIndexes(section.Selection);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4}));

    // It stays: the next run draws from it again.
    doc.Prepare();
    EXPECT_EQ(doc.Sections.Count(), 1);
}

TEST(TestDoc, PrepareStartsAFreshRun)
{
    TTestDoc doc;
    testing::AddSingleQuestions(doc, 3);
    doc.AddSection(-1).BasePool.Indexes = {0, 1, 2};
    auto profile = std::make_unique<TMarkProfile>();
    // The address is taken before the move, which leaves the unique_ptr null and hands the profile
    // to the document.
    const TMarkProfile* first = profile.get();
    doc.MarkProfiles.Add(std::move(profile));
    doc.MarkProfiles.Add(std::make_unique<TMarkProfile>());
    doc.TimeLimit = std::chrono::seconds(90);
    // From here on the fields are filled as an earlier run might leave them, so that Prepare has
    // something to reset.
    doc.PassTime = std::chrono::seconds(30);
    doc.ShowRight = true;
    doc.StopReason = "time-out";
    doc.AnswerBuf.Add(0, "0", "1");
    for (TQuestion& question : doc.Questions) {
        question.Number = 4;
        question.Answers.Items(0).Given = "1";
    }

    EXPECT_EQ(doc.Prepare(), 3);
    EXPECT_TRUE(doc.Running);
    EXPECT_TRUE(doc.Prepared);
    EXPECT_TRUE(doc.StopReason.empty());
    EXPECT_EQ(doc.AnswerBuf.Count(), 0);
    EXPECT_EQ(doc.PassTime, std::chrono::seconds(0));
    // The countdown starts again from the full limit of 90 seconds; the 30 that had passed are not
    // taken off.
    EXPECT_EQ(doc.LeftTime, std::chrono::seconds(90));
    // The first profile in the list serves the document and its sections, while questions get
    // none.
    EXPECT_EQ(doc.MarkProfile, first);
    EXPECT_EQ(doc.Sections.Items(0).MarkProfile, first);
    for (const TQuestion& question : doc.Questions) {
        EXPECT_EQ(question.Number, 0);
        EXPECT_TRUE(question.Selected);
        EXPECT_TRUE(question.ShowRight);
        EXPECT_EQ(question.MarkProfile, nullptr);
        EXPECT_EQ(question.Max, 1);
        EXPECT_TRUE(question.Answers.Items(0).Given.empty());
    }

    doc.MarkProfiles.Clear();
    // The list may hold an empty entry, so Prepare has to cope with a first profile that is null.
    doc.MarkProfiles.Add(nullptr);
    doc.Prepare();
    EXPECT_EQ(doc.MarkProfile, nullptr);
}

TEST(TestDoc, ResultSumsTheSectionsAtThePagersLevel)
{
    TTestDoc doc;
    testing::AddSingleQuestions(doc, 6, 2);
    // This reference is used after the second section is added, so adding a section must not move
    // the ones already there.
    TSection& first = doc.AddSection(-1);
    first.BasePool.Indexes = {0, 1};
    first.GoodPool.Indexes = {2};
    first.BadPool.Indexes = {3, 4};
    TSection& second = doc.AddSection(-1);
    second.BasePool.Indexes = {5};
    auto profile = std::make_unique<TMarkProfile>();
    // Below 50 percent the default mark holds, from 50 the mark is "3" and at 100 it is "5".
    profile->DefaultMark = "2";
    profile->Elements.Add(50, "3");
    profile->Elements.Add(100, "5");
    doc.MarkProfiles.Add(std::move(profile));
    doc.Reset();
    // The first section counts 6, its two base questions and the one in the good pool at 2 points
    // each, and the second counts 2.
    EXPECT_EQ(doc.Max, 8);

    doc.Pager = std::make_unique<LevelPager>(doc, kMinimumLevel);
    doc.Questions.Items(0).Answers.Items(0).Given = "1";
    // The second question is answered wrongly: it counts as answered but earns nothing.
    doc.Questions.Items(1).Answers.Items(1).Given = "1";
    doc.Evaluate();
    EXPECT_EQ(doc.Current, 2);
    EXPECT_EQ(doc.AnsweredQuestions, 2);
    EXPECT_EQ(doc.AnsweredSections, 0);
    EXPECT_EQ(doc.QuestionCount, 5) << "two base and two minimum-level questions, and one";
    EXPECT_FALSE(doc.Answered);
    // 2 of 8 points make 25 percent; for the first section alone it is 2 of 6, shown as 33.
    EXPECT_EQ(doc.Percent, 25);
    EXPECT_EQ(doc.Mark, "2");
    EXPECT_EQ(first.Mark, "2");
    EXPECT_EQ(first.Percent, 33);

    doc.Questions.Items(2).Answers.Items(0).Given = "1";
    doc.Questions.Items(5).Answers.Items(0).Given = "1";
    doc.Evaluate();
    EXPECT_EQ(doc.Current, 6);
    EXPECT_EQ(doc.AnsweredSections, 2);
    EXPECT_TRUE(doc.Answered);
    // Three right answers give 6 of 8 points, enough for "3" but not "5". The second section has 2
    // of 2 and gets "5".
    EXPECT_EQ(doc.Percent, 75);
    EXPECT_EQ(doc.Mark, "3");
    EXPECT_EQ(second.Mark, "5");
    EXPECT_EQ(doc.Questions.Items(5).Mark, "") << "questions carry no mark";

    // At this level the good pool's single question replaces the two of the bad pool: 2 + 1 + 1 =
    // 4.
    doc.Pager = std::make_unique<LevelPager>(doc, kMaximumLevel);
    doc.Evaluate();
    EXPECT_EQ(doc.QuestionCount, 4);
}

}  // namespace
}  // namespace zelmora
