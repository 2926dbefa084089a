#pragma once

#include "editor/import/ImportSession.h"

#include <QDialog>
#include <QTemporaryDir>

#include <filesystem>
#include <vector>

class QCheckBox;
class QGroupBox;
class QProgressDialog;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

// "Импорт вопросов": shows the questions found in a marked-up document, each with a check box,
// and imports the checked ones. A thin window over TImportSession.
class TImportDlg : public QDialog {
    Q_OBJECT

public:
    explicit TImportDlg(QWidget* parent = nullptr);

    // Loads and recognises `file` and fills the preview, showing progress when it takes long.
    // False when the person stopped it or another import is running; a file that cannot be read
    // raises Error (the preview is left empty).
    bool LoadDocument(const std::filesystem::path& file);

    // The questions checked in the preview, in document order.
    std::vector<const TImportQuestion*> ChosenQuestions() const { return session_.ChosenQuestions(); }
    // Appends the chosen questions to `doc`, their pictures stored in `pictureFolder` (the working
    // folder when empty); the number added, -1 while another import runs, 0 when stopped.
    int ImportSelected(TTestDoc& doc, const std::filesystem::path& pictureFolder = {});

    const TImportSession& Session() const { return session_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ClearPreview();
    void FillPreview();
    void UpdateButtons();
    void PrepareProgress(QProgressDialog& dialog) const;
    static TImportProgress ProgressOf(QProgressDialog& dialog);

    TImportSession session_;
    // Pictures of the preview; the import stores its own copies.
    std::unique_ptr<QTemporaryDir> previewPictures_;
    QGroupBox* groupBox1_;
    QScrollArea* richView2_;
    QVBoxLayout* previewLayout_ = nullptr;
    std::vector<QCheckBox*> checkBoxes_;
    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* okBtn_;
    QPushButton* cancelBtn_;
};

}  // namespace zelmora::editor
