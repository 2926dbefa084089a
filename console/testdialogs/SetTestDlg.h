#pragma once

#include "console/core/DataModule2.h"

#include <QDialog>

#include <string>

class QTreeWidget;

namespace zelmora::console {

// Chooses one test, for the results filter.
class TSetTestDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetTestDlg(TDataModule2& module, QWidget* parent = nullptr);

    // Whether the next showing lists the tests marked deleted too.
    bool IncludeDeleted = false;
    // The chosen test; -1 and an empty name when none is selected.
    int SelectedTestId() const;
    std::string SelectedTestName() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDataModule2& module_;
    QTreeWidget* list_;
};

}  // namespace zelmora::console
