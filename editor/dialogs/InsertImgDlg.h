#pragma once

#include "editor/dialogs/InsertImg.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace zelmora::editor {

// Picks a picture file and its alignment for a new picture; the caller inserts it on OK.
class TInsertImgDlg : public QDialog {
    Q_OBJECT

public:
    explicit TInsertImgDlg(QWidget* parent = nullptr);

    std::string GetFileName() const { return choice_.GetFileName(); }
    std::string GetAlign() const { return choice_.GetAlign(); }

private:
    void Browse();

    TInsertImg choice_;
    QLineEdit* fileNameEdt_;
    QComboBox* imgAlignCB_;
};

}  // namespace zelmora::editor
