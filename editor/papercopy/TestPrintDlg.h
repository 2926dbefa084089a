#pragma once

#include "editor/papercopy/PaperCopy.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zelmora::editor {

class TEditorSettings;

// Places a dialog over the middle of its owner.
void CentreOnOwner(QWidget& dialog, const QWidget& owner);

// The paper copy dialog "Бумажная версия": title, teacher, variants, level and how answers are
// entered; OK writes the RTF file and closes, a failure is shown and the dialog stays with its input.
class TTestPrintDlg : public QDialog {
    Q_OBJECT

public:
    struct TServices {
        // The style sheet lies below it.
        std::filesystem::path ProgramFolder;
        std::filesystem::path PictureFolder;
        // Where the save dialog opens: the test's own folder; empty leaves it to the dialog.
        std::filesystem::path SaveFolder;
        // Caption of the message boxes.
        std::string Caption;
        // Button1: the settings dialog at its paper copy page over `owner`; null leaves the button off.
        std::function<void(QWidget& owner)> ShowSettings;
        // Opens the saved file, false when nothing could; null opens it in the desktop's program for RTF.
        std::function<bool(const std::filesystem::path&)> Open;
    };

    // The test and the settings stay with the caller and must outlive the dialog.
    TTestPrintDlg(TTestDoc& document, TEditorSettings& settings, TServices services, QWidget* parent = nullptr);
    ~TTestPrintDlg() override;

    TPaperCopyRequest Request() const;
    // The file the last OK wrote.
    const std::optional<std::filesystem::path>& Written() const { return written_; }

    void done(int result) override;

private:
    void Ok();

    TTestDoc& document_;
    TEditorSettings& settings_;
    TServices services_;
    TPaperCopySession session_;
    std::optional<std::filesystem::path> written_;

    QLineEdit* title_ = nullptr;       // Edit1
    QLineEdit* teacher_ = nullptr;     // Edit3
    QSpinBox* variants_ = nullptr;     // Edit2 with its arrows UpDown1
    QComboBox* level_ = nullptr;       // ComboBox1
    QComboBox* entry_ = nullptr;       // ComboBox2
    QCheckBox* openAfter_ = nullptr;   // CheckBox1
};

}  // namespace zelmora::editor
