#pragma once

#include "console/core/DataModule2.h"
#include "console/storage/TestStore.h"

#include <QDialog>

#include <optional>
#include <string>

class QTreeWidget;

namespace zelmora::console {

// Chooses a folder of the test storage, and imports .xtf files into it.
class TSetTestFileDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetTestFileDlg(TDataModule2& module, QWidget* parent = nullptr);

    // The folder to select when the list is filled at the next showing.
    std::string SelectName;

    // The selected row after OK; nothing when no row is selected.
    std::optional<TStoredTest> SelectedRow() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill(const std::string& select);
    void AddFile();

    TDataModule2& module_;
    QTreeWidget* list_;
    TStoredTests shown_;
};

}  // namespace zelmora::console
