/*
 * Compares the lines that the hint fillers produce, with their fonts, wrapping and separators,
 * against expected lists. All tests read one document that SetUp builds. The fillers are first
 * tested one by one; the last two tests go through ListHintLines, which chooses between an item's
 * description and a cell's text and adds the remark.
 */
#include "editor/checks/ListHints.h"

#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"

#include <gtest/gtest.h>

namespace zelmora::editor {
namespace {

using F = THintFontKind;

// Two questions, a named and an unnamed section, a message for every section and one for some
// questions and results.
class ListHintsTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test and calls this before it, so the
    // document starts empty and a test may change it freely.
    void SetUp() override
    {
        RegisterQuestionKinds();
        TQuestion& single = *doc.AddQuestion(kSingleKind, -1);
        single.Content.AddText("<p>Сколько будет <b>2 + 2</b>?</p>");
        // Ratings 0, 3 and 0 are shown as 3 points; the text question below, with 2 and 5, is
        // shown as 7.
        for (int rating : {0, 3, 0})
            single.AddAnswer().Rating = rating;
        TQuestion& text = *doc.AddQuestion(kTextKind, -1);
        text.Content.AddText("<p>Столица Франции?</p>");
        text.AddAnswer().Rating = 2;
        text.AddAnswer().Rating = 5;
        // The points in a question's hint are those of its last Reset, so this has to come after
        // the answers are added.
        for (int i = 0; i < doc.Questions.Count(); ++i)
            doc.Questions.Items(i).Reset();

        TSection& named = doc.AddSection(-1);
        named.Name = "Арифметика";
        // Stored from zero and shown as "1,2,3". The document has only two questions, which does
        // no harm: the hint prints the numbers and does not look the questions up.
        named.BasePool.Indexes = {0, 1, 2};
        named.BasePool.RequestedCount = 2;
        // No requested count is set for this pool, and the hint is expected to show it as drawn in
        // full, 1/1.
        named.MiddlePool.Indexes = {4};
        named.MiddlePool.Shuffle = false;
        named.GoodPool.RequestedCount = 3;  // nothing to draw from: shown as 0
        doc.AddSection(-1);

        // Targets and results keep their defaults, which the hint must word as all sections and
        // any result.
        doc.AddMessage(-1).Text = "<p>Отлично!</p>";
        TTestMessage& some = doc.AddMessage(-1);
        some.TargetKind = TMessageTarget::Questions;
        some.Targets = {1, 2};
        some.Results = {0, 2};
        some.Text = "Повторите <i>теорему</i>";
    }

    TTestDoc doc;
};

TEST_F(ListHintsTest, QuestionHintNamesNumberKindPointsAndText)
{
    THintLines lines;
    QuestionHint(lines, doc.Questions.Items(1));
    const THintLines expected = {
        {"Вопрос№2", F::Bold, false},
        {"Ввод текстового ответа", F::Blue, false},
        {"К-во баллов: 7", F::Blue, false},
        {"Столица Франции?", F::Plain, true},
    };
    EXPECT_EQ(lines, expected);
    // The fillers add to what the tooltip holds already.
    QuestionHint(lines, doc.Questions.Items(0));
    // Stops the test on a wrong size, since the lines below index into the vector.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[4].Text, "Вопрос№1");
    EXPECT_EQ(lines[6].Text, "К-во баллов: 3");
    EXPECT_EQ(lines[7].Text, "Сколько будет 2 + 2?");
}

TEST_F(ListHintsTest, SectionHintListsEveryPoolWithItsCounts)
{
    THintLines lines;
    SectionHint(lines, doc.Sections.Items(0));
    // The title and two lines for each of four pools. The spaces that end the labels are part of
    // the expected text, so realigning the labels in SectionHint means editing these rows too.
    const THintLines expected = {
        {"Секция№1: \"Арифметика\"", F::Bold, false},
        {"Любой уровень     (2/3 случайн.):", F::Blue, false},
        {"    1,2,3", F::Plain, false},
        {"Легкий уровень    (0/0):", F::Blue, false},
        {"    Пусто", F::Plain, false},
        {"Средний уровень  (1/1 послед.):", F::Blue, false},
        {"    5", F::Plain, false},
        {"Сложный уровень (0/0):", F::Blue, false},
        {"    Пусто", F::Plain, false},
    };
    EXPECT_EQ(lines, expected);

    // The filler appends, so without this the second section's title would be at index 9 and not
    // 0.
    lines.clear();
    SectionHint(lines, doc.Sections.Items(1));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].Text, "Секция№2");
}

TEST_F(ListHintsTest, MessageHintNamesTargetsAndResults)
{
    struct Case {
        int position;
        THintLines expected;
    };
    // The position both selects the message and gives the number in its title, one higher. Targets
    // 1 and 2 are likewise shown as 2,3, while results 0 and 2 are shown by name.
    const Case cases[] = {
        {0,
         {{"Сообщение№1", F::Bold, false},
          {"для секций: все", F::Blue, false},
          {"Результат: любой", F::Blue, false},
          {"Отлично!", F::Plain, true}}},
        {1,
         {{"Сообщение№2", F::Bold, false},
          {"для вопросов: 2,3", F::Blue, false},
          {"Результат: максимальный,минимальный", F::Blue, false},
          {"Повторите теорему", F::Plain, true}}},
    };
    for (const Case& c : cases) {
        THintLines lines;
        MessageHint(lines, doc.Messages.Items(c.position), c.position);
        EXPECT_EQ(lines, c.expected) << c.position;
    }
}

TEST_F(ListHintsTest, CellHintOnlyForATextTheColumnCutsOff)
{
    struct Case {
        int textWidth;
        bool shown;
    };
    // A column 100 pixels wide.
    const Case cases[] = {{89, true}, {88, false}, {0, false}, {100, true}, {250, true}};
    for (const Case& c : cases) {
        THintLines lines;
        CellHint(lines, "Длинный текст ячейки", c.textWidth, 100);
        EXPECT_EQ(lines.size(), c.shown ? 1u : 0u) << c.textWidth;
        if (c.shown) {
            // The extra parentheses keep the macro from splitting the braced list at its commas.
            EXPECT_EQ(lines.front(), (THintLine{"Длинный текст ячейки", F::Default, true, false}));
        }
    }
}

TEST_F(ListHintsTest, ListHintShowsDescriptionOrCellAndTheRemarkUnderARule)
{
    const THintLine remark{"Не указаны правильные ответы", F::Red, true, true};
    const THintLine cell{"Столица Франции?", F::Default, true, false};
    struct Case {
        const char* name;
        int row, column, mainHint;
        std::string checkText;
        int textWidth;  // of the cell, in a column 100 wide
        // First line, or empty for no lines before the remark; remark expected last.
        std::string first;
        std::size_t count;
        bool withRemark;
    };
    // The cell counts as cut off from a width of 89, so 95 is shown while 40 and 10 fit. The first
    // row has both a remark and a wide text and still expects nothing, because no row is under the
    // pointer. Where the cell fits but there is a remark, that remark is the only line.
    const Case cases[] = {
        {"over no row", -1, 0, 1, "Не указаны правильные ответы", 300, "", 0, false},
        {"mode 1, first column", 1, 0, 1, "", 10, "Вопрос№2", 4, false},
        {"mode 1, first column, remark", 1, 0, 1, "Не указаны правильные ответы", 10, "Вопрос№2", 5, true},
        {"mode 1, cut-off cell", 1, 1, 1, "", 95, "Столица Франции?", 1, false},
        {"mode 1, cut-off cell, remark", 1, 1, 1, "Не указаны правильные ответы", 95, "Столица Франции?", 2, true},
        {"mode 1, cell that fits", 1, 1, 1, "", 40, "", 0, false},
        {"mode 1, cell that fits, remark", 1, 1, 1, "Не указаны правильные ответы", 40, "", 1, true},
        {"mode 2, any column", 1, 3, 2, "", 10, "Вопрос№2", 4, false},
        {"mode 0, first column shows the cell", 1, 0, 0, "", 95, "Столица Франции?", 1, false},
    };
    for (const Case& c : cases) {
        // The values follow the order of the fields in THintSpot, so reordering those fields would
        // change what each one means here.
        const THintSpot spot{c.row, c.column, c.mainHint, c.checkText, "Столица Франции?", c.textWidth, 100};
        const THintLines lines = ListHintLines(doc, TItemKind::Question, spot);
        // Has to stop the test on failure: front() and back() below must not be called on an empty
        // vector.
        ASSERT_EQ(lines.size(), c.count) << c.name;
        if (!c.first.empty()) {
            EXPECT_EQ(lines.front().Text, c.first) << c.name;
        }
        if (c.withRemark) {
            EXPECT_EQ(lines.back(), remark) << c.name;
        } else if (c.count == 1) {
            // A single line that is not the remark must be the cell's text in the default font.
            EXPECT_EQ(lines.back(), cell) << c.name;
        }
    }
}

TEST_F(ListHintsTest, ListHintDescribesTheItemOfTheListShown)
{
    struct Case {
        TItemKind kind;
        int row;
        std::string first;
        std::size_t count;
    };
    const Case cases[] = {
        {TItemKind::Question, 0, "Вопрос№1", 4},
        {TItemKind::Section, 1, "Секция№2", 9},
        {TItemKind::Message, 1, "Сообщение№2", 4},
    };
    for (const Case& c : cases) {
        // Column 0 in mode 1 asks for the description; the empty remark adds no line, so the
        // counts are those of the fillers alone.
        const THintLines lines = ListHintLines(doc, c.kind, THintSpot{c.row, 0, 1, {}, {}, 0, 0});
        ASSERT_EQ(lines.size(), c.count) << c.first;
        EXPECT_EQ(lines.front().Text, c.first);
    }
}

}  // namespace
}  // namespace zelmora::editor
