/*
 * Checks the rows behind the question picker without a dialog: the object a row carries, its tick,
 * its colour and the kind of hint it gets. SetUp() fills one TSelectQuest, and the tests refer to
 * its rows by number: 0 and 1 are questions, 2 is a section and 3 has no object.
 */
#include "editor/pickers/SelectQuest.h"

#include "model/Section.h"
#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora::editor {
namespace {

// A section editor's pick: two questions (the second red, already in another pool), a section and a
// result class.
class SelectQuestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered before the first question of a kind is created.
        RegisterQuestionKinds();
        question0 = doc.AddQuestion(kSingleKind, -1);
        question1 = doc.AddQuestion(kTextKind, -1);
        section = &doc.AddSection(-1);
        rows.AddItem("1. Сколько будет 2 + 2?", question0, kBlackColor);
        rows.AddItem("2. Назовите сторону против прямого угла", question1, kRedColor);
        rows.AddItem("Арифметика", section, kBlackColor);
        rows.AddItem("Отлично", {}, kBlackColor);
    }

    // Declared before `rows`, so it is destroyed after the rows that point into it.
    TTestDoc doc;
    const TQuestion* question0 = nullptr;
    const TQuestion* question1 = nullptr;
    const TSection* section = nullptr;
    TSelectQuest rows;
};

TEST_F(SelectQuestTest, RowsKeepTheirObjectsAndStartUnticked)
{
    ASSERT_EQ(rows.Count(), 4);
    EXPECT_EQ(std::get<const TQuestion*>(rows.ItemData(1)), question1);
    EXPECT_EQ(std::get<const TSection*>(rows.ItemData(2)), section);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rows.ItemData(3)));
    // Outside 0 to 3 ItemData() answers with the empty alternative, while Checked() and
    // SetChecked() throw, as the end of this test shows.
    for (int index : {-1, 4, 100})
        EXPECT_TRUE(std::holds_alternative<std::monostate>(rows.ItemData(index))) << index;
    for (int index = 0; index < rows.Count(); ++index)
        EXPECT_FALSE(rows.Checked(index));
    rows.SetChecked(1, true);
    rows.SetChecked(3, true);
    rows.SetChecked(3, false);
    EXPECT_EQ((std::vector<bool>{rows.Checked(0), rows.Checked(1), rows.Checked(2), rows.Checked(3)}),
              (std::vector<bool>{false, true, false, false}));
    EXPECT_THROW(rows.Checked(4), EListError);
    EXPECT_THROW(rows.SetChecked(-1, true), EListError);
}

TEST_F(SelectQuestTest, ColourValuesKeepRedInTheLowByte)
{
    EXPECT_EQ(ColorRgb(rows.Item(1).Color), (TRgb{255, 0, 0}));
    EXPECT_EQ(ColorRgb(rows.Item(0).Color), (TRgb{0, 0, 0}));
    EXPECT_EQ(ColorRgb(0x00FF0000), (TRgb{0, 0, 255}));
    // The low byte 0x56 is red, 0x34 green and 0x12 blue, the reverse of the order in which the
    // number is written.
    EXPECT_EQ(ColorRgb(0x00123456), (TRgb{0x56, 0x34, 0x12}));
}

TEST_F(SelectQuestTest, TheTooltipDependsOnTheObjectItsLevelAndTheTextWidth)
{
    struct Case {
        const char* name;
        int row;
        int textWidth;
        // Each level counts for its own kind of row only: the long section at levels 2 and 1 gets
        // its full text, not a description.
        int questLevel;
        int sectLevel;
        TRowHint hint;
    };
    // The list's client width is 277 throughout: a text of 267 pixels or more does not fit.
    const std::vector<Case> cases = {
        {"question at level 2: its own hint", 0, 50, 2, 0, TRowHint::QuestionHint},
        {"section at level 2: its own hint", 2, 50, 0, 2, TRowHint::SectionHint},
        {"a long question below level 2: its full text", 1, 267, 0, 2, TRowHint::FullText},
        {"a long section below level 2: its full text", 2, 400, 2, 1, TRowHint::FullText},
        {"a question that fits: nothing", 1, 266, 0, 2, TRowHint::None},
        {"a result class never", 3, 900, 2, 2, TRowHint::None},
        {"no row under the pointer", -1, 900, 0, 0, TRowHint::None},
        {"past the last row", 4, 900, 0, 0, TRowHint::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A description at level 2 does not depend on the width: 50 pixels still give one. Below
        // that level the limit is 277 - 10 = 267, so 266 fits and 267 does not. Rows without an
        // object and indexes outside the list give None at any width.
        EXPECT_EQ(rows.RowHint(c.row, c.textWidth, 277, c.questLevel, c.sectLevel), c.hint);
    }
}

}  // namespace
}  // namespace zelmora::editor
