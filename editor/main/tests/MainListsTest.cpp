/*
 * Builds a small document and checks how the main window's three lists present it: row texts,
 * state images, column captions and widths. Rows are made afresh from the document on request,
 * with the check result for a row supplied by a callback, so the tests can edit the document or
 * swap the callback and ask again. Column layout needs no document and is tested apart from the
 * fixture. The expected texts in the row test depend directly on the values set in the fixture's
 * constructor, so the two have to change together.
 */
#include "editor/main/MainLists.h"

#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora::editor {
namespace {

constexpr TItemKind Q = TItemKind::Question, S = TItemKind::Section, M = TItemKind::Message;
using Strings = std::vector<std::string>;

// A small test with every list filled: two questions, two sections, three messages.
class MainListsTest : public ::testing::Test {
protected:
    // Runs anew for each test of the fixture, so an edit made by one test does not reach the next,
    // and registering the question kinds has to bear repetition.
    MainListsTest()
    {
        RegisterQuestionKinds();
        TQuestion& single = *doc_.AddQuestion(kSingleKind, -1);
        // The markup, the line break and the run of spaces must all vanish from the row, leaving a
        // single line.
        single.Content.AddText("<p>Сколько\n  будет <b>2 + 2</b>?</p>");
        // The two kinds count points differently: this single choice question shows its best
        // answer, 3 out of 3 and 1, while the text question below shows the sum, 2 + 5 = 7.
        single.AddAnswer().Rating = 3;
        single.AddAnswer().Rating = 1;
        TQuestion& text = *doc_.AddQuestion(kTextKind, -1);
        // Escaped angle brackets have to come out as characters and not be taken for a tag; the
        // leading spaces are trimmed.
        text.Content.AddText("  Столица &lt;Франции&gt;");
        text.AddAnswer().Rating = 2;
        text.AddAnswer().Rating = 5;

        TSection& first = doc_.AddSection(-1);
        first.Name = "Арифметика";
        // Pools hold zero-based question indexes while the list shows them counted from 1, so {0,
        // 1} reads "1,2". An empty pool gets a word of its own.
        first.BasePool.Indexes = {0, 1};
        first.GoodPool.Indexes = {1};
        TSection& second = doc_.AddSection(-1);
        second.Name = "Пустая";

        TTestMessage& forSections = doc_.AddMessage(-1);
        forSections.Text = "<p>Молодец!</p>";
        // Results are numbers shown as words: 0 is the highest, 1 the middle and 2 the lowest.
        // With no results the row says that any will do, and with no targets that the message is
        // for all.
        forSections.Results = {0, 2};
        TTestMessage& forQuestions = doc_.AddMessage(-1);
        forQuestions.TargetKind = TMessageTarget::Questions;
        forQuestions.Targets = {1};
        forQuestions.Text = "Подумай ещё";
        // Leaves target kind, targets and text at their defaults, which shows that a message is
        // meant for sections unless told otherwise.
        doc_.AddMessage(-1).Results = {1};
    }

    // Puts the caption in front of the sub-items, so that a row compares as one list in column
    // order.
    static Strings Texts(const TListRow& row)
    {
        Strings texts{row.Caption};
        texts.insert(texts.end(), row.SubItems.begin(), row.SubItems.end());
        return texts;
    }

    TTestDoc doc_;
};

TEST_F(MainListsTest, EachListShowsItsItemsInDocumentOrder)
{
    struct Case {
        TItemKind kind;
        std::vector<Strings> rows;
    };
    const Case cases[] = {
        {Q,
         {{"1", "Сколько будет 2 + 2?", "Единичный выбор ответа", "3"},
          {"2", "Столица <Франции>", "Ввод текстового ответа", "7"}}},
        {S, {{"1", "Арифметика", "1,2", "Пусто", "Пусто", "2"}, {"2", "Пустая", "Пусто", "Пусто", "Пусто", "Пусто"}}},
        {M,
         {{"1", "для секций", "все", "максимальный,минимальный", "Молодец!"},
          {"2", "для вопросов", "2", "любой", "Подумай ещё"},
          {"3", "для секций", "все", "средний", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ListCaption(c.kind)));
        // Passes no marks and no check callback, so building the rows has to work without either.
        const std::vector<TListRow> rows = ListRows(doc_, c.kind, {}, {});
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(Texts(rows[i]), c.rows[i]);
            // Every sub-item has its column: the check text rides along without one.
            EXPECT_EQ(rows[i].SubItems.size() + 1, ListColumns(c.kind, 800).size());
        }
    }
}

TEST_F(MainListsTest, TheMaximumRatingIsCurrentAfterAnEdit)
{
    // The first call, whose result is dropped, gives any remembered maximum a chance to go stale;
    // the new answer must then raise the shown value from 3 to 9.
    ListRows(doc_, Q, {}, {});
    doc_.Questions.Items(0).AddAnswer().Rating = 9;
    EXPECT_EQ(ListRows(doc_, Q, {}, {})[0].SubItems[2], "9");
}

TEST_F(MainListsTest, TheStateImageFollowsTheCheckTextAndTheMarksWanted)
{
    // Returns a remark for the second item alone; an empty text means the item passed its check.
    const TCheckText remarksOnSecond = [](TItemKind, int index) {
        return index == 1 ? std::string("В секции нет вопросов") : std::string();
    };
    struct Case {
        bool passed, warning;
        int first, second;
    };
    // The two marks are switched separately, and a row whose mark is not wanted gets no image. The
    // remark itself stays in the row even when warnings are off.
    const Case cases[] = {
        {true, true, kPassedImage, kRemarksImage},
        {false, true, kNoStateImage, kRemarksImage},
        {true, false, kPassedImage, kNoStateImage},
        {false, false, kNoStateImage, kNoStateImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "passed " << c.passed << " warning " << c.warning);
        const std::vector<TListRow> rows = ListRows(doc_, S, {c.passed, c.warning}, remarksOnSecond);
        EXPECT_EQ(rows[0].StateImage, c.first);
        EXPECT_EQ(rows[1].StateImage, c.second);
        EXPECT_EQ(rows[1].CheckText, "В секции нет вопросов");
    }
}

TEST_F(MainListsTest, TheCheckTextIsAskedForTheListsKindAndEachIndex)
{
    std::vector<std::pair<TItemKind, int>> asked;
    ListRows(doc_, M, {}, [&](TItemKind kind, int index) {
        asked.emplace_back(kind, index);
        return std::string();
    });
    EXPECT_EQ(asked, (std::vector<std::pair<TItemKind, int>>{{M, 0}, {M, 1}, {M, 2}}));
}

TEST(MainListColumns, EachListHasItsColumnsAndGrid)
{
    struct Case {
        TItemKind kind;
        std::string grid;
        Strings captions;
        std::vector<int> widths;
    };
    // In each list the widths add up to the 800 asked for, for example 50 + 420 + 230 + 100 for
    // the questions.
    const Case cases[] = {
        {Q, "QuestionGrid", {"№", "Текст", "Тип", "К-во баллов"}, {50, 420, 230, 100}},
        {S,
         "SectionGrid",
         {"№", "Название", "Любой уровень", "Легкий уровень", "Средний уровень", "Сложный уровень"},
         {50, 230, 130, 130, 130, 130}},
        {M, "MessageGrid", {"№", "Тип", "№ секции/вопроса", "Результат", "Текст"}, {50, 110, 140, 120, 380}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridName(c.kind), c.grid);
        Strings captions;
        std::vector<int> widths;
        for (const TListColumn& column : ListColumns(c.kind, 800)) {
            captions.push_back(column.Caption);
            widths.push_back(column.Width);
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(widths, c.widths);
    }
}

TEST(MainListColumns, AutoColumnsShareTheFreeWidthTheFirstTakingTheRemainder)
{
    const std::vector<TListColumn> threeAuto = {{"№", 30, false}, {"a", 10, true}, {"b", 10, true}, {"c", 10, true}};
    struct Case {
        const char* name;
        std::vector<TListColumn> columns;
        int clientWidth;
        std::optional<std::vector<int>> widths;
    };
    // Fixed columns keep their width and the rest is divided among the auto ones, whose own widths
    // are ignored. At 130, 130 - 30 = 100 splits into 33 each with 1 left over for the first,
    // giving 34. At 32 the spare 2 pixels cannot serve three columns, so there is no result. In
    // the sections list the single auto column takes 1000 - 50 - 4 * 130 = 430.
    const Case cases[] = {
        {"100 spare pixels", threeAuto, 130, std::vector<int>{30, 34, 33, 33}},
        {"even share", threeAuto, 120, std::vector<int>{30, 30, 30, 30}},
        {"one pixel each", threeAuto, 33, std::vector<int>{30, 1, 1, 1}},
        {"under a pixel each", threeAuto, 32, std::nullopt},
        {"narrower than the fixed columns", threeAuto, 10, std::nullopt},
        {"no auto column", {{"№", 30, false}, {"Тип", 100, false}}, 500, std::nullopt},
        {"sections list", ListColumns(S, 800), 1000, std::vector<int>{50, 430, 130, 130, 130, 130}},
        {"messages list", ListColumns(M, 800), 1000, std::vector<int>{50, 110, 140, 120, 580}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShareAutoWidths(c.columns, c.clientWidth), c.widths);
    }
}

}  // namespace
}  // namespace zelmora::editor
