#pragma once

#include "console/accounts/SetUserGroop.h"

#include <QDialog>

#include <string>

class QGroupBox;
class QTreeWidget;

namespace zelmora::console {

// The chooser of one user or one group, for the results filter.
class TSetUserGroopDlg : public QDialog {
    Q_OBJECT

public:
    explicit TSetUserGroopDlg(TDataModule2& module, QWidget* parent = nullptr);

    // 0: users, 1: groups; takes effect at the next showing.
    void SetMode(int mode) { logic_.SetMode(mode); }
    void SetIncludeDeleted(bool include) { logic_.IncludeDeleted = include; }
    // The choice after OK: -1 and an empty name when nothing was selected.
    int SelectedKey() const { return logic_.SelectedKey(); }
    std::string SelectedName() const { return logic_.SelectedName(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSetUserGroop logic_;
    QTreeWidget* mainLV_;
    QGroupBox* groupBox1_;
};

}  // namespace zelmora::console
