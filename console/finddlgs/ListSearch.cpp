#include "console/finddlgs/ListSearch.h"

namespace zelmora::console {

namespace {

// Each column of the list is one field; the whole row tries them left to right.
class TColumnSearch final : public editor::TSearchObj {
public:
    explicit TColumnSearch(const TSearchRows& rows) : TSearchObj(std::string(kAllColumns))
    {
        const std::vector<std::string> captions = rows.ColumnCaptions();
        for (std::size_t column = 0; column < captions.size(); ++column)
            AddField(captions[column], [this, &rows, column](int row, std::string_view phrase) {
                return Compare(rows.Cell(row, static_cast<int>(column)), phrase);
            });
    }
};

// A pass after the last row starts at row 0 and ends with the last, as one without a selection must;
// the shared pass would start after row 0 instead.
int PassStart(const TSearchRows& rows, int selectedRow)
{
    return selectedRow >= 0 ? selectedRow : rows.RowCount() - 1;
}

}  // namespace

std::vector<std::string> TListSearch::ColumnEntries(const TSearchRows& rows)
{
    return TColumnSearch(rows).Captions();
}

void TListSearch::ResetSearch(const TSearchRows& rows, int selectedRow)
{
    search_.Reset(PassStart(rows, selectedRow));
}

std::optional<int> TListSearch::FindNext(const TSearchRows& rows, int selectedRow, const TSearchRequest& request)
{
    history_.Add(request.Phrase);
    TColumnSearch columns(rows);
    columns.SetComparer(editor::MakeComparer(request.WholePhrase, request.MatchCase));
    return search_.FindNext(rows.RowCount(), PassStart(rows, selectedRow),
                            [&](int row) { return columns.Matches(row, request.Entry, request.Phrase); });
}

}  // namespace zelmora::console
