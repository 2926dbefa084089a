#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::editor {

inline constexpr std::string_view kSearchCaption = "Поиск";
inline constexpr std::string_view kSearchDone = "Поиск завершен";

// What "Найти далее" is asked: the phrase, the entry of "В столбце:" and the two boxes.
struct TSearchRequest {
    std::string Phrase;
    int Entry = 0;  // 0: every column, k: the k-th column offered
    bool WholePhrase = false;
    bool MatchCase = false;
};

// One pass of "Найти далее" over a list: from the row after the selected one round to the selected
// one, each row examined once, a match ending the step but not the pass.
class TSearch {
public:
    // Starts a new pass after `selectedRow` (-1: none selected, the pass then ends at row 0).
    void Reset(int selectedRow);
    // The next row of the pass that passes `test`, or nothing once every row has been examined.
    // A list that changed its length since the pass began has renumbered its rows: the pass starts
    // again after `selectedRow`.
    std::optional<int> FindNext(int rowCount, int selectedRow, const std::function<bool(int row)>& test);

    int CurrentIndex() const { return currentIndex_; }
    int Examined() const { return examined_; }

private:
    int currentIndex_ = 0;
    int examined_ = 0;
    int passRows_ = -1;  // the list's length when the pass began; -1 until its first step
};

// The phrases searched since the program started, each kept once whatever its case, in the order first
// searched.
class TPhraseHistory {
public:
    // False when the phrase is there already or empty.
    bool Add(const std::string& phrase);
    const std::vector<std::string>& Phrases() const { return phrases_; }

private:
    std::vector<std::string> phrases_;
};

// Where a dialog goes so as not to hide the row it found: its new top, or nothing when it leaves the
// row free already. Tops are screen coordinates except `rowListTop`, the row's top inside a list
// `listHeight` high.
std::optional<int> MoveAwayTop(int rowScreenTop, int rowListTop, int listHeight, int dialogTop, int dialogHeight);

}  // namespace zelmora::editor
