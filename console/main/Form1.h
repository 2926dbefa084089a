#pragma once

#include "console/main/ConsoleDialogs.h"
#include "console/main/MainListModel.h"
#include "console/main/MainSections.h"

#include <QMainWindow>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelmora::desktop {
class THelpOpener;
}

namespace zelmora::console {

// The console's main window: the tree of sections, the list of the chosen section's records and
// the commands that open, add, copy and delete them through the record dialogs.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `dialogs` may be null: the commands that need a dialog then stay disabled. Nothing here
    // touches the database; it is opened when the window is first shown.
    TForm1(TAppSettins& settings, TDataModule2& module, IConsoleDialogs* dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    TSectionType SectionType() const { return sectionType_; }
    TSortSettings* SortSettings() const { return sortSettings_; }
    TMainListModel& ListModel() { return model_; }
    bool Connected() const { return connected_; }

    // Shows the help pages: the desktop's browser, else the program's own help window.
    desktop::THelpOpener& Help() { return *help_; }
    // Test hook: where help, the web page and the support mail are sent instead of the desktop.
    void SetUrlOpener(std::function<void(const QUrl&)> opener) { urlOpener_ = std::move(opener); }

    // Selects the tree node of the section (or of a folder by its text) and shows it.
    void SelectNode(const QString& text);
    void SortByColumn(int column);
    // The action states follow the list and the section; each call is cheap and runs no events.
    void UpdateActions();

    QAction* ExitActn = nullptr;
    QAction* FindActn = nullptr;
    QAction* AddActn = nullptr;
    QAction* CopyActn = nullptr;
    QAction* EditActn = nullptr;
    QAction* DeleteActn = nullptr;
    QAction* RefreshActn = nullptr;
    std::array<QAction*, 4> SortFldActn{};
    QAction* ShowMainToolsActn = nullptr;
    QAction* ResetShowActn = nullptr;
    QAction* FilterActn = nullptr;
    QAction* SetTestActn = nullptr;
    QAction* PrintResultsActn = nullptr;
    QAction* PrintReportsActn = nullptr;
    QAction* DocSpravActn = nullptr;
    QAction* OptimizeActn = nullptr;
    QAction* OptionsActn = nullptr;
    QAction* HelpActn = nullptr;
    QAction* AppUrlActn = nullptr;
    QAction* MailSupprotActn = nullptr;
    QAction* AboutActn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeActions();
    void MakeBars();
    void MakeTree();
    void MakeList();
    void FormShow();

    void TreeView1Change();
    void ShowSection(QTreeWidgetItem* node);
    void ShowResults();
    void SaveColumns();
    void RestoreColumns();
    void WidenFixedColumns();
    void SortList();
    void SelectRow(int row);
    int CurrentRow() const;
    QList<int> SelectedRows() const;
    void ListDoubleClick(int row);
    void DeleteRows();

    void HelpActnExecute();
    void AddActnExecute();
    void CopyActnExecute();
    void EditActnExecute();
    void OpenRecord(int key, const QString& fileName, bool copy);
    void ShowSavedRecord(int at, TListRow row);
    void DeleteActnExecute();
    void RefreshActnExecute();
    void FilterActnExecute();
    void ResetShowActnExecute();
    void OptimizeActnExecute();
    // Runs a command and shows what it raised, as every command of the window does.
    void Guarded(const std::function<void()>& command);
    bool Has(IConsoleDialogs::TDialog dialog) const;
    void OpenUrl(const QUrl& url);

    TAppSettins& settings_;
    TDataModule2& module_;
    IConsoleDialogs* dialogs_;
    TMainListModel model_;
    TSectionType sectionType_ = TSectionType::Folder;
    TSortSettings* sortSettings_ = nullptr;
    const char* gridName_ = nullptr;  // the displ.ini section of the shown columns; null before the first
    bool shown_ = false;
    bool connected_ = false;
    bool treeAttached_ = false;  // the tree shows sections only once the database is open
    int statusRows_ = -1;
    std::function<void(const QUrl&)> urlOpener_;
    std::unique_ptr<desktop::THelpOpener> help_;

    QTreeWidget* TreeView1 = nullptr;
    QTreeView* ListView1 = nullptr;
    QToolBar* MainTool = nullptr;
    QAction* ExtraMenu = nullptr;  // the "Дополнительно" menu of the menu bar
    QMenu* ListPopup = nullptr;
    QMenu* BarsPopup = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
};

}  // namespace zelmora::console
