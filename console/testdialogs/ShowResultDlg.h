#pragma once

#include "console/core/DataModule2.h"

#include <QDialog>

class QTableWidget;

namespace zelmora::console {

// The fields of one stored result.
class TShowResultDlg : public QDialog {
    Q_OBJECT
public:
    explicit TShowResultDlg(TDataModule2& module, QWidget* parent = nullptr);

    // Prepares the next showing; -1 shows an empty list.
    void LoadResult(int key);
    int Key() const { return key_; }

private:
    TDataModule2& module_;
    int key_ = -1;
    QTableWidget* list_;
};

}  // namespace zelmora::console
