/*
 * Runs a test inside a dialog and shows it page by page in a web view. The constructor builds the
 * actions, menu and browser and waits for one blank document; the first show starts the run. From
 * then on a submitted form comes back through the page's OnPost, is decoded and handed to run_,
 * and the next page is transformed to HTML and written by script into that same blank document.
 * Commands and posts go through Perform, which turns exceptions into a message box.
 */
#include "editor/preview/PreviewFrm.h"

#include "editor/preview/PostFields.h"
#include "editor/preview/PreviewPage.h"
#include "editor/preview/PreviewTransform.h"
#include "editor/preview/ShowOptionsDlg.h"
#include "editor/settings/EditorSettings.h"
#include "editor/surface/BoundedWait.h"
#include "editor/surface/MyCustomWB.h"

#include "desktop/Dialogs.h"
#include "desktop/WindowSize.h"
#include "desktop/toolbars/ActionTree.h"
#include "desktop/web/ViewerOnlyPage.h"
#include "platform/Errors.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineScript>

#include <chrono>
#include <exception>

namespace zelmora::editor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStyleFolder = "PreviewStiyle";
constexpr const char* kStyleFile = "test_preview.xsl";
// A browser that has not made an empty document in this time will not make one.
constexpr std::chrono::seconds kBlankDocumentLimit{30};

// The closing slash makes the folder itself the base: with it, a relative "a.css" resolves inside
// the folder; without it, the name would resolve beside the folder.
QString StyleFolderUrl()
{
    return QUrl::fromLocalFile(QString::fromStdString((ProgramFolder() / kStyleFolder).string()) + "/").toString();
}

desktop::TActionItem Item(QAction* action)
{
    desktop::TActionItem item;
    item.Action = action;
    item.ShowCaption = true;
    return item;
}

desktop::TActionItem Separator()
{
    desktop::TActionItem item;
    item.Caption = "-";
    return item;
}

}  // namespace

TPreviewFrm::TPreviewFrm(QWidget* owner, TTestDoc& document, TEditorSettings& settings, fs::path pictureFolder,
                         QWebEngineProfile* profile)
    : QDialog(owner),
      settings_(settings),
      run_(document, settings.Values.RunMode, settings.Values.RunLevel),
      pictureFolder_(std::move(pictureFolder)),
      stylePath_(ProgramFolder() / kStyleFolder / kStyleFile)
{
    setObjectName("PreviewFrm");
    setWindowTitle("Окно выполнения");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    desktop::OpenAtSize(*this, QSize(880, 660));
    MessageCaption = QApplication::applicationName();
    ShowOptions = [](TShowOptionsDlg& dialog) { return dialog.exec() == QDialog::Accepted; };

    CreateActions();
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("ToolBar1");
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    desktop::AddToolBarItems(*toolBar_, {Item(ReloadActn), Item(EndActn), Separator(), Item(ReportActn), Separator(),
                                         Item(OptionsActn)});
    popup_ = desktop::ConvertPopupMenu(
        {Item(ReloadActn), Separator(), Item(ReportActn), Separator(), Item(OptionsActn)}, *this);
    popup_->setObjectName("PopupMenu1");

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(panel, 1);
    // Comes last: the browser's context menu callback uses popup_, and a browser that fails to
    // start makes this throw out of the constructor.
    MakeBrowser(*panel, profile);
}

// The view goes first, taking its page with it, so the page never outlives a profile it came from.
TPreviewFrm::~TPreviewFrm()
{
    // ForgetView takes the view by reference, so it has to run while the view still exists.
    settings_.ForgetView(*browser_);
    delete browser_;
}

void TPreviewFrm::CreateActions()
{
    // The command is copied into the action's slot and run through Perform, because an exception
    // must not escape a Qt slot.
    auto make = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon,
                       const std::function<void()>& command) {
        auto* action = new QAction(style()->standardIcon(icon), caption, this);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, command] { Perform(command); });
        // Adding the action to the dialog ties the F5 shortcut to the window and not just to the
        // toolbar.
        addAction(action);
        return action;
    };
    ReloadActn = make("ReloadActn", "Перезапуск", QStyle::SP_BrowserReload, [this] { Reload(); });
    EndActn = make("EndActn", "Завершить", QStyle::SP_DialogCloseButton, [this] { close(); });
    ReportActn = make("ReportActn", "Отчет", QStyle::SP_FileDialogDetailedView, [this] { Report(); });
    OptionsActn = make("OptionsActn", "Параметры", QStyle::SP_FileDialogContentsView, [this] { Options(); });
    ReloadActn->setShortcut(QKeySequence(Qt::Key_F5));
}

void TPreviewFrm::MakeBrowser(QWidget& panel, QWebEngineProfile* profile)
{
    browser_ = new TMyCustomWB(&panel);
    browser_->setObjectName("Browser");
    page_ = new TPreviewPage(profile, browser_);
    // The author's questions are shown, never run; their pictures come from the test's folder.
    desktop::MakeViewerOnly(*page_).Allow({ProgramFolder() / kStyleFolder, pictureFolder_});
    browser_->setPage(page_);
    auto* fill = new QVBoxLayout(&panel);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(browser_);
    browser_->OnShowContextMenu = [this](const QPoint& at) { popup_->popup(at); };
    // Handled after the browser has its answer: a message box must not open inside its question.
    page_->OnPost = [this](const QByteArray& body) {
        // The body is captured by value, as the reference ends with the callback. The window is
        // the timer's context, so a post still waiting when the window is destroyed is dropped.
        QTimer::singleShot(0, this, [this, body] {
            Perform([this, body] { HandlePost(DecodePostFields(std::string_view(body.constData(), body.size()))); });
        });
    };

    // TPreviewPage refuses navigations unless Loading is set, and setHtml makes one, so the flag
    // covers just this load.
    page_->Loading = true;
    bool loaded = false;
    bool failed = false;
    // The slot writes to locals by reference, so it is disconnected before they go out of scope.
    // Either outcome ends the wait; no outcome within the limit counts as a failure too.
    const auto connection = connect(page_, &QWebEnginePage::loadFinished, this, [&](bool ok) {
        loaded = ok;
        failed = !ok;
    });
    page_->setHtml("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body></body></html>",
                   QUrl(StyleFolderUrl()));
    const bool answered = WaitUntil([&] { return loaded || failed; }, kBlankDocumentLimit);
    disconnect(connection);
    page_->Loading = false;
    if (!answered || failed)
        throw Error("cannot make the preview's blank document");
}

void TPreviewFrm::Perform(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& error) {
        desktop::TDialogs::Instance().Message(this, MessageCaption, QString::fromUtf8(error.what()),
                                              QMessageBox::Ok, QMessageBox::Critical);
    }
}

// TransformPage throws before DisplayHtml is reached, so a bad page or style sheet leaves html_
// and the view unchanged.
void TPreviewFrm::ShowPage() { DisplayHtml(TransformPage(run_.Page(), stylePath_, pictureFolder_)); }

// Replaces the body of the standing document, so no navigation is needed. It returns before the
// browser has run the script; Displaying() turns false once the script has answered.
void TPreviewFrm::DisplayHtml(const std::string& html)
{
    html_ = html;
    // The JSON array doubles as the script's argument list: the text say "hi" becomes ["say
    // \"hi\"", base], and the spread hands both strings to the function. JSON escaping keeps
    // quotes, backslashes and line breaks from ending the literal early.
    const QString arguments =
        QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromStdString(html), StyleFolderUrl()}).toJson(
            QJsonDocument::Compact));
    // One base for the whole document, so the sheet's own files and links resolve in its folder.
    const QString script = "((html, base) => {"
                           " let b = document.head.querySelector('base');"
                           " if (!b) { b = document.createElement('base'); document.head.appendChild(b); }"
                           " b.href = base;"
                           " document.body.innerHTML = html;"
                           " window.scrollTo(0, 0);"
                           " return true; })(..." +
                           arguments + ")";
    // A count and not a flag, since a second page may be sent before the first script answers: it
    // then goes 1, 2, 1, 0.
    ++displaying_;
    // The script's answer may arrive after the window has gone, so the callback checks a guarded
    // pointer.
    QPointer<TPreviewFrm> self(this);
    page_->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self](const QVariant&) {
        if (self)
            --self->displaying_;
    });
}

void TPreviewFrm::HandlePost(const std::vector<std::string>& lines)
{
    // False means the answers were taken without a move; leaving the view alone keeps its scroll
    // position and whatever is typed in the form.
    if (run_.HandlePost(ReadPost(lines)))
        ShowPage();
}

void TPreviewFrm::Reload()
{
    run_.Reload();
    ShowPage();
}

void TPreviewFrm::Report()
{
    run_.Report();
    ShowPage();
}

void TPreviewFrm::Options()
{
    TShowOptionsDlg dialog(this);
    dialog.Choose(run_.PreviewMode(), run_.PreviewLevel());
    // Centres the dialog on this window: for a centre at (500, 400) and a 340 by 150 dialog, whose
    // own centre is (169, 74), the corner goes to (331, 326).
    dialog.move(geometry().center() - dialog.rect().center());
    if (!ShowOptions(dialog))
        return;
    // Confirming restarts the run from its first page even when both choices are unchanged;
    // cancelling leaves the run as it was.
    run_.Choose(dialog.Mode(), dialog.LevelChoice());
    Reload();
}

void TPreviewFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window that is hidden and shown again keeps its run.
    if (shown_)
        return;
    shown_ = true;
    // Centred on a main window near the screen's edge, the window would reach past it.
    desktop::KeepOnScreen(*this);
    // Must come before Reload: starting a run can add a section to a test that has none, and Show
    // notes whether there were any beforehand.
    run_.Show();
    Perform([this] { Reload(); });
}

void TPreviewFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event is also sent when the window loses activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        settings_.ApplyTextSize(*browser_);
}

// QDialog turns a close into reject() and that into done(), so EndActn, Esc and the title bar's
// button all end the run here, before the base class hides the window.
void TPreviewFrm::done(int result)
{
    run_.Close();
    QDialog::done(result);
}

}  // namespace zelmora::editor
