#pragma once

#include "console/accounts/EditGroop.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;

namespace zelmora::console {

// The group dialog "Параметры группы": name, description and self-registration of one group.
class TEditGroopDlg : public QDialog {
    Q_OBJECT

public:
    explicit TEditGroopDlg(TDataModule2& module, QWidget* parent = nullptr);

    // Shows the dialog for a new group (key -1), a copy or an edit; after OK the row for the
    // main window's list, nothing after "Отмена".
    std::optional<TAccountRow> LoadGroup(int key, bool copy);

    void accept() override;

private:
    void ShowGroup();
    TGoneRecordLatch gone_;
    TEditGroop logic_;
    QLineEdit* nameEdt_;
    QLineEdit* notesEdt_;
    QCheckBox* checkBox1_;
};

}  // namespace zelmora::console
