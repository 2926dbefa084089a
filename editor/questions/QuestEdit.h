#pragma once

#include "editor/answers/AnswerItem.h"
#include "editor/htmlfilter/SXContentList.h"

#include <string>
#include <vector>

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

// The decisions of the question editor: its copy of one question's kind, layout, answer order and
// answers, what the window shows of them and what a save writes into the document.
class TQuestEdit {
public:
    // The header lists start at the author's defaults: questionShowMode 1 is the free layout,
    // answerOutMode 1 offers the answers at random.
    TQuestEdit(TTestDoc& document, int questionShowMode, int answerOutMode);

    int Index = -1;
    // Kind code 0-4.
    int Kind = 0;
    bool FreeLayout = false;
    bool Shuffle = false;
    // Changes the text comparison cannot see: answers, kind, order.
    bool Modified = false;
    std::vector<TAnswerItem> Rows;

    // Index names a question the document holds.
    bool Bound() const;
    // Copies the question at Index and gives its text, every answer slot written as fieldHtml.
    // Nothing is copied, and the text is empty, when Index names no question. Clears Modified.
    std::string Load(const std::string& fieldHtml);
    // Builds the question from the filtered text and the rows: a new question is appended and takes
    // its index, an existing one is replaced in place and keeps its id. The question is built and
    // checked whole before the document is touched, so an error (a right answer the kind refuses)
    // leaves the document and this copy as they were. Clears Modified.
    void Save(const TSXContentList& text);
    // The answer fields of a free-layout text that no answer takes: a save would drop them, so the
    // window asks first (FieldsWithoutAnswersQuestion). None in the fixed layout, which keeps no fields.
    int FieldsWithoutAnswers(const TSXContentList& text) const;
    static std::string FieldsWithoutAnswersQuestion(int count);
    // Takes over another editor's kind, order and answers; the layout stays this editor's.
    void TakeOver(const TQuestEdit& other);

    // The kind's answers carry a right answer. Raises Error for a kind outside 0-4.
    static bool HasRightColumn(int kind);
    bool RightColumn() const { return HasRightColumn(Kind); }
    void SetKind(int kind);
    void SetShuffle(bool shuffle);
    // A layout change counts as a change even when the text holds no answer field to show it.
    void SetFreeLayout(bool freeLayout);

    // Puts the answer in row `row`, or appends it for -1; returns its row.
    int StoreRow(int row, TAnswerItem item);
    // Returns the row to select afterwards, -1 when none is left.
    int DeleteRow(int row);
    void MoveAnswer(int from, int to);
    // The right answers used so far, each once whatever its letter case, for a box answer's list.
    std::vector<std::string> BoxValues() const;

    // The single choice earns its best answer's points, the other kinds the sum of all.
    int MaxPoints() const;
    std::string StatusText() const;
    std::string Caption() const;
    // The cells of a row: description, points, and the right answer while the kind has one.
    std::vector<std::string> Cells(int row) const;

    bool CanPrevious() const { return Index > 0; }
    bool CanNext() const;
    static bool CanDelete(int row) { return row >= 0; }
    static bool CanUp(int row) { return row >= 1; }
    static bool CanDown(int row, int rows) { return row >= 0 && row < rows - 1; }
    // Answer fields belong in the free layout's text only.
    bool CanInsertField(bool textFocused) const { return FreeLayout && textFocused; }

private:
    TTestDoc& document_;
};

}  // namespace zelmora::editor
