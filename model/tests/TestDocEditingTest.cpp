/*
 * Checks that edits to a test document keep every index list that points into it in step. Pools
 * and the question message name questions by position and the section message names sections by
 * position, so an insert or delete has to renumber these lists as well as the items. The first
 * four tests edit the fixture's document and compare the lists with values worked out by hand. The
 * last two prepare a run first, to see what an edit does to questions already drawn and what Clear
 * leaves behind.
 */
#include "model/tests/ModelFixtures.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

std::vector<int> ValuesOf(const TIntegerList& list) { return {list.begin(), list.end()}; }

std::vector<std::string> IdsOf(const TQuestionList& questions)
{
    std::vector<std::string> ids;
    for (const TQuestion& question : questions)
        ids.push_back(question.Id);
    return ids;
}

// Six questions q1..q6; two sections whose pools and two messages whose targets name them.
class TestDocEditing : public ::testing::Test {
protected:
    TestDocEditing()
    {
        testing::AddSingleQuestions(doc, 6);
        for (int i = 0; i < 2; ++i) {
            TSection& section = doc.AddSection(-1);
            section.BasePool.Indexes = {1, 2, 5};
            section.GoodPool.Indexes = {2};
            section.MiddlePool.Indexes = {0, 3};
            // Not in ascending order, so the values expected below also show that an edit keeps
            // the stored order. Question 2 is in three of the four pools, so one edit there
            // touches them all at once.
            section.BadPool.Indexes = {4, 2};
        }
        questionMessage.TargetKind = TMessageTarget::Questions;
        questionMessage.Targets = {2, 4};
        // The target kind stays at its default, which the tests below find to be sections.
        sectionMessage.Targets = {0, 1};
    }

    // Each item stores its own position, so an edit must rewrite Index in the items behind it too.
    void ExpectIndexesMatchPositions() const
    {
        for (int i = 0; i < doc.Questions.Count(); ++i)
            EXPECT_EQ(doc.Questions.Items(i).Index, i);
        for (int i = 0; i < doc.Sections.Count(); ++i)
            EXPECT_EQ(doc.Sections.Items(i).Index, i);
    }

    TTestDoc doc;
    // Members are initialised in the order of declaration, so doc must stay above these two
    // references. Both messages exist before the constructor body fills in their targets.
    TTestMessage& questionMessage = doc.AddMessage(-1);
    TTestMessage& sectionMessage = doc.AddMessage(-1);
};

TEST_F(TestDocEditing, InsertedQuestionShiftsPoolsAndQuestionTargets)
{
    // Indexes from 2 up grow by one and lower ones stay, so {1, 2, 5} becomes {1, 3, 6}. The new
    // question joins no pool.
    TQuestion* inserted = doc.AddQuestion(kTextKind, 2);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->KindName(), "text");
    EXPECT_EQ(IdsOf(doc.Questions), (std::vector<std::string>{"q1", "q2", "", "q3", "q4", "q5", "q6"}));
    ExpectIndexesMatchPositions();
    for (const TSection& section : doc.Sections) {
        EXPECT_EQ(ValuesOf(section.BasePool.Indexes), (std::vector<int>{1, 3, 6}));
        EXPECT_EQ(ValuesOf(section.GoodPool.Indexes), (std::vector<int>{3}));
        EXPECT_EQ(ValuesOf(section.MiddlePool.Indexes), (std::vector<int>{0, 4}));
        EXPECT_EQ(ValuesOf(section.BadPool.Indexes), (std::vector<int>{5, 3}));
    }
    EXPECT_EQ(ValuesOf(questionMessage.Targets), (std::vector<int>{3, 5}));
    EXPECT_EQ(ValuesOf(sectionMessage.Targets), (std::vector<int>{0, 1}));

    // Position -1 appends: seven questions are there, so the new one gets index 7.
    EXPECT_EQ(doc.AddQuestion(kBoxKind, -1)->Index, 7);
    // An unknown kind gives null and a position past the end throws; both leave the count at 8.
    EXPECT_EQ(doc.AddQuestion(42, 0), nullptr);
    EXPECT_THROW(doc.AddQuestion(kBoxKind, 10), EListError);
    EXPECT_EQ(doc.Questions.Count(), 8);
    EXPECT_EQ(ValuesOf(doc.Sections.Items(0).BasePool.Indexes), (std::vector<int>{1, 3, 6}));
}

TEST_F(TestDocEditing, DeletedQuestionLeavesPoolsAndQuestionTargets)
{
    // The deleted index drops out and higher ones go down by one: {4, 2} becomes {3}, and {2}
    // becomes empty.
    doc.DeleteQuestion(2);
    EXPECT_EQ(IdsOf(doc.Questions), (std::vector<std::string>{"q1", "q2", "q4", "q5", "q6"}));
    ExpectIndexesMatchPositions();
    for (const TSection& section : doc.Sections) {
        EXPECT_EQ(ValuesOf(section.BasePool.Indexes), (std::vector<int>{1, 4}));
        EXPECT_TRUE(section.GoodPool.Indexes.Empty());
        EXPECT_EQ(ValuesOf(section.MiddlePool.Indexes), (std::vector<int>{0, 2}));
        EXPECT_EQ(ValuesOf(section.BadPool.Indexes), (std::vector<int>{3}));
    }
    EXPECT_EQ(ValuesOf(questionMessage.Targets), (std::vector<int>{3}));

    // A message whose only target goes is then for all questions.
    doc.DeleteQuestion(3);
    // Position 3 held q5, the target that was stored as 4 before the first delete.
    EXPECT_TRUE(questionMessage.Targets.Empty());
    EXPECT_EQ(ValuesOf(sectionMessage.Targets), (std::vector<int>{0, 1}));
    EXPECT_THROW(doc.DeleteQuestion(4), EListError);
}

TEST_F(TestDocEditing, SectionsShiftOnlySectionTargets)
{
    TSection& inserted = doc.AddSection(0);
    EXPECT_EQ(&doc.Sections.Items(0), &inserted);
    ExpectIndexesMatchPositions();
    EXPECT_EQ(ValuesOf(sectionMessage.Targets), (std::vector<int>{1, 2}));
    EXPECT_EQ(ValuesOf(questionMessage.Targets), (std::vector<int>{2, 4}));
    // A section refers to the document's own question list, not to a copy, so it sees later edits.
    EXPECT_EQ(&inserted.Questions(), &doc.Questions);

    // This removes the section that target 1 named, so that target goes and target 2 becomes 1.
    doc.DeleteSection(1);
    ExpectIndexesMatchPositions();
    EXPECT_EQ(ValuesOf(sectionMessage.Targets), (std::vector<int>{1}));
    EXPECT_EQ(ValuesOf(questionMessage.Targets), (std::vector<int>{2, 4}));
}

TEST_F(TestDocEditing, ReplacedItemsAreNewAndEmptyInTheSamePlace)
{
    EXPECT_EQ(doc.ReplaceQuestion(3, 42), nullptr);
    EXPECT_EQ(doc.Questions.Items(3).Id, "q4");

    // A replacement keeps its position, so lists that hold 3 stay as they are. A delete followed
    // by an insert would have dropped 3 from them.
    TQuestion* replaced = doc.ReplaceQuestion(3, kNumberKind);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(&doc.Questions.Items(3), replaced);
    EXPECT_EQ(replaced->Index, 3);
    EXPECT_EQ(replaced->KindName(), "number");
    EXPECT_TRUE(replaced->Id.empty());
    EXPECT_EQ(ValuesOf(doc.Sections.Items(0).MiddlePool.Indexes), (std::vector<int>{0, 3}));
    EXPECT_EQ(ValuesOf(questionMessage.Targets), (std::vector<int>{2, 4}));

    doc.Sections.Items(1).Name = "Старая";
    TSection& section = doc.ReplaceSection(1);
    EXPECT_EQ(section.Index, 1);
    EXPECT_TRUE(section.Name.empty());
    EXPECT_TRUE(section.BasePool.Indexes.Empty());

    TTestMessage& message = doc.ReplaceMessage(0);
    EXPECT_EQ(&doc.Messages.Items(0), &message);
    EXPECT_EQ(message.Document, &doc);
    EXPECT_TRUE(message.Targets.Empty());
    EXPECT_THROW(doc.ReplaceMessage(2), EListError);
}

TEST_F(TestDocEditing, RemovedQuestionNeverStaysInASelection)
{
    doc.Prepare();
    TSection& section = doc.Sections.Items(0);
    ASSERT_EQ(section.Selection.Count(), 3);

    // The index is read from the selection, so the test holds whatever order was drawn.
    doc.DeleteQuestion(section.Selection.Items(0).Index);
    EXPECT_EQ(section.Selection.Count(), 2);
    doc.ReplaceQuestion(section.Selection.Items(0).Index, kTextKind);
    // The lookup goes by address, so a selected question that is no longer in the document could
    // not give back its own Index.
    for (const TSection& each : doc.Sections)
        for (const TQuestion& question : each.Selection)
            EXPECT_EQ(doc.Questions.IndexOf(&question), question.Index);
    EXPECT_EQ(section.Selection.Count(), 1);
    section.Evaluate();
    EXPECT_EQ(section.AnsweredCount, 0);
}

TEST_F(TestDocEditing, ClearEmptiesTheTestButKeepsTheLastRun)
{
    doc.Name = "Тест";
    doc.Author = "Автор";
    doc.Abstract = {"строка"};
    doc.MarkProfiles.Add(std::make_unique<TMarkProfile>());
    doc.TimeLimit = std::chrono::seconds(600);
    doc.ShowRight = true;
    // Prepare empties AnswerBuf and picks the mark profile, so the answer and the page are put in
    // after it.
    doc.Prepare();
    doc.Page = {"<test-out mode=\"step\">"};
    doc.AnswerBuf.Add(0, "0", "1");
    ASSERT_NE(doc.MarkProfile, nullptr);

    doc.Clear();
    EXPECT_TRUE(doc.Questions.Empty());
    EXPECT_TRUE(doc.Sections.Empty());
    EXPECT_TRUE(doc.Messages.Empty());
    EXPECT_EQ(doc.MarkProfiles.Count(), 0);
    // MarkProfile points into MarkProfiles and would dangle if it outlived the emptied list.
    EXPECT_EQ(doc.MarkProfile, nullptr);
    EXPECT_TRUE(doc.Name.empty() && doc.Author.empty() && doc.Abstract.empty());
    EXPECT_EQ(doc.AnswerBuf.Count(), 0);
    EXPECT_FALSE(doc.Running);
    EXPECT_TRUE(doc.Prepared);
    EXPECT_EQ(doc.Page, (std::vector<std::string>{"<test-out mode=\"step\">"}));
    EXPECT_EQ(doc.TimeLimit, std::chrono::seconds(600));
    EXPECT_TRUE(doc.ShowRight);
}

}  // namespace
}  // namespace zelmora
