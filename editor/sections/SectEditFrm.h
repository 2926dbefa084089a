#pragma once

#include "editor/itemwindow/ItemEditFrm.h"
#include "editor/sections/SectEdit.h"

#include "editor/settings/HintFonts.h"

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
class TSectEditFrm : public TItemEditFrm {
    Q_OBJECT
public:
    // Everything given stays with the caller and must outlive the window; internalName is the
    // caption of the window's questions.
    TSectEditFrm(TTestDoc& document, IEditHost& host, TEditorSettings& settings, std::string internalName);
    ~TSectEditFrm() override;

    void Save() override;
    bool IsModified() const override { return logic_.Changed; }
    int GetIndex() const override { return logic_.Index; }

    const TSectEdit& Logic() const { return logic_; }
    // Runs before the question picker is shown modally (tests tick its rows and answer it).
    void SetPickerHook(std::function<void(TSelectQuestDlg&)> hook) { pickerHook_ = std::move(hook); }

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
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    int& ItemIndex() override { return logic_.Index; }
    void UpdateCommands() override;
    void Shown() override;
    // The main bar above the question bar, each on a line of its own.
    void PlaceBars() override;

private:
    void BuildWindow();
    void ShowPool();
    int SelectedRow() const;
    void ShowRowHint(const QPoint& pos, const QPoint& globalPos);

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

    TSectEdit logic_;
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
