/*
 * Checks which rows the question, section and message searches find, and how the two comparer
 * flags change the result. The fixture fills a document with three questions and two messages,
 * while TFakeList stands in for the cells of the main window's list. Most row checks go through
 * Matching, which sets a comparer and collects the matching row numbers in ascending order.
 * Expected rows are therefore indexes into the document or the fake list, counted from 0.
 */
#include "editor/pickers/ItemSearches.h"

#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelmora::editor {
namespace {

// The list's cells as the main window fills them.
class TFakeList final : public TSearchList {
public:
    explicit TFakeList(std::vector<std::vector<std::string>> rows) : rows_(std::move(rows)) {}
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    std::string Cell(int row, int column) const override
    {
        const auto& cells = rows_.at(static_cast<std::size_t>(row));
        // Short rows read as empty past their last cell, as TSearchList asks. A row outside the
        // list throws from at(), so a search that asks for one fails the test loudly.
        return column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)] : std::string();
    }

private:
    std::vector<std::vector<std::string>> rows_;
};

class ItemSearchesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The kinds are registered before any question is created with one of them.
        RegisterQuestionKinds();
        auto add = [&](int kind, const std::string& html, std::vector<std::pair<std::string, std::string>> answers) {
            TQuestion& question = *doc.AddQuestion(kind, -1);
            question.Content.AddText(html);
            for (const auto& [text, right] : answers) {
                TAnswer& answer = question.AddAnswer();
                answer.Text = text;
                answer.Right = right;
            }
        };
        // The three questions differ in where their words stand: the first has tagged answers and
        // no right answer, the second the same word as answer text and right answer but for the
        // capital, the third a right answer with an empty answer text. A case can thus tell one
        // field from another.
        add(kSingleKind, "<p>Сколько будет <b>2 + 2</b>?</p>", {{"<i>Четыре</i>", ""}, {"Пять", ""}});
        add(kTextKind, "<p>Назовите сторону против прямого угла</p>", {{"Гипотенуза", "гипотенуза"}});
        add(kNumberKind, "<p>Площадь квадрата со стороной 7</p>", {{"", "49"}});
        doc.AddMessage(-1).Text = "<p>Отлично! Все задания <b>решены</b>.</p>";
        doc.AddMessage(-1).Text = "Повторите теорему Пифагора";
    }

    // The rows that match in the order examined, for the entry of the field list.
    static std::vector<int> Matching(TSearchObj& search, int rows, int entry, const std::string& phrase, bool whole,
                                     bool matchCase)
    {
        // The comparer stays in the search object after the call, so each call sets its own.
        search.SetComparer(MakeComparer(whole, matchCase));
        std::vector<int> found;
        for (int row = 0; row < rows; ++row)
            if (search.Matches(row, entry, phrase))
                found.push_back(row);
        return found;
    }

    TTestDoc doc;
};

TEST(ComparerTest, TheTwoBoxesChooseTheTextTest)
{
    struct Case {
        const char* text;
        const char* phrase;
        bool whole;
        bool matchCase;
        bool matches;
    };
    // Covers the four flag combinations on Cyrillic text, including the letter Ё. An empty text
    // does not contain a phrase, yet equals an empty one.
    const std::vector<Case> cases = {
        {"Площадь квадрата", "КВАДРАТ", false, false, true},
        {"Площадь квадрата", "КВАДРАТ", false, true, false},
        {"Площадь квадрата", "квадрат", false, true, true},
        {"Площадь квадрата", "квадрат", true, false, false},
        {"Площадь квадрата", "ПЛОЩАДЬ КВАДРАТА", true, false, true},
        {"Площадь квадрата", "площадь квадрата", true, true, false},
        {"Площадь квадрата", "Площадь квадрата", true, true, true},
        {"Ёлка", "ёЛКА", true, false, true},
        {"", "квадрат", false, false, false},
        {"", "", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.phrase + (c.whole ? " whole" : "") + (c.matchCase ? " case" : ""));
        EXPECT_EQ(MakeComparer(c.whole, c.matchCase)(c.text, c.phrase), c.matches);
    }
}

// Pins the order of the captions, which gives the entry numbers used in the tests below: 0 for the
// whole row, then the fields from 1.
TEST_F(ItemSearchesTest, EachKindOffersItsFieldsAfterTheWholeRow)
{
    const TFakeList list({});
    EXPECT_EQ(TQuestionSearch(doc).Captions(),
              (std::vector<std::string>{"Вопрос целиком", "Текст вопроса", "Описание ответа", "Правильный ответ"}));
    EXPECT_EQ(TSectionSearch(list).Captions(),
              (std::vector<std::string>{"Секция целиком", "Любой уровень", "Легкий уровень", "Средний уровень",
                                        "Сложный уровень"}));
    EXPECT_EQ(TMessageSearch(doc, list).Captions(),
              (std::vector<std::string>{"Сообщение целиком", "Номер секции/вопроса", "Текст сообщения"}));
}

TEST_F(ItemSearchesTest, QuestionFieldsCompareThePlainTextOfTheDocument)
{
    struct Case {
        const char* name;
        int entry;
        const char* phrase;
        bool whole;
        bool matchCase;
        std::vector<int> rows;
    };
    // Entry 1 is the question text, 2 the answer texts, 3 the right answer. The phrase in the
    // first case runs across a <b> tag in the source, so it is found only once the tags are gone.
    // For "гипотенуза" with case matched, the question text lacks the word and the answer text has
    // a capital, so entry 0 finds row 1 through the right answer alone.
    const std::vector<Case> cases = {
        {"tags are removed from the question text", 1, "будет 2 + 2", false, false, {0}},
        {"a phrase in capitals matches small letters", 1, "ПЛОЩАДЬ", false, false, {2}},
        {"whole phrase is the whole plain text", 1, "Площадь квадрата со стороной 7", true, true, {2}},
        {"whole phrase refuses a part", 1, "Площадь квадрата", true, false, {}},
        {"any answer's text counts, without its tags", 2, "четыре", true, false, {0}},
        {"the right answer as stored", 3, "49", true, true, {2}},
        {"the right answer is not the answer text", 3, "Пять", false, false, {}},
        {"the whole row tries every field", 0, "гипотенуза", false, true, {1}},
        {"the whole row: question text or answers", 0, "ПЯТЬ", false, false, {0}},
    };
    TQuestionSearch search(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Matching(search, 3, c.entry, c.phrase, c.whole, c.matchCase), c.rows);
    }
}

TEST_F(ItemSearchesTest, RowsPastTheDocumentMatchNothing)
{
    TQuestionSearch questions(doc);
    const TFakeList list({{"1", "для секций", "все"}});
    TMessageSearch messages(doc, list);
    // Row -1 lies before the first and 3 is one past the last question. The phrase is empty and
    // would be found in any text, so a false result can only come from the row being refused.
    for (int row : {-1, 3, 7}) {  // three questions, two messages
        EXPECT_FALSE(questions.Matches(row, 0, ""));
        EXPECT_FALSE(messages.Matches(row, 2, ""));
    }
}

TEST_F(ItemSearchesTest, SectionAndMessageFieldsReadTheirColumns)
{
    // Column 0 is the number, column 1 the name and columns 2 to 5 the levels, so entry k reads
    // column k + 1. Entry 2, for example, finds "4" in column 3 of the second row.
    const TFakeList sections({{"1", "Арифметика", "1, 2", "Пусто", "Пусто", "Пусто"},
                              {"2", "Геометрия", "Пусто", "4", "3, 4", "12"}});
    TSectionSearch bySection(sections);
    // Each level searches the column of its caption; the name is no field of its own.
    EXPECT_EQ(Matching(bySection, 2, 1, "1, 2", true, true), (std::vector<int>{0}));
    // The name stands in column 1, which no field reads, so even the whole row does not find it.
    EXPECT_EQ(Matching(bySection, 2, 0, "геометрия", false, false), (std::vector<int>{}));
    EXPECT_EQ(Matching(bySection, 2, 2, "4", true, true), (std::vector<int>{1}));
    EXPECT_EQ(Matching(bySection, 2, 3, "3, 4", true, true), (std::vector<int>{1}));
    EXPECT_EQ(Matching(bySection, 2, 4, "12", true, true), (std::vector<int>{1}));
    // Only the first row has this word in column 5; the second has "12" there.
    EXPECT_EQ(Matching(bySection, 2, 4, "Пусто", true, true), (std::vector<int>{0}));
    // Entry 0 needs just one matching field, so the second row counts through its column 2
    // although its other levels are filled.
    EXPECT_EQ(Matching(bySection, 2, 0, "пусто", true, false), (std::vector<int>{0, 1}));

    // The last cells differ from the message texts in the document on purpose, so the checks show
    // which source is read.
    const TFakeList messages({{"1", "для секций", "все", "любой", "Отлично!"}, {"2", "для вопросов", "3", "1", "x"}});
    TMessageSearch byMessage(doc, messages);
    // "3" stands in column 2 of the second row, while "для" in column 1 belongs to no field.
    EXPECT_EQ(Matching(byMessage, 2, 1, "3", true, true), (std::vector<int>{1}));
    EXPECT_EQ(Matching(byMessage, 2, 1, "для", false, false), (std::vector<int>{}));
    // The cell of the first row holds only "Отлично!", so this phrase must come from the document,
    // with the tag inside it removed.
    EXPECT_EQ(Matching(byMessage, 2, 2, "задания решены", false, false), (std::vector<int>{0}));
    // The list shows "x" for this row; the word is found in the second message of the document,
    // through the whole-row entry.
    EXPECT_EQ(Matching(byMessage, 2, 0, "пифагора", false, false), (std::vector<int>{1}));
}

}  // namespace
}  // namespace zelmora::editor
