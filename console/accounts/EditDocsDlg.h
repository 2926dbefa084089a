#pragma once

#include "console/accounts/EditDocs.h"

#include <QDialog>

class QAction;
class QListWidget;

namespace zelmora::console {

// The catalogue "Справочник документов": kinds of identity document added, renamed in place and
// removed, all written together on OK.
class TEditDocsDlg : public QDialog {
    Q_OBJECT

public:
    explicit TEditDocsDlg(TDataModule2& module, QWidget* parent = nullptr);

    const TEditDocs& Logic() const { return logic_; }
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowRows();
    void UpdateActions();
    void AddRow();
    void EditRow();
    void DeleteRow();
    void EditClosed();

    TEditDocs logic_;
    QListWidget* listView1_;
    QAction* addActn_;
    QAction* editActn_;
    QAction* deleteActn_;
    int editedRow_ = -1;
};

}  // namespace zelmora::console
