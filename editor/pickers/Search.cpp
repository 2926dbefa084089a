/*
 * Steps through a list's rows for repeated searching, keeps the searched phrases without repeats,
 * and works out where a dialog uncovers a found row. The pass state lives in TSearch between
 * calls, so FindNext continues where the last match stopped.
 */
#include "editor/pickers/Search.h"

#include "platform/Utf8Text.h"

#include <algorithm>

namespace zelmora::editor {

void TSearch::Reset(int selectedRow)
{
    examined_ = 0;
    currentIndex_ = std::max(selectedRow, 0);
    passRows_ = -1;
}

std::optional<int> TSearch::FindNext(int rowCount, int selectedRow, const std::function<bool(int row)>& test)
{
    // A passRows_ of -1 skips this, leaving a fresh Reset in force.
    if (passRows_ >= 0 && passRows_ != rowCount)
        Reset(selectedRow);
    passRows_ = rowCount;
    while (examined_ < rowCount) {
        // Five rows with row 2 selected are examined as 3, 4, 0, 1, 2.
        currentIndex_ = currentIndex_ + 1 >= rowCount ? 0 : currentIndex_ + 1;
        ++examined_;
        if (test(currentIndex_))
            return currentIndex_;
    }
    return std::nullopt;
}

bool TPhraseHistory::Add(const std::string& phrase)
{
    if (phrase.empty())
        return false;
    const bool known = std::any_of(phrases_.begin(), phrases_.end(),
                                   [&](const std::string& kept) { return SameTextNoCase(kept, phrase); });
    if (!known)
        phrases_.push_back(phrase);
    return !known;
}

std::optional<int> MoveAwayTop(int rowScreenTop, int rowListTop, int listHeight, int dialogTop, int dialogHeight)
{
    if (rowScreenTop < dialogTop || rowScreenTop > dialogTop + dialogHeight)
        return std::nullopt;
    // A row in the upper half sends the dialog below it, any other above it: row top 400 and
    // dialog height 150 give 245, so the dialog ends at 395.
    if (rowListTop < listHeight / 2)
        return rowScreenTop + 30;
    return rowScreenTop - dialogHeight - 5;
}

}  // namespace zelmora::editor
