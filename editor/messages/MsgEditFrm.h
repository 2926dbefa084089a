#pragma once

#include "editor/itemwindow/ItemEditFrm.h"
#include "editor/messages/MsgEdit.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QWebEngineProfile;

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

class TEditingSurface;
class TEditorSettings;
class THtmlEditTools;
class TSelectQuestDlg;

// The window that edits one result message: its HTML text on the editing surface, whether it is for
// sections or for questions, which of them and for which result classes.
class TMsgEditFrm : public TItemEditFrm {
    Q_OBJECT
public:
    // Everything given stays with the caller and must outlive the window; internalName is the caption
    // of the window's questions, pictures go to workFolder, a null profile is the program's default.
    // Raises Error when the editing surface cannot be made.
    TMsgEditFrm(TTestDoc& document, IEditHost& host, TEditorSettings& settings, std::string internalName,
                std::filesystem::path workFolder, QWebEngineProfile* profile = nullptr);
    ~TMsgEditFrm() override;

    // Raises when the text cannot be read back; the document then keeps the message as it was.
    void Save() override;
    bool IsModified() const override;
    int GetIndex() const override { return logic_.Index; }

    const TMsgEdit& Logic() const { return logic_; }
    TEditingSurface& Surface() const { return *surface_; }
    // Runs before a picker is shown modally (tests tick its rows and answer it).
    void SetPickerHook(std::function<void(TSelectQuestDlg&)> hook) { pickerHook_ = std::move(hook); }

    QAction* PrevActn = nullptr;
    QAction* NextActn = nullptr;
    QAction* ShowMainToolActn = nullptr;
    QAction* ShowEditToolActn = nullptr;
    QAction* ResetShowActn = nullptr;

protected:
    void Activated() override;
    ITextSizeView* TextSizeView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    int& ItemIndex() override { return logic_.Index; }
    void UpdateCommands() override;
    void Shown() override;
    void CloseHelpers() override;

private:
    void BuildWindow(QWebEngineProfile* profile, std::filesystem::path workFolder);
    void ShowFields();

    void PreviousMessage();
    void NextMessage();
    void MoveTo(int target);
    void ChooseTargets();
    void ChooseResults();
    // The ticked rows after OK; nothing when the picker is cancelled.
    std::optional<std::vector<int>> Pick(TSelectQuestDlg& picker);

    TMsgEdit logic_;
    std::function<void(TSelectQuestDlg&)> pickerHook_;

    std::unique_ptr<TEditingSurface> surface_;
    std::unique_ptr<THtmlEditTools> tools_;
    QToolBar* mainTool_ = nullptr;
    QToolBar* editTool_ = nullptr;
    QMenu* textPopup_ = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};

// The message editor for kind 2, none for the others. An empty workFolder takes the program's working
// folder as it is when each window is made.
std::function<std::unique_ptr<IEditFrom>(TItemKind, IEditHost&)> MakeMessageEditorFactory(
    TTestDoc& document, TEditorSettings& settings, std::string internalName, QWebEngineProfile* profile = nullptr,
    std::filesystem::path workFolder = {});

}  // namespace zelmora::editor
