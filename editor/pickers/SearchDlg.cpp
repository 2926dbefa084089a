/*
 * Searches the rows of a tree list for a phrase, with a search object chosen by the kind of item
 * the list shows. SetList only stores what it is given; the next showing builds the search object
 * in PrepareShowing and returns its captions as the entries of the field box. A press of the
 * search button then reaches FindNextRow, which passes the row test to search_ as a callback. The
 * history and search_ are members, so they last from one showing to the next.
 */
#include "editor/pickers/SearchDlg.h"

#include "editor/pickers/ItemSearches.h"

#include <QTreeWidget>

namespace zelmora::editor {

// The main window's list as the search objects read it.
class TSearchDlg::TTreeRows final : public TSearchList {
public:
    explicit TTreeRows(const QTreeWidget& list) : list_(list) {}
    int RowCount() const override { return list_.topLevelItemCount(); }
    std::string Cell(int row, int column) const override
    {
        const QTreeWidgetItem* item = list_.topLevelItem(row);
        return item ? item->text(column).toStdString() : std::string();
    }

private:
    const QTreeWidget& list_;
};

TSearchDlg::TSearchDlg(QWidget* parent) : TSearchShell(parent, {"ComboBox2", "ComboBox1", 420, false}) {}

TSearchDlg::~TSearchDlg() = default;

void TSearchDlg::SetList(QTreeWidget* listView, TItemKind itemKind, const TTestDoc* document)
{
    ListView_ = listView;
    ItemKind_ = itemKind;
    document_ = document;
}

QAbstractItemView* TSearchDlg::SearchedList() const
{
    return ListView_;
}

std::vector<std::string> TSearchDlg::PrepareShowing()
{
    // The search object goes before the rows it may have been built on. With no list or document
    // both stay null and CanSearch answers false.
    SearchObj_.reset();
    rows_.reset();
    if (!ListView_ || !document_)
        return {};
    rows_ = std::make_unique<TTreeRows>(*ListView_);
    switch (ItemKind_) {
    case TItemKind::Question:
        SearchObj_ = std::make_unique<TQuestionSearch>(*document_);
        break;
    case TItemKind::Section:
        SearchObj_ = std::make_unique<TSectionSearch>(*rows_);
        break;
    case TItemKind::Message:
        SearchObj_ = std::make_unique<TMessageSearch>(*document_, *rows_);
        break;
    }
    return SearchObj_ ? SearchObj_->Captions() : std::vector<std::string>();
}

std::optional<int> TSearchDlg::FindNextRow(int selectedRow, const TSearchRequest& request)
{
    history_.Add(request.Phrase);
    // Needs a list and a search object, which the shell checks through SearchedList and CanSearch
    // before calling.
    SearchObj_->SetComparer(MakeComparer(request.WholePhrase, request.MatchCase));
    return search_.FindNext(ListView_->topLevelItemCount(), selectedRow,
                            [&](int row) { return SearchObj_->Matches(row, request.Entry, request.Phrase); });
}

}  // namespace zelmora::editor
