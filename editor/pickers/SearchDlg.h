#pragma once

#include "editor/main/EditInterfaces.h"
#include "editor/pickers/Search.h"
#include "editor/pickers/SearchObj.h"
#include "editor/pickers/SearchShell.h"

#include <memory>

class QTreeWidget;

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

// The search over the main window's list: modeless and above the editor, one for the program's life so
// that the phrases searched stay offered.
class TSearchDlg : public TSearchShell {
    Q_OBJECT
public:
    explicit TSearchDlg(QWidget* parent = nullptr);
    ~TSearchDlg() override;

    // The list searched, what it shows and the document behind it; all must outlive the next showing.
    void SetList(QTreeWidget* listView, TItemKind itemKind, const TTestDoc* document);
    QTreeWidget* ListView() const { return ListView_; }
    TItemKind ItemKind() const { return ItemKind_; }

protected:
    QAbstractItemView* SearchedList() const override;
    std::vector<std::string> PrepareShowing() override;
    bool CanSearch() const override { return SearchObj_ != nullptr; }
    void StartPass(int selectedRow) override { search_.Reset(selectedRow); }
    std::optional<int> FindNextRow(int selectedRow, const TSearchRequest& request) override;
    int PhrasesSearched() const override { return static_cast<int>(history_.Phrases().size()); }

private:
    class TTreeRows;

    QTreeWidget* ListView_ = nullptr;
    TItemKind ItemKind_ = TItemKind::Question;
    const TTestDoc* document_ = nullptr;
    std::unique_ptr<TTreeRows> rows_;
    std::unique_ptr<TSearchObj> SearchObj_;
    TSearch search_;
    TPhraseHistory history_;
};

}  // namespace zelmora::editor
