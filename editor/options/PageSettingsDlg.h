#pragma once

#include "editor/options/PageSettings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace zelmora::editor {

// The paper copy's page: margins, orientation, paper size and two pages on one sheet.
class TPageSettingsDlg : public QDialog {
    Q_OBJECT

public:
    explicit TPageSettingsDlg(QWidget* parent = nullptr);

    // Shows `layout` modally; on OK writes the page back and returns true. Cancel leaves it unchanged.
    bool Edit(TPageLayout& layout);

    // OK takes only a page that leaves room for text; otherwise it says why and the dialog stays open.
    void accept() override;

private:
    void ShowSettings();

    TPageSettings settings_;
    std::array<QSpinBox*, 6> upDowns_{};
    QRadioButton* radioButton1_;
    QRadioButton* radioButton2_;
    QLabel* image1_;
    QLabel* image2_;
    QComboBox* comboBox1_;
    QLabel* label5_;
    QLabel* label6_;
    QCheckBox* checkBox1_;
};

}  // namespace zelmora::editor
