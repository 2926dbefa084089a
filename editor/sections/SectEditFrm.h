#pragma once

#include "editor/main/EditInterfaces.h"
#include "editor/sections/SectEdit.h"

#include "editor/settings/HintFonts.h"

#include <QMainWindow>

#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QToolBar;
class QTreeWidget;

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

class TEditorSettings;
class TMyToolTip;
class TSelectQuestDlg;

// The window that edits one section: its name and the four pools a run draws its questions from.
class TSectEditFrm : public QMainWindow, public IEditFrom {
    Q_OBJECT
public:
    // Everything given stays with the caller and must outlive the window; internalName is the
    // caption of the window's questions.
    TSectEditFrm(TTestDoc& document, IEditHost& host, TEditorSettings& settings, std::string internalName);
    ~TSectEditFrm() override;

    void CloseEditor() override;
    void SaveAndClose() override;
    void Save() override;
    bool IsOpen() const override;
    bool IsModified() const override { return logic_.Changed; }
    TItemKind GetKind() const override { return TItemKind::Section; }
    int GetIndex() const override { return logic_.Index; }
    void SetIndex(int index) override;

    const TSectEdit& Logic() const { return logic_; }
    // Runs before the question picker is shown modally (tests tick its rows and answer it).
    void SetPickerHook(std::function<void(TSelectQuestDlg&)> hook) { pickerHook_ = std::move(hook); }

    QAction* NewActn = nullptr;
    QAction* SaveActn = nullptr;
    QAction* DelActn = nullptr;
    QAction* CloseActn = nullptr;
    QAction* SaveCloseActn = nullptr;
    QAction* PrevSectActn = nullptr;
    QAction* NextSectActn = nullptr;
    QAction* AddQLinkActn = nullptr;
    QAction* DelQLinkActn = nullptr;
    QAction* UpQLincActn = nullptr;
    QAction* DownQLincActn = nullptr;
    QAction* ShowMainToolActn = nullptr;
    QAction* ShowQuestionToolActn = nullptr;
    QAction* ShowResetActn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    QAction* MakeAction(const char* name, const QString& caption, const QKeySequence& shortcut, void (TSectEditFrm::*command)());
    void BuildWindow();
    void ShowPool();
    void UpdateCommands();
    int SelectedRow() const;
    void ShowRowHint(const QPoint& pos, const QPoint& globalPos);
    // False when the author cancels; Yes saves first.
    bool AskSaveChanges();
    void Run(void (TSectEditFrm::*command)());

    void NewSection();
    void DeleteSection();
    void CloseWindow();
    void ResetBars();
    void PreviousSection();
    void NextSection();
    void MoveTo(int target);
    void AddQuestions();
    void RemoveQuestion();
    void MoveUp();
    void MoveDown();
    void MoveRow(int from, int to);
    void LimitClicked(bool checked);
    void CountEdited(const QString& text);

    TTestDoc& document_;
    IEditHost& host_;
    TEditorSettings& settings_;
    std::string internalName_;
    TSectEdit logic_;
    bool noPrompt_ = false;
    bool showing_ = false;  // widgets being filled from the logic, not edited
    std::function<void(TSelectQuestDlg&)> pickerHook_;
    THintFonts hintFonts_;
    std::unique_ptr<TMyToolTip> toolTip_;

    QToolBar* mainTool_ = nullptr;
    QToolBar* questTool_ = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QSpinBox* Edit1 = nullptr;
};

// The section editor for kind 1, none for the others.
std::function<std::unique_ptr<IEditFrom>(TItemKind, IEditHost&)> MakeSectionEditorFactory(
    TTestDoc& document, TEditorSettings& settings, std::string internalName);

}  // namespace zelmora::editor
