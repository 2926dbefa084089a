#pragma once

#include "editor/dialogs/ImageFormat.h"

#include <QDialog>

class QComboBox;
class QSpinBox;

namespace zelmora::editor {

// Changes the alignment and size of the picture chosen in the text; OK writes them into it.
class TIMGOptionsDlg : public QDialog {
    Q_OBJECT

public:
    explicit TIMGOptionsDlg(QWidget* parent = nullptr);

    // The picture to show and, on OK, to change; it must outlive the showing.
    void SetImage(IPictureElement& element);

    void accept() override;

private:
    void ShowFormat();

    TImageFormat format_;
    QComboBox* imgAlignCB_;
    QSpinBox* upDown1_;
    QSpinBox* upDown2_;
};

}  // namespace zelmora::editor
