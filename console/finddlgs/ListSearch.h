#pragma once

#include "editor/pickers/Search.h"
#include "editor/pickers/SearchObj.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::console {

inline constexpr std::string_view kAllColumns = "Все столбцы";

// The console's list as the search reads it: its columns' captions besides its cells.
class TSearchRows : public editor::TSearchList {
public:
    virtual std::vector<std::string> ColumnCaptions() const = 0;
};

// Entry 0 searches every column, entry k the column k - 1.
using editor::TSearchRequest;

// "Найти далее" over the console's list: one pass from the row after the selected one round to it,
// the row matched by the text of every column or of one. The phrases searched outlive the passes.
class TListSearch {
public:
    // The entries of "В столбце:": every column first, then each column's caption.
    static std::vector<std::string> ColumnEntries(const TSearchRows& rows);

    // Starts a new pass; without a selected row (-1) the pass starts at row 0.
    void ResetSearch(const TSearchRows& rows, int selectedRow);
    // The next matching row of the pass, or nothing once every row was examined; the phrase joins
    // the phrases searched.
    std::optional<int> FindNext(const TSearchRows& rows, int selectedRow, const TSearchRequest& request);

    const std::vector<std::string>& Phrases() const { return history_.Phrases(); }
    int Examined() const { return search_.Examined(); }

private:
    editor::TSearch search_;
    editor::TPhraseHistory history_;
};

}  // namespace zelmora::console
