#pragma once

#include "editor/main/EditInterfaces.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

// One column of the main window's item list; auto columns share the width the others leave.
struct TListColumn {
    std::string Caption;
    int Width = 0;
    bool Auto = false;
};

// What one row of the item list shows. The check text is kept with the row but has no column: the
// list's hints show it.
struct TListRow {
    std::string Caption;
    std::vector<std::string> SubItems;
    std::string CheckText;
    int StateImage = -1;
};

inline constexpr int kNoStateImage = -1;
inline constexpr int kPassedImage = 0;
inline constexpr int kRemarksImage = 1;

// Which consistency marks the author wants to see.
struct TRowMarks {
    bool MarkPassed = true;
    bool MarkWarning = true;
};

// The remarks on one item of the document; an empty text means the item passed its checks.
using TCheckText = std::function<std::string(TItemKind kind, int index)>;

std::string_view ListCaption(TItemKind kind);
// The section of displ.ini that keeps the list's column widths.
std::string_view GridName(TItemKind kind);

// The list's columns with their first widths for a list `clientWidth` pixels wide.
std::vector<TListColumn> ListColumns(TItemKind kind, int clientWidth);

// The widths after the list became `clientWidth` wide: the fixed columns keep theirs, the auto
// columns share what is left, the first of them taking the remainder. Nothing when there is no auto
// column or too little width for one pixel each.
std::optional<std::vector<int>> ShareAutoWidths(const std::vector<TListColumn>& columns, int clientWidth);

// The rows of the list of `kind`, one per item in document order. Questions are reset first so that
// their maximum rating is current.
std::vector<TListRow> ListRows(TTestDoc& document, TItemKind kind, TRowMarks marks, const TCheckText& checkText);

}  // namespace zelmora::editor
