/*
 * Connects the list search to a Qt item view. An adapter reads the view's model as rows of text;
 * the dialog hands that adapter to TListSearch to build the column entries, start a pass and step
 * through it. SetListView has to come first, since it creates the adapter.
 */
#include "console/finddlgs/SearchDlg.h"

namespace zelmora::console {

// The shown texts of the list's top rows and its column captions.
class TSearchDlg::TViewRows final : public TSearchRows {
public:
    explicit TViewRows(const QAbstractItemView& list) : list_(list) {}
    int RowCount() const override { return Model() ? Model()->rowCount() : 0; }
    std::string Cell(int row, int column) const override
    {
        return Model() ? Model()->index(row, column).data(Qt::DisplayRole).toString().toStdString() : std::string();
    }
    std::vector<std::string> ColumnCaptions() const override
    {
        std::vector<std::string> captions;
        // The model is tested in the condition, so a view without one yields no captions.
        for (int column = 0; Model() && column < Model()->columnCount(); ++column)
            captions.push_back(Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        return captions;
    }

private:
    // Asked anew on each call, so a model replaced in the view is followed.
    const QAbstractItemModel* Model() const { return list_.model(); }
    const QAbstractItemView& list_;
};

TSearchDlg::TSearchDlg(QWidget* parent) : TSearchShell(parent, {"FindTextCmb", "ColumnCmb", 440, true})
{
    SetMessageCaption("Wardenry");
}

// Defined here, where TViewRows is complete, as unique_ptr needs to delete it.
TSearchDlg::~TSearchDlg() = default;

void TSearchDlg::SetListView(QAbstractItemView* list)
{
    ListView_ = list;
    rows_ = list ? std::make_unique<TViewRows>(*list) : nullptr;
}

std::vector<std::string> TSearchDlg::PrepareShowing()
{
    return rows_ ? TListSearch::ColumnEntries(*rows_) : std::vector<std::string>();
}

void TSearchDlg::StartPass(int selectedRow)
{
    // The adapter holds a plain reference to the view; ListView_ turns null when the view is
    // deleted, which stops the adapter being used then.
    if (rows_ && ListView_)
        search_.ResetSearch(*rows_, selectedRow);
}

std::optional<int> TSearchDlg::FindNextRow(int selectedRow, const TSearchRequest& request)
{
    return search_.FindNext(*rows_, selectedRow, request);
}

}  // namespace zelmora::console
