/*
 * Checks the section editor against a small document that is rebuilt before each test. A test
 * opens an editor on a section index, or on -1 for a new section, works on the pool chosen by
 * Current, and then inspects either the editor or what Save put into the document. Edits stay in
 * the editor until Save. Questions and sections are addressed by zero-based index, while captions
 * and rows show that index plus one.
 */
#include "editor/sections/SectEdit.h"

#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora::editor {
namespace {

// Five questions "Вопрос 1".."Вопрос 5" and two sections: "Алгебра" (id S-A) uses 0 and 1 in its base
// pool and 4 in its hard pool, "Геометрия" (id S-G) uses 2.
class SectEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kinds are registered first because the loop below creates its questions by kind.
        RegisterQuestionKinds();
        // The text carries tags so that tests expecting a plain "Вопрос 1" also prove that markup
        // is left out of row text.
        for (int i = 1; i <= 5; ++i)
            doc.AddQuestion(kSingleKind, -1)->Content.AddText("<p>Вопрос <b>" + std::to_string(i) + "</b></p>");
        TSection& algebra = doc.AddSection(-1);
        algebra.Id = "S-A";
        algebra.Name = "Алгебра";
        algebra.BasePool.Indexes = {0, 1};
        algebra.BasePool.RequestedCount = 1;
        algebra.BasePool.Shuffle = false;
        algebra.GoodPool.Indexes = {4};
        // The first section is complete by now, so nothing depends on its reference surviving
        // another insertion.
        TSection& geometry = doc.AddSection(-1);
        geometry.Id = "S-G";
        geometry.Name = "Геометрия";
        geometry.BasePool.Indexes = {2};
    }

    // With -1 nothing is loaded and the editor keeps its fresh state, which is how a new section
    // starts. Otherwise Index must be set before Load, which takes no argument and finds the
    // section through it.
    TSectEdit Open(int index, int outMode = 1)
    {
        TSectEdit edit(doc, outMode);
        edit.Index = index;
        if (index != -1)
            edit.Load();
        return edit;
    }

    TTestDoc doc;
};

TEST_F(SectEditTest, NewSectionIsAppendedAndTakesItsNumber)
{
    TSectEdit edit = Open(-1);
    EXPECT_EQ(edit.Caption(), "Новая секция");
    // The output mode passed to the constructor decides the initial Shuffle of a new section: 1
    // turns it on, 0 turns it off.
    EXPECT_TRUE(edit.Pools[TSectEdit::kBaseNode].Shuffle);
    EXPECT_FALSE(Open(-1, 0).Pools[TSectEdit::kGoodNode].Shuffle);
    edit.SetName("Тригонометрия");
    edit.Save();
    ASSERT_EQ(doc.Sections.Count(), 3);
    // Save moves the editor from -1 to the appended position, so index 2 now gives the caption
    // number 3.
    EXPECT_EQ(edit.Index, 2);
    EXPECT_EQ(doc.Sections.Items(2).Index, 2);
    EXPECT_EQ(doc.Sections.Items(2).Name, "Тригонометрия");
    EXPECT_EQ(edit.Caption(), "Секция №3");
    EXPECT_FALSE(edit.Changed);
}

TEST_F(SectEditTest, SavingAnExistingSectionKeepsItsIdAndPlaceAndWritesEachPoolWhereItBelongs)
{
    TSectEdit edit = Open(0);
    EXPECT_FALSE(edit.Changed);
    EXPECT_EQ(edit.Name, "Алгебра");
    EXPECT_EQ(edit.Pools[TSectEdit::kGoodNode].Indexes, TIntegerList({4}));
    // The four rows differ in indexes and count, so a pool written to the wrong place is noticed.
    // {1, 0} is out of order to catch sorting, question 3 sits in two pools at once, and count 5
    // on an empty pool shows that Save doesn't cut the count to the pool size.
    const std::vector<std::tuple<int, std::vector<int>, int, bool>> pools = {
        {TSectEdit::kBaseNode, {1, 0}, 2, false},
        {TSectEdit::kBadNode, {3}, 0, true},
        {TSectEdit::kMiddleNode, {2, 3}, 1, false},
        {TSectEdit::kGoodNode, {}, 5, true},
    };
    for (const auto& [node, indexes, count, shuffle] : pools) {
        // Pool, AddQuestions, SetCount and SetShuffle all act on the current node, so it has to be
        // switched first.
        edit.Current = node;
        edit.Pool().Indexes.Clear();
        edit.AddQuestions(indexes);
        edit.SetCount(count);
        edit.SetShuffle(shuffle);
    }
    edit.SetName("Алгебра и начала анализа");
    EXPECT_TRUE(edit.Changed);
    edit.Save();

    ASSERT_EQ(doc.Sections.Count(), 2);
    const TSection& saved = doc.Sections.Items(0);
    EXPECT_EQ(saved.Id, "S-A");
    EXPECT_EQ(saved.Index, 0);
    EXPECT_EQ(saved.Name, "Алгебра и начала анализа");
    EXPECT_EQ(doc.Sections.Items(1).Id, "S-G");
    // Subscripted by node below, so the order here must follow the numeric values of the node
    // constants.
    const TSectionPool* written[] = {&saved.BasePool, &saved.BadPool, &saved.MiddlePool, &saved.GoodPool};
    for (const auto& [node, indexes, count, shuffle] : pools) {
        SCOPED_TRACE(node);
        EXPECT_EQ(written[node]->Indexes.Values(), std::vector<std::int32_t>(indexes.begin(), indexes.end()));
        EXPECT_EQ(written[node]->RequestedCount, count);
        EXPECT_EQ(written[node]->Shuffle, shuffle);
    }
    EXPECT_FALSE(edit.Changed);
}

TEST_F(SectEditTest, EntriesOfQuestionsDeletedMeanwhileAreNeitherShownNorSaved)
{
    TSectEdit edit = Open(0);
    // The editor was loaded before these deletions and still holds the old indexes. Going from 4
    // down to 1 keeps the remaining indexes steady; only question 0 is left, so the base pool {0,
    // 1} shrinks to {0} and the hard pool {4} becomes empty.
    for (int question = 4; question >= 1; --question)
        doc.Questions.Delete(question);
    edit.Current = TSectEdit::kBaseNode;
    const std::vector<TPoolRow> rows = edit.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Number, "1");
    EXPECT_EQ(rows[0].Text, "Вопрос 1");
    edit.Save();
    EXPECT_EQ(doc.Sections.Items(0).BasePool.Indexes, TIntegerList({0}));
    EXPECT_TRUE(doc.Sections.Items(0).GoodPool.Indexes.Empty());
}

TEST_F(SectEditTest, PickerOffersQuestionsOutsideTheCurrentPoolAndMarksThoseUsedElsewhere)
{
    TSectEdit edit = Open(0);
    // This editor no longer uses 4, though the saved section still does: this section counts by the
    // editor's pools.
    edit.Current = TSectEdit::kGoodNode;
    // The argument is a row in the pool, not a question: row 0 of the hard pool is question 4.
    edit.RemoveAt(0);
    struct Case {
        int node;
        std::vector<std::pair<int, std::uint32_t>> rows;
    };
    // Color is 255 for a question used elsewhere and 0 for a free one. Question 2 is marked
    // because of "Геометрия"; for the second node 0 and 1 are marked too, since this section's own
    // base pool holds them.
    const std::vector<Case> cases = {
        {TSectEdit::kBaseNode, {{2, 255}, {3, 0}, {4, 0}}},
        {TSectEdit::kBadNode, {{0, 255}, {1, 255}, {2, 255}, {3, 0}, {4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        edit.Current = c.node;
        std::vector<std::pair<int, std::uint32_t>> got;
        for (const TPickRow& row : edit.PickRows())
            got.emplace_back(row.Question, row.Color);
        EXPECT_EQ(got, c.rows);
    }
    edit.Current = TSectEdit::kBaseNode;
    EXPECT_EQ(edit.PickRows().front().Text, "3: Вопрос 3");
}

TEST_F(SectEditTest, CountsLimitsAndCaptions)
{
    TSectEdit edit = Open(-1);
    // On an empty pool the flag raises the result from 0 to 1; with five questions it gives 5.
    EXPECT_EQ(edit.CountForLimit(true), 1);
    EXPECT_EQ(edit.CountForLimit(false), 0);
    edit.AddQuestions({0, 1, 2, 3, 4});
    EXPECT_EQ(edit.CountForLimit(true), 5);
    // The whole text must be a number, so "3x" counts as 0 just like empty text, but a negative
    // value passes through unchanged.
    for (const auto& [text, count] : std::vector<std::pair<std::string, int>>{
             {"7", 7}, {"", 0}, {"abc", 0}, {"3x", 0}, {"-2", -2}})
        EXPECT_EQ(TSectEdit::ParseCount(text), count) << text;

    struct Case {
        int count;
        std::string caption;
    };
    // The caption shows requested/available. Zero, a negative count and a count above the pool
    // size all show the full pool, so only 3 appears as itself.
    for (const Case& c : std::vector<Case>{{0, "Любой уровень   (5/5)"}, {3, "Любой уровень   (3/5)"},
                                           {9, "Любой уровень   (5/5)"}, {-1, "Любой уровень   (5/5)"}}) {
        edit.SetCount(c.count);
        EXPECT_EQ(edit.NodeCaption(TSectEdit::kBaseNode), c.caption);
    }
    // The padding belongs to the expected text: it makes the bracket start in the same column for
    // all four levels.
    EXPECT_EQ(edit.NodeCaption(TSectEdit::kBadNode), "Легкий уровень  (0/0)");
    EXPECT_EQ(edit.NodeCaption(TSectEdit::kMiddleNode), "Средний уровень (0/0)");
    EXPECT_EQ(edit.NodeCaption(TSectEdit::kGoodNode), "Сложный уровень (0/0)");
}

TEST_F(SectEditTest, MovingAndRemovingEntries)
{
    TSectEdit edit = Open(-1);
    edit.AddQuestions({0, 1, 2, 3});
    // Cleared so that the next check proves that MoveEntry itself sets the flag.
    edit.Changed = false;
    // The entry is taken out and reinserted, not swapped: {0, 1, 2, 3} becomes {0, 3, 1, 2}, where
    // a swap would give {0, 3, 2, 1}.
    edit.MoveEntry(3, 1);
    EXPECT_TRUE(edit.Changed);
    EXPECT_EQ(edit.Pool().Indexes, TIntegerList({0, 3, 1, 2}));
    edit.RemoveAt(0);
    EXPECT_EQ(edit.Pool().Indexes, TIntegerList({3, 1, 2}));
    struct Case {
        int row, rows;
        bool del, up, down;
    };
    // Row -1 means no selection and allows nothing; a single row can be deleted but has nowhere to
    // move.
    for (const Case& c : std::vector<Case>{{-1, 3, false, false, false}, {0, 3, true, false, true},
                                           {1, 3, true, true, true}, {2, 3, true, true, false}, {0, 1, true, false, false}}) {
        EXPECT_EQ(TSectEdit::CanDelete(c.row), c.del) << c.row;
        EXPECT_EQ(TSectEdit::CanUp(c.row), c.up) << c.row;
        EXPECT_EQ(TSectEdit::CanDown(c.row, c.rows), c.down) << c.row << "/" << c.rows;
    }
}

TEST_F(SectEditTest, PreviousAndNextStayInsideTheSectionList)
{
    struct Case {
        int index;
        bool previous, next;
    };
    for (const Case& c : std::vector<Case>{{-1, false, false}, {0, false, true}, {1, true, false}}) {
        TSectEdit edit = Open(c.index);
        EXPECT_EQ(edit.CanPrevious(), c.previous) << c.index;
        EXPECT_EQ(edit.CanNext(), c.next) << c.index;
    }
}

TEST_F(SectEditTest, TakingOverAnotherEditorTakesItsUnsavedEdits)
{
    TSectEdit other = Open(1);
    other.SetName("Стереометрия");
    other.Current = TSectEdit::kMiddleNode;
    other.AddQuestions({3});
    TSectEdit edit = Open(0);
    // Only the index changes here; the name and pools are still those of section 0 until TakeOver
    // replaces them.
    edit.Index = 1;
    edit.TakeOver(other);
    EXPECT_TRUE(edit.Changed);
    EXPECT_EQ(edit.Name, "Стереометрия");
    EXPECT_EQ(edit.Pools[TSectEdit::kMiddleNode].Indexes, TIntegerList({3}));
    // The untouched base pool must come along too, not just the edited one.
    EXPECT_EQ(edit.Pools[TSectEdit::kBaseNode].Indexes, TIntegerList({2}));
}

TEST_F(SectEditTest, HintOverARowShowsItsQuestionOrTheCutOffCell)
{
    TSectEdit edit = Open(-1);
    edit.AddQuestions({3, 1});
    THintLines second;
    QuestionHint(second, doc.Questions.Items(1));
    // An empty hint would equal the "no hint" cases below and make the comparison prove nothing.
    ASSERT_FALSE(second.empty());
    THintLines cut;
    CellHint(cut, "Вопрос 2", 300, 40);
    ASSERT_FALSE(cut.empty());
    struct Case {
        int row, level, textWidth;
        THintLines lines;
    };
    // Row 1 holds question 1. Level 2 gives the question hint, level 0 gives the cell hint only
    // when the text (300) is wider than the cell (40), and rows outside 0..1 give none.
    for (const Case& c : std::vector<Case>{{1, 2, 10, second}, {1, 0, 300, cut}, {1, 0, 10, {}}, {2, 2, 10, {}},
                                           {-1, 2, 10, {}}}) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.level << " " << c.textWidth);
        EXPECT_EQ(edit.RowHint(c.row, c.level, "Вопрос 2", c.textWidth, 40), c.lines);
    }
}

}  // namespace
}  // namespace zelmora::editor
