/*
 * Keeps an editable copy of one question apart from the document. Load fills the copy, the setters
 * and row methods change it and raise Modified, and Save builds a new question from it and puts
 * that into the document. Index ties the two together: outside the document's range, Load returns
 * no text and Save appends. The question's text is not kept here but leaves Load as HTML and comes
 * back to Save as a content list, in which fields and Rows are matched by order.
 */
#include "editor/questions/QuestEdit.h"

#include "model/QuestionManager.h"
#include "model/TestDoc.h"
#include "model/Tools.h"
#include "platform/Errors.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <variant>

namespace zelmora::editor {

// Mode 1 turns the matching flag on, other values leave it off. These are defaults for a new
// question; loading an existing one overwrites both.
TQuestEdit::TQuestEdit(TTestDoc& document, int questionShowMode, int answerOutMode)
    : FreeLayout(questionShowMode == 1), Shuffle(answerOutMode == 1), document_(document)
{
}

// Also false for an index past the end, which is what remains when questions are deleted while
// this one is open.
bool TQuestEdit::Bound() const { return Index >= 0 && Index < document_.Questions.Count(); }

// Unbound, it clears the rows and Modified but leaves Kind, Shuffle and FreeLayout alone, so a new
// question keeps its defaults.
std::string TQuestEdit::Load(const std::string& fieldHtml)
{
    Rows.clear();
    Modified = false;
    if (!Bound())
        return {};
    const TQuestion& question = document_.Questions.Items(Index);
    Kind = question.KindCode();
    Shuffle = question.Shuffle;
    FreeLayout = question.FreeLayout;
    std::string html;
    for (int i = 0; i < question.Content.Count(); ++i)
        std::visit(
            [&](const auto& item) {
                // Every content item other than text is a field and becomes the same fieldHtml, so
                // text A, a field and text B give A + fieldHtml + B.
                if constexpr (std::is_same_v<std::decay_t<decltype(item)>, TStrItm>)
                    html += item.Text;
                else
                    html += fieldHtml;
            },
            question.Content.Items(i));
    for (int i = 0; i < question.Answers.Count(); ++i) {
        const TAnswer& answer = question.Answers.Items(i);
        // The right answer is unescaped for editing, and the caption is the answer's HTML reduced
        // to plain text for the list.
        Rows.push_back({answer.Rating, XmlUnescape(answer.Right), answer.Text, HtmlToPlainText(answer.Text)});
    }
    return html;
}

// The question is built in full before the document is touched, so a kind that cannot be created
// throws and leaves the document as it was.
void TQuestEdit::Save(const TSXContentList& text)
{
    std::unique_ptr<TQuestion> question = QuestionManager().Create(Kind);
    if (!question)
        throw Error("Неизвестный тип вопроса");
    // A window whose question was deleted under it appends rather than replace a neighbour.
    const bool replacing = Bound();
    if (replacing)
        question->Id = document_.Questions.Items(Index).Id;
    question->Shuffle = Shuffle;
    // Set before any answer goes in: in the free layout each answer leaves its slot in the text.
    question->FreeLayout = FreeLayout;
    // Kinds 0 and 1 save no right answer, though Rows may still hold one from before a change of
    // kind.
    const bool right = RightColumn();
    auto store = [&](const TAnswerItem& row) {
        TAnswer& answer = question->AddAnswer();
        answer.Rating = row.Points;
        answer.Text = row.Html;
        if (right)
            answer.SetRight(row.RightAnswer);
    };
    // Counts the fields met so far, including those beyond the rows. With one field and three
    // rows, row 0 is stored at the field and rows 1 and 2 after the text; with three fields and
    // two rows nothing is left over.
    std::size_t next = 0;
    for (const TSXContentItem& item : text.All()) {
        if (item.Kind == TSXContentItem::kHtml) {
            question->Content.AddText(item.Text);
            continue;
        }
        // The n-th field belongs to the n-th answer; fields beyond the answers vanish.
        if (next < Rows.size())
            store(Rows[next]);
        ++next;
    }
    // Without fields in the text, this loop stores all the rows.
    for (; next < Rows.size(); ++next)
        store(Rows[next]);

    if (replacing) {
        // The document's own replace forgets the old question's draws; the built one then takes its place.
        document_.ReplaceQuestion(Index, Kind);
        question->Index = Index;
        document_.Questions.Replace(Index, std::move(question));
    } else {
        question->Index = document_.Questions.Count();
        document_.Questions.Add(std::move(question));
        // Binds the editor to the question just added, so the next Save replaces it instead of
        // adding another.
        Index = document_.Questions.Count() - 1;
    }
    Modified = false;
}

int TQuestEdit::FieldsWithoutAnswers(const TSXContentList& text) const
{
    if (!FreeLayout)
        return 0;
    const auto fields = std::count_if(text.All().begin(), text.All().end(),
                                      [](const TSXContentItem& item) { return item.Kind != TSXContentItem::kHtml; });
    // Both sizes become int before the subtraction, so two fields and five rows give -3 and then 0
    // rather than a wrapped unsigned number.
    return std::max(0, static_cast<int>(fields) - static_cast<int>(Rows.size()));
}

std::string TQuestEdit::FieldsWithoutAnswersQuestion(int count)
{
    // Holds the last two digits, because 11 to 14 break the rule of the last digit: 1 and 21 take
    // "поле", 2 and 24 "поля", 5, 11 and 112 "полей".
    const int tens = count % 100;
    const int units = count % 10;
    const bool one = units == 1 && tens != 11;
    const bool few = units >= 2 && units <= 4 && (tens < 12 || tens > 14);
    const std::string fields = std::to_string(count) + (one ? " поле" : few ? " поля" : " полей");
    return "В тексте вопроса " + fields + " ввода без " + (one ? "ответа" : "ответов") +
           ": ответы занимают поля по порядку, а для " + (one ? "этого поля" : "этих полей") +
           " ответов в списке нет. При сохранении " + (one ? "оно будет удалено" : "они будут удалены") +
           " из текста.\r\nУдалить " + (one ? "это поле" : "эти поля") +
           " и сохранить вопрос?\r\n\r\nЧтобы сохранить поля, нажмите «Нет» и добавьте ответы командой "
           "«Добавить ответ».";
}

// Index and FreeLayout stay as they are here; Modified comes along, so unsaved changes still count
// as unsaved.
void TQuestEdit::TakeOver(const TQuestEdit& other)
{
    Kind = other.Kind;
    Shuffle = other.Shuffle;
    Rows = other.Rows;
    Modified = other.Modified;
}

// Kinds 0 and 1 have no right column, 2 to 4 have one, and any other number throws.
bool TQuestEdit::HasRightColumn(int kind)
{
    if (kind < 0 || kind > 4)
        throw Error("Неизвестный тип вопроса");
    return kind >= 2;
}

void TQuestEdit::SetKind(int kind)
{
    // Called only for its range check, which throws before anything has changed.
    HasRightColumn(kind);
    if (kind != Kind)
        Modified = true;
    Kind = kind;
}

void TQuestEdit::SetShuffle(bool shuffle)
{
    if (shuffle != Shuffle)
        Modified = true;
    Shuffle = shuffle;
}

void TQuestEdit::SetFreeLayout(bool freeLayout)
{
    if (freeLayout != FreeLayout)
        Modified = true;
    FreeLayout = freeLayout;
}

// A row outside the list, such as -1, appends. The result is the index where the item ended up.
int TQuestEdit::StoreRow(int row, TAnswerItem item)
{
    // A caption already filled in is kept, so a caller that changes Html has to clear Caption to
    // have it derived again.
    if (item.Caption.empty())
        item.Caption = HtmlToPlainText(item.Html);
    Modified = true;
    if (row < 0 || row >= static_cast<int>(Rows.size())) {
        Rows.push_back(std::move(item));
        return static_cast<int>(Rows.size()) - 1;
    }
    Rows[static_cast<std::size_t>(row)] = std::move(item);
    return row;
}

// Returns the row to select next: of three rows, deleting row 0 gives 0 and deleting row 2 gives
// 1. It is -1 when no rows remain or the row did not exist.
int TQuestEdit::DeleteRow(int row)
{
    if (row < 0 || row >= static_cast<int>(Rows.size()))
        return -1;
    Rows.erase(Rows.begin() + row);
    Modified = true;
    return Rows.empty() ? -1 : std::min(row, static_cast<int>(Rows.size()) - 1);
}

// The target is the final position, as the insert follows the erase: A B C D moved from 0 to 2
// becomes B C A D.
void TQuestEdit::MoveAnswer(int from, int to)
{
    const int count = static_cast<int>(Rows.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    TAnswerItem moved = std::move(Rows[static_cast<std::size_t>(from)]);
    Rows.erase(Rows.begin() + from);
    Rows.insert(Rows.begin() + to, std::move(moved));
    Modified = true;
}

// Lists the distinct right answers in row order, compared by their UpperText form; the first
// spelling met is the one kept.
std::vector<std::string> TQuestEdit::BoxValues() const
{
    std::vector<std::string> values;
    std::vector<std::string> seen;
    for (const TAnswerItem& row : Rows) {
        std::string upper = UpperText(row.RightAnswer);
        if (std::find(seen.begin(), seen.end(), upper) != seen.end())
            continue;
        seen.push_back(std::move(upper));
        values.push_back(row.RightAnswer);
    }
    return values;
}

// Kind 0 counts the best single answer, the others the sum: points 1, 0 and 3 give 3 for kind 0
// and 4 otherwise.
int TQuestEdit::MaxPoints() const
{
    int figure = 0;
    for (const TAnswerItem& row : Rows)
        figure = Kind == 0 ? std::max(figure, row.Points) : figure + row.Points;
    return figure;
}

std::string TQuestEdit::StatusText() const { return "Максимальное кол-во баллов: " + std::to_string(MaxPoints()); }

std::string TQuestEdit::Caption() const
{
    return Index == -1 ? std::string("Новый вопрос") : "Вопрос №" + std::to_string(Index + 1);
}

// Gives two cells or three, depending on the kind's right column; a row out of range throws from
// at().
std::vector<std::string> TQuestEdit::Cells(int row) const
{
    const TAnswerItem& item = Rows.at(static_cast<std::size_t>(row));
    std::vector<std::string> cells = {item.Caption, std::to_string(item.Points)};
    if (RightColumn())
        cells.push_back(item.RightAnswer);
    return cells;
}

// The test for -1 is needed because a new question would otherwise pass the comparison whenever
// the document has questions.
bool TQuestEdit::CanNext() const { return Index != -1 && Index < document_.Questions.Count() - 1; }

}  // namespace zelmora::editor
