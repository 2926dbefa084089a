#pragma once

#include "editor/main/EditInterfaces.h"
#include "editor/pickers/Search.h"
#include "editor/pickers/SearchObj.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

// Moves `dialog` up or down off the selected row of `list` (row 0 without a selection) when it covers it.
void MoveAwayFromItem(QWidget& dialog, const QAbstractItemView& list);

// The search over the main window's list: modeless and above the editor, one for the program's life so
// that the phrases searched stay offered.
class TSearchDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSearchDlg(QWidget* parent = nullptr);
    ~TSearchDlg() override;

    // The list searched, what it shows and the document behind it; all must outlive the next showing.
    void SetList(QTreeWidget* listView, TItemKind itemKind, const TTestDoc* document);
    QTreeWidget* ListView() const { return ListView_; }
    TItemKind ItemKind() const { return ItemKind_; }
    // The caption of "Поиск завершен".
    void SetMessageCaption(const QString& caption) { messageCaption_ = caption; }

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class TTreeRows;
    void ResetSearch();

    QTreeWidget* ListView_ = nullptr;
    TItemKind ItemKind_ = TItemKind::Question;
    const TTestDoc* document_ = nullptr;
    QString messageCaption_ = "Quillary";
    std::unique_ptr<TTreeRows> rows_;
    std::unique_ptr<TSearchObj> SearchObj_;
    TSearch search_;
    TPhraseHistory history_;

    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};

}  // namespace zelmora::editor
