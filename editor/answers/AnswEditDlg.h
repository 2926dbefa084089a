#pragma once

#include "editor/answers/AnswerItem.h"

#include <QDialog>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineProfile;

namespace zelmora::editor {

class TEditingSurface;
class TEditorSettings;
class THtmlEditTools;
class TRightAnswFram;

// The "Ответ" dialog: one answer's text on an editing surface, its points and, for the kinds that
// have one, its right answer in a frame on top. It never touches the test; its caller reads it back.
class TAnswEditDlg : public QDialog {
    Q_OBJECT

public:
    // Pictures of the text resolve in and are copied to `workFolder`; a null profile is the default one.
    TAnswEditDlg(QWidget* parent, const TEditorSettings& settings, std::filesystem::path workFolder,
                 QWebEngineProfile* profile = nullptr);
    ~TAnswEditDlg() override;

    // Keeps the frame (none for the choice kinds) and lays the dialog out around it.
    void SetRightAnswerFrame(std::unique_ptr<TRightAnswFram> frame);
    TRightAnswFram* RightAnswerFrame() const { return frame_; }

    // Shows a stored answer: its text, points and right answer.
    void ShowAnswer(const TAnswerItem& answer);
    // The answer as the author left it; the right answer only for a kind that has one.
    TAnswerItem Answer(int kind) const;

    TEditingSurface& Surface() const { return *surface_; }

    // OK closes only with an acceptable right answer and whole points; otherwise a message says why.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Lay();

    std::unique_ptr<TEditingSurface> surface_;
    std::unique_ptr<THtmlEditTools> tools_;
    TRightAnswFram* frame_ = nullptr;
    QGroupBox* AnsGroop;
    QLabel* Label1;
    QLineEdit* Edit1;
    QWidget* UpDown1;
    QPushButton* Button1;
    QPushButton* Button2;
};

// The right-answer frame of the question kind: text, number or box; nothing for the choice kinds.
std::unique_ptr<TRightAnswFram> MakeRightAnswFram(int kind);

// Shows the answer dialog over `owner` (see TAnswerEditing); the other arguments are those of the
// dialog, and `settings` must outlive the call.
std::optional<TAnswerItem> EditAnswerInDialog(QWidget& owner, int kind, const std::optional<TAnswerItem>& current,
                                              const std::vector<std::string>& boxValues,
                                              const TEditorSettings& settings, const std::filesystem::path& workFolder,
                                              QWebEngineProfile* profile = nullptr);

// The question editor's way to the dialog, bound to the editor's settings, working folder and
// profile; the settings and the profile must outlive every call.
TAnswerEditing MakeAnswerEditing(const TEditorSettings& settings, std::filesystem::path workFolder,
                                 QWebEngineProfile* profile = nullptr);

}  // namespace zelmora::editor
