/*
 * Builds a window around a web view with a two-button tool bar and loads local help pages into it.
 * ShowPage starts a load and returns; signals then carry the outcome: titleChanged renames the
 * window, loadFinished sets the flag behind PageLoaded and emits PageDone, and a failed load also
 * opens a message box. All of this is wired in the constructor, so the handlers are in place
 * before the first load.
 */
#include "desktop/help/HelpWindow.h"

#include "desktop/Dialogs.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace zelmora::desktop {

namespace {

QString Shown(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : url.toString(); }

}  // namespace

THelpWindow::THelpWindow(const QString& caption, QWidget* owner)
    : QWidget(owner, Qt::Window), caption_(caption)
{
    setObjectName("HelpWindow");
    setWindowTitle("Справка — " + caption_);
    resize(900, 680);

    view_ = new QWebEngineView(this);
    view_->setObjectName("HelpBrowser");
    // The page's own history actions: it enables and disables them as its history changes, so only
    // the text and the object name are set here.
    BackActn = view_->pageAction(QWebEnginePage::Back);
    BackActn->setText("Назад");
    BackActn->setObjectName("BackActn");
    ForwardActn = view_->pageAction(QWebEnginePage::Forward);
    ForwardActn->setText("Вперёд");
    ForwardActn->setObjectName("ForwardActn");
    auto* bar = new QToolBar(this);
    bar->setObjectName("HelpTool");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(BackActn);
    bar->addAction(ForwardActn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(view_, 1);

    connect(view_, &QWebEngineView::titleChanged, this, [this](const QString& title) {
        // The program's own pages name it in their titles already.
        if (title.isEmpty())
            setWindowTitle("Справка — " + caption_);
        else
            setWindowTitle(title.contains(caption_) ? title : title + " — " + caption_);
    });
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        loaded_ = ok;
        emit PageDone(ok);
    });
    // loadFinished carries only a yes or no; this signal also brings the address, which the
    // message names.
    connect(view_->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& loading) {
        if (loading.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            TDialogs::Instance().Message(this, "Справка — " + caption_,
                                         "Не удаётся показать страницу справки «" + Shown(loading.url()) +
                                             "».\nПроверьте, что папка help программы на месте и читается, "
                                             "или установите программу заново.",
                                         QMessageBox::Ok, QMessageBox::Warning);
    });
}

void THelpWindow::ShowPage(const std::filesystem::path& page)
{
    // The load runs on after this returns, so the result of the page before is cleared first.
    loaded_ = false;
    view_->load(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    show();
    raise();
    activateWindow();
}

}  // namespace zelmora::desktop
