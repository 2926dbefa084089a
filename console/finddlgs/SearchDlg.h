#pragma once

#include "console/finddlgs/ListSearch.h"
#include "editor/pickers/SearchShell.h"

#include <QAbstractItemView>
#include <QPointer>

#include <memory>

namespace zelmora::console {

// The search over the main window's list: modeless and on top, one for the program's life so that
// the phrases searched stay offered.
class TSearchDlg : public editor::TSearchShell {
    Q_OBJECT
public:
    explicit TSearchDlg(QWidget* parent = nullptr);
    ~TSearchDlg() override;

    // The list searched; set before every showing.
    void SetListView(QAbstractItemView* list);
    QAbstractItemView* ListView() const { return ListView_; }

protected:
    QAbstractItemView* SearchedList() const override { return ListView_; }
    std::vector<std::string> PrepareShowing() override;
    void StartPass(int selectedRow) override;
    std::optional<int> FindNextRow(int selectedRow, const TSearchRequest& request) override;
    int PhrasesSearched() const override { return static_cast<int>(search_.Phrases().size()); }

private:
    class TViewRows;

    QPointer<QAbstractItemView> ListView_;
    std::unique_ptr<TViewRows> rows_;
    TListSearch search_;
};

}  // namespace zelmora::console
