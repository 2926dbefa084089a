#pragma once

#include "editor/preview/PreviewRun.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QWebEngineProfile;

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

class TEditorSettings;
class TMyCustomWB;
class TPreviewPage;
class TShowOptionsDlg;

// The run preview ("Окно выполнения"): the open test taken as an examinee would, each page shown
// through the preview's style sheet in a browser view whose form posts come back here.
class TPreviewFrm : public QDialog {
    Q_OBJECT

public:
    // `pictureFolder` holds the test's files; a null profile is the program's default one. Raises
    // Error when the browser does not make its blank document in time.
    TPreviewFrm(QWidget* owner, TTestDoc& document, TEditorSettings& settings, std::filesystem::path pictureFolder,
                QWebEngineProfile* profile = nullptr);
    ~TPreviewFrm() override;

    QAction* ReloadActn = nullptr;
    QAction* EndActn = nullptr;
    QAction* ReportActn = nullptr;
    QAction* OptionsActn = nullptr;

    // The caption of the window's messages: the program's internal name.
    QString MessageCaption;
    // Shows the options dialog; true when it was confirmed. Tests answer it here.
    std::function<bool(TShowOptionsDlg& dialog)> ShowOptions;

    TPreviewRun& Run() { return run_; }
    TMyCustomWB& Browser() const { return *browser_; }
    QMenu& PopupMenu() const { return *popup_; }
    // Whether a page is on its way into the view.
    bool Displaying() const { return displaying_ > 0; }
    // The HTML of the page last shown.
    const std::string& Html() const { return html_; }

    void ShowPage();
    void DisplayHtml(const std::string& html);
    void HandlePost(const std::vector<std::string>& lines);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private:
    void CreateActions();
    void MakeBrowser(QWidget& panel, QWebEngineProfile* profile);
    // Runs a command; what it raises is shown and the page stays as it was.
    void Perform(const std::function<void()>& command);
    void Reload();
    void Report();
    void Options();

    TEditorSettings& settings_;
    TPreviewRun run_;
    std::filesystem::path pictureFolder_;
    std::filesystem::path stylePath_;
    TMyCustomWB* browser_ = nullptr;
    TPreviewPage* page_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* popup_ = nullptr;
    std::string html_;
    int displaying_ = 0;
    bool shown_ = false;
};

}  // namespace zelmora::editor
