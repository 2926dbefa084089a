#pragma once

#include "console/finddlgs/ListSearch.h"

#include <QDialog>
#include <QAbstractItemView>
#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace zelmora::console {

// The search over the main window's list: modeless and on top, one for the program's life so that
// the phrases searched stay offered.
class TSearchDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSearchDlg(QWidget* parent = nullptr);
    ~TSearchDlg() override;

    // The list searched; set before every showing.
    void SetListView(QAbstractItemView* list);
    QAbstractItemView* ListView() const { return ListView_; }

    void Button1Click();
    void ResetSearch();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class TViewRows;

    QPointer<QAbstractItemView> ListView_;
    std::unique_ptr<TViewRows> rows_;
    TListSearch search_;

    QComboBox* FindTextCmb = nullptr;
    QComboBox* ColumnCmb = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};

}  // namespace zelmora::console
