/*
 * Defines what a search phrase is compared with for the rows of three lists: questions, sections
 * and messages. Each constructor registers captioned fields with TSearchObj, each a function from
 * row and phrase to match or no match. The functions read the document or list anew at every call,
 * so they see later edits, but they hold plain pointers and this, so all of these must stay alive
 * and in place.
 */
#include "editor/pickers/ItemSearches.h"

#include "model/TestDoc.h"
#include "model/Tools.h"

namespace zelmora::editor {

namespace {

// Rows past the document's items (a list not yet refilled) match nothing.
const TQuestion* QuestionAt(const TTestDoc& document, int row)
{
    // With 3 questions, rows 0 to 2 give a question, while -1 and 3 give null.
    return row >= 0 && row < document.Questions.Count() ? &document.Questions.Items(row) : nullptr;
}

}  // namespace

TQuestionSearch::TQuestionSearch(const TTestDoc& document) : TSearchObj("Вопрос целиком")
{
    // The functions copy this pointer; capturing the parameter by value would copy the whole
    // document.
    const TTestDoc* doc = &document;
    AddField("Текст вопроса", [this, doc](int row, std::string_view phrase) {
        const TQuestion* question = QuestionAt(*doc, row);
        return question && Compare(HtmlToPlainText(question->Content.GetText()), phrase);
    });
    AddField("Описание ответа", [this, doc](int row, std::string_view phrase) {
        const TQuestion* question = QuestionAt(*doc, row);
        if (!question)
            return false;
        // Answers are compared one by one, so a phrase running over two answers does not match.
        for (const TAnswer& answer : question->Answers)
            if (Compare(HtmlToPlainText(answer.Text), phrase))
                return true;
        return false;
    });
    AddField("Правильный ответ", [this, doc](int row, std::string_view phrase) {
        const TQuestion* question = QuestionAt(*doc, row);
        if (!question)
            return false;
        // Answers with an empty Right are passed over before any comparison.
        for (const TAnswer& answer : question->Answers)
            if (!answer.Right.empty() && Compare(answer.Right, phrase))
                return true;
        return false;
    });
}

TSectionSearch::TSectionSearch(const TSearchList& list) : TSearchObj("Секция целиком")
{
    const TSearchList* rows = &list;
    int column = 2;  // after the number and the name
    for (const char* caption : {"Любой уровень", "Легкий уровень", "Средний уровень", "Сложный уровень"}) {
        // The column is captured by value, so the four functions keep 2, 3, 4 and 5 while the loop
        // counts on.
        AddField(caption, [this, rows, column](int row, std::string_view phrase) {
            return Compare(rows->Cell(row, column), phrase);
        });
        ++column;
    }
}

TMessageSearch::TMessageSearch(const TTestDoc& document, const TSearchList& list) : TSearchObj("Сообщение целиком")
{
    const TTestDoc* doc = &document;
    const TSearchList* rows = &list;
    AddField("Номер секции/вопроса",
             [this, rows](int row, std::string_view phrase) { return Compare(rows->Cell(row, 2), phrase); });
    AddField("Текст сообщения", [this, doc](int row, std::string_view phrase) {
        // The list may hold rows the document no longer has.
        if (row < 0 || row >= doc->Messages.Count())
            return false;
        return Compare(HtmlToPlainText(doc->Messages.Items(row).Text), phrase);
    });
}

}  // namespace zelmora::editor
