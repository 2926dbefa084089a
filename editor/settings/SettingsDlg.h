#pragma once

#include "editor/options/PageSettingsDlg.h"
#include "editor/settings/HintFonts.h"
#include "editor/settings/SettingsForm.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zelmora::editor {

// The options dialog "Параметры": shows the editor's settings on four pages; OK writes them at
// once, Cancel leaves them as they were.
class TSettingsDlg : public QDialog {
    Q_OBJECT

public:
    // "Параметры страницы..." opens the page settings dialog, which this dialog keeps for its life.
    explicit TSettingsDlg(TEditorSettings& settings, QWidget* parent = nullptr);
    // With another page editor (tests).
    TSettingsDlg(TEditorSettings& settings, PageLayoutEditor pageEditor, QWidget* parent = nullptr);

    // Reads the file into the controls; done when the dialog is made and before each showing.
    void LoadSettings();
    // Takes the controls into the settings and writes the file.
    void SaveSettings();
    // Makes the page "Бумажная версия" the current one.
    void ShowPrintPage();

    int exec() override;

    // The fonts the item lists draw their hints with, made once with the dialog.
    const THintFonts HintFonts = MakeHintFonts();

private:
    void BuildEditPage(QWidget& page);
    void BuildRunPage(QWidget& page);
    void BuildPrintPage(QWidget& page);
    void BuildExtraPage(QWidget& page);
    void ShowCategoryFont();
    void ShowSample();
    void UpdateHintChoice();
    void TakeControls();

    TSettingsForm form_;
    // The page settings dialog of the first constructor; null with another page editor.
    TPageSettingsDlg* pageDialog_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QComboBox* runMode_ = nullptr;       // ComboBox1
    QComboBox* runLevel_ = nullptr;      // ComboBox2
    QComboBox* category_ = nullptr;      // ComboBox3
    QComboBox* showMode_ = nullptr;      // ComboBox4
    QComboBox* answerOrder_ = nullptr;   // ComboBox5
    QComboBox* questionOrder_ = nullptr; // ComboBox6
    QComboBox* face_ = nullptr;          // ComboBox7
    QComboBox* size_ = nullptr;          // ComboBox8
    QComboBox* textSize_ = nullptr;      // ComboBox9
    QComboBox* encoding_ = nullptr;      // ComboBox10
    QLineEdit* author_ = nullptr;        // Edit2
    QCheckBox* print_[6] = {};           // CheckBox2 .. CheckBox7
    QCheckBox* bold_ = nullptr;          // CheckBox8
    QCheckBox* italic_ = nullptr;        // CheckBox9
    QCheckBox* underline_ = nullptr;     // CheckBox10
    QCheckBox* mainHint_ = nullptr;      // CheckBox11
    QCheckBox* questSelectHint_ = nullptr; // CheckBox12
    QCheckBox* sectEditHint_ = nullptr;  // CheckBox13
    QCheckBox* sectSelectHint_ = nullptr; // CheckBox14
    QCheckBox* markPassed_ = nullptr;    // CheckBox15
    QCheckBox* markWarning_ = nullptr;   // CheckBox16
    QRadioButton* firstColumn_ = nullptr; // RadioButton1
    QRadioButton* anyColumn_ = nullptr;  // RadioButton2
    QLabel* sample_ = nullptr;           // Panel1
    bool showing_ = false;               // controls being filled: their signals change nothing
};

}  // namespace zelmora::editor
