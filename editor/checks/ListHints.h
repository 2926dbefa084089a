#pragma once

#include "editor/main/EditInterfaces.h"

#include <string>
#include <vector>

namespace zelmora {
class TQuestion;
class TSection;
class TTestDoc;
class TTestMessage;
}  // namespace zelmora

namespace zelmora::editor {

// Which of the hint fonts a line is drawn in; Default is the system's tooltip font.
enum class THintFontKind { Default, Bold, Blue, Red, Plain };

// One line of a list hint, before it is laid out in a tooltip.
struct THintLine {
    std::string Text;
    THintFontKind Font = THintFontKind::Default;
    bool Wrap = true;
    // Drawn under a rule, a little apart from the line above.
    bool Separator = false;

    bool operator==(const THintLine&) const = default;
};

using THintLines = std::vector<THintLine>;

// The fillers append to `lines` and leave what is there. A question's points are those of its last
// Reset.
void QuestionHint(THintLines& lines, const TQuestion& question);
void SectionHint(THintLines& lines, const TSection& section);
// `position` is the message's place in the document's list.
void MessageHint(THintLines& lines, const TTestMessage& message, int position);
// The whole text of a cell that its column cuts off, or nothing when it fits with room to spare.
void CellHint(THintLines& lines, const std::string& text, int textWidth, int columnWidth);

// Where the pointer is over the item list and what the list shows there.
struct THintSpot {
    int Row = -1;
    int Column = 0;
    // 0 cells only, 1 the item's description over the first column, 2 over any column.
    int MainHint = 1;
    std::string CheckText;
    std::string CellText;
    int CellTextWidth = 0;
    int ColumnWidth = 0;
};

// The lines of the list's hint at `spot`: the item's description or the cut-off cell, then the
// item's remark in red under a rule. None when the pointer is over no row.
THintLines ListHintLines(const TTestDoc& document, TItemKind kind, const THintSpot& spot);

}  // namespace zelmora::editor
