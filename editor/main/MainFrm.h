#pragma once

#include "desktop/about/AboutBox.h"
#include "desktop/toolbars/ActionTree.h"
#include "editor/main/EditInterfaces.h"
#include "editor/main/EditorRegistry.h"
#include "editor/main/MainLists.h"

#include <QMainWindow>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QTreeWidget;

namespace zelmora::desktop {
class THelpOpener;
}

namespace zelmora {
class TTestDoc;
class TTestParserObj;
class WorkingFolder;
}  // namespace zelmora

namespace zelmora::editor {

class IClipboardPort;
class TClipBrdManager;
struct TRemovalPlan;
class TEditorSettings;
class TSearchDlg;
class TSettingsDlg;
class TTestFile;
class TTestOptionsDlg;

// The editor's main window: the one open test shown as its list of questions, sections or result
// messages, the program's commands, and the host of the item editors.
class TMainFrm : public QMainWindow, public IEditHost {
    Q_OBJECT
public:
    // Makes the item editor of a kind. The editor is a window of its own without a Qt parent: the main
    // window's registry owns it.
    using TEditorFactory = std::function<std::unique_ptr<IEditFrom>(TItemKind kind, IEditHost& host)>;
    // Shows the hint of a row of the list; row -1 when the pointer is over no row.
    using TListHint = std::function<void(const QPoint& globalPos, int row, int column)>;

    // The settings and the parser stay with the caller and must outlive the window.
    TMainFrm(TEditorSettings& settings, TTestParserObj& parser, QWidget* parent = nullptr);
    ~TMainFrm() override;

    // Turns the item editor commands on; without a factory they stay off.
    void SetEditorFactory(TEditorFactory factory);
    void SetCheckText(TCheckText checkText);
    void SetListHint(TListHint hint);
    // Where the web page, the support mail and a saved paper copy are sent instead of the desktop's
    // programs (tests).
    void SetUrlOpener(std::function<void(const QUrl&)> opener);
    // Shows the help pages: the desktop's browser, else the program's own help window.
    desktop::THelpOpener& Help() { return *help_; }

    // Opens the test named on the command line; a failure is shown and the new empty test stays.
    void OpenCommandLineFile(const QString& path);
    // A failure in a message box captioned with the program's name.
    void ShowError(const QString& text);
    // Replaces the test by the one in `path` after offering to save the current one; raises on failure.
    bool OpenTest(const std::filesystem::path& path);
    // Offers to save a changed test; true when it may go, the document then being empty.
    bool AskSaveChanges();
    void SwitchList(TItemKind kind);

    TTestDoc& Document() { return *document_; }
    const TTestFile& File() const { return *file_; }
    TEditorRegistry& Editors() { return editors_; }
    TItemKind ListMode() const { return listMode_; }
    const std::string& ProjectId() const { return projectId_; }
    const std::string& InternalName() const { return about_.InternalName; }
    // The folder the open test is unpacked into: where the item editors keep their pictures.
    const std::filesystem::path& PictureFolder() const;
    // The columns the list shows now, with the widths it last shared out.
    const std::vector<TListColumn>& Columns() const { return columns_; }

    void ItemChanged(TItemKind kind, int index, bool modified) override;
    IEditFrom* FindEditor(TItemKind kind, int index) override;
    void OpenEditor(TItemKind kind, int index) override;

    // Title, status and which commands are on; run after every command and change of selection.
    void UpdateCommands();

    QAction* NewProjectActn = nullptr;
    QAction* OpenProjectActn = nullptr;
    QAction* ImportActn = nullptr;
    QAction* SaveActn = nullptr;
    QAction* SaveAsActn = nullptr;
    QAction* ExitActn = nullptr;
    QAction* SearchActn = nullptr;
    QAction* AddItemActn = nullptr;
    QAction* EditItemActn = nullptr;
    QAction* DeleteItemActn = nullptr;
    QAction* CutActn = nullptr;
    QAction* CopyActn = nullptr;
    QAction* PasteActn = nullptr;
    QAction* PasteAdwancedActn = nullptr;
    QAction* ShowToolActn = nullptr;
    QAction* ShowResetActn = nullptr;
    QAction* RunProjectActn = nullptr;
    QAction* PaperCopyActn = nullptr;
    QAction* PrOptionsActn = nullptr;
    QAction* OptionsActn = nullptr;
    QAction* HelpContActn = nullptr;
    QAction* AppUrlActn = nullptr;
    QAction* MailSupprotActn = nullptr;
    QAction* ShowAboutActn = nullptr;
    QAction* NewQuestActn = nullptr;
    QAction* NewSectActn = nullptr;
    QAction* NewMsgActn = nullptr;
    QAction* SwitchQuestActn = nullptr;
    QAction* SwitchSectActn = nullptr;
    QAction* SwitchMsgActn = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    // MainFrm.cpp: the window's parts.
    void CreateActions();
    void BuildToolbars();
    void BuildClientArea();
    QAction* MakeAction(const char* name, const QString& caption, const QKeySequence& shortcut, const QIcon& icon,
                        void (TMainFrm::*command)());
    void FillRows();
    void ShareColumnWidths();
    void SaveGridWidths();
    std::vector<int> SelectedRows() const;
    void SelectRows(int first, int last);

    // MainFrmCommands.cpp: what the commands do.
    // Runs a command; what it raises is shown with the program's name as caption.
    void Run(void (TMainFrm::*command)());
    void NewProject();
    void OpenProject();
    void Save();
    void SaveAs();
    bool SaveTo(const std::string& target);
    bool HasFile() const;
    // The save dialog, opened in the test's folder on the test's file or on a name made of its name.
    std::optional<std::string> ChooseSaveFile();
    // The folder the file dialogs open in.
    QString DialogStart() const;
    void Exit();
    void AddItem();
    void EditItem();
    void DeleteItems();
    // Deletes the rows of the plan with their editors and selects the plan's row.
    void RemoveRows(const TRemovalPlan& plan);
    void CutItems();
    void CopyItems();
    void PasteItems();
    void PasteSectionsWithQuestions();
    void PasteOfType(int itemType);
    void Search();
    void ImportQuestions();
    void ShowTool();
    void ResetBars();
    void EditTestOptions();
    // The run preview of the open test, centred on this window and modal.
    void RunProject();
    void EditSettings();
    void PaperCopy();
    void OpenAppUrl();
    void MailSupport();
    void ShowAbout();
    void NewQuestion();
    void NewSection();
    void NewMessage();
    void SwitchQuestions();
    void SwitchSections();
    void SwitchMessages();
    void ShowHelp();

    TEditorSettings& settings_;
    TTestParserObj& parser_;
    desktop::TAboutInfo about_;
    std::unique_ptr<TTestDoc> document_;
    std::unique_ptr<WorkingFolder> folder_;
    std::unique_ptr<TTestFile> file_;
    TEditorRegistry editors_;
    std::unique_ptr<IClipboardPort> clipboard_;
    std::unique_ptr<TClipBrdManager> clipBrd_;
    TItemKind listMode_ = TItemKind::Question;
    std::string projectId_;
    std::vector<TListColumn> columns_;
    bool sharingWidths_ = false;  // off while the columns are rebuilt
    QMetaObject::Connection focusWatch_;

    TEditorFactory editorFactory_;
    TCheckText checkText_;
    TListHint listHint_;
    std::function<void(const QUrl&)> urlOpener_;
    std::unique_ptr<desktop::THelpOpener> help_;

    QTreeWidget* ListView1 = nullptr;
    QLabel* Label1 = nullptr;
    QToolBar* mainTool_ = nullptr;
    QMenu* listPopup_ = nullptr;
    desktop::TActionItems toolbarPopupItems_;
    TTestOptionsDlg* testOptionsDlg_ = nullptr;
    TSettingsDlg* settingsDlg_ = nullptr;
    desktop::TAboutBox* aboutBox_ = nullptr;
    TSearchDlg* searchDlg_ = nullptr;
};

}  // namespace zelmora::editor
