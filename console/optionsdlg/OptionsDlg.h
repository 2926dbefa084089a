#pragma once

#include "console/optionsdlg/Options.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace zelmora::console {

// "Параметры": the server's registration form and login, and the look of the results table and of
// the testing protocol. Shows on its first page; everything is written on OK, and a refused write
// keeps the dialog open with the administrator's input.
class TOptionsDlg : public QDialog {
    Q_OBJECT

public:
    TOptionsDlg(TDataModule2& module, TAppSettins& settings, QWidget* parent = nullptr);

    const TOptions& Logic() const { return logic_; }
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls of one "Шрифты" box and the group they edit.
    struct TFontBox {
        TFontGroup* Group = nullptr;
        QComboBox* Category = nullptr;
        QComboBox* Name = nullptr;
        QComboBox* Size = nullptr;
        QCheckBox* Bold = nullptr;
        QCheckBox* Italic = nullptr;
        QCheckBox* Underline = nullptr;
        QLabel* Sample = nullptr;
    };

    QWidget* MakeRegistrationPage();
    QWidget* MakeTablePage();
    QWidget* MakeProtocolPage();
    QGroupBox* MakeFontBox(TFontBox& box, TFontGroup& group, const char* const (&names)[7]);

    void ShowAll();
    void ShowGrid();
    void ToggleCell(int row, int column);
    void ShowFont(TFontBox& box);
    void ShowSample(TFontBox& box);
    void ShowMarkLimit();
    void ShowDirection();
    void ReadControls();

    TOptions logic_;
    QTabWidget* pageControl1_ = nullptr;
    QLabel* gridLabel_ = nullptr;
    QTableWidget* stringGrid1_ = nullptr;
    QCheckBox* checkBox8_ = nullptr;
    QCheckBox* checkBox9_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QListWidget* checkListBox1_ = nullptr;
    QCheckBox* checkBox7_ = nullptr;
    QLineEdit* edit3_ = nullptr;
    QWidget* upDown1_ = nullptr;
    QComboBox* comboBox8_ = nullptr;
    QRadioButton* radioButton1_ = nullptr;
    QRadioButton* radioButton2_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QListWidget* checkListBox2_ = nullptr;
    TFontBox tableFont_;
    TFontBox protocolFont_;
};

}  // namespace zelmora::console
