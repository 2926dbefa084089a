/*
 * Shows a report in a browser view and lets the user export, print or preview it. ShowReport has
 * LoadReport write the HTML to a page file and start loading it, then runs the window until `done`
 * clears the page. Printing takes the browser's PDF to DeliverPdf, while export works from the
 * kept report_ and the maker, not from the page. The browser works asynchronously, so its results
 * come back through signals, or through a local event loop where the caller has to wait.
 */
#include "console/reports/RepViewDlg.h"

#include "desktop/Dialogs.h"
#include "platform/FileCause.h"
#include "desktop/FileDialog.h"
#include "desktop/web/ViewerOnlyPage.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPaintEngine>
#include <QPrinter>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace zelmora::console {

TRepViewDlg::TRepViewDlg(const TReportMaker& maker, QWidget* parent, QWebEngineProfile* profile)
    : QDialog(parent), maker_(maker)
{
    setObjectName("RepViewDlg");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(960, 680);

    ExportActn = new QAction("Экспорт", this);
    ExportActn->setObjectName("ExportActn");
    PrintActn = new QAction("Печать", this);
    PrintActn->setObjectName("PrintActn");
    PreviewActn = new QAction("Предварительный просмотр", this);
    PreviewActn->setObjectName("PreviewActn");
    connect(ExportActn, &QAction::triggered, this, [this] { Export(); });
    connect(PrintActn, &QAction::triggered, this, [this] { Print(); });
    connect(PreviewActn, &QAction::triggered, this, [this] { Preview(); });
    // The browser view keeps the keys it is given; Esc closes the viewer wherever the focus is.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QDialog::reject);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName("Dock1");
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addAction(ExportActn);
    toolBar->addSeparator();
    toolBar->addAction(PrintActn);
    toolBar->addAction(PreviewActn);

    // The menu shares the toolbar's action objects, so a choice here runs the same handlers.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    PopupMenu->addAction(PrintActn);
    PopupMenu->addAction(PreviewActn);

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    view_ = new QWebEngineView(panel);
    view_->setObjectName("WebBrowser");
    // Without a profile the view keeps its default page. The page has to be in place before the
    // fence and the page signals below, because they attach to whichever page the view has at that
    // moment.
    if (profile)
        view_->setPage(new QWebEnginePage(profile, view_));
    fence_ = &desktop::MakeViewerOnly(*view_->page());
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { PopupMenu->popup(view_->mapToGlobal(point)); });
    // A page file is required too: the about:blank load that `done` starts can also finish with
    // ok, and it must not count as a loaded report.
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) { loaded_ = ok && pageFile_; });
    // Only a failure of the report's own page is told. A failed load of another address, or one
    // that ends after `done` has dropped the page file, stays silent.
    connect(view_->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& loading) {
        if (loading.status() == QWebEngineLoadingInfo::LoadFailedStatus && pageFile_ &&
            loading.url() == QUrl::fromLocalFile(QString::fromStdString(pageFile_->Path().string())))
            SayNotShown("страница «" + loading.url().toLocalFile() + "» не открылась", loading.errorString());
    });
    connect(view_->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                if (status != QWebEnginePage::NormalTerminationStatus && pageFile_)
                    SayNotShown("браузер, который его показывал, завершился",
                                QString("render process ended, exit code %1").arg(exitCode));
            });
    connect(view_->page(), &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString&, bool success) { emit PdfPrinted(success); });

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(panel, 1);
}

void TRepViewDlg::SayNotShown(const QString& cause, const QString& detail)
{
    desktop::TDialogs::Instance().Message(this, windowTitle(),
                                          "Не удаётся показать отчёт: " + cause +
                                              ".\r\nЗакройте это окно и откройте отчёт снова.\r\n" + detail,
                                          QMessageBox::Ok, QMessageBox::Warning);
}

// The page goes before its profile, which may be the caller's.
TRepViewDlg::~TRepViewDlg()
{
    // Left to the base destructor, the view would go only after this class's members. Deleting it
    // here also takes it out of its parent's children, so it is not deleted twice.
    delete view_;
}

void TRepViewDlg::LoadReport(TReport report)
{
    loaded_ = false;
    // Released first, because the assignment alone would create the new page file while the old
    // one still existed.
    pageFile_.reset();
    pageFile_ = std::make_unique<TPageFile>(report.Html);
    // The page file lies outside the report's own list of folders, so its path is added, and the
    // list is handed over before the load starts.
    std::vector<std::filesystem::path> places = report.Folders;
    places.push_back(pageFile_->Path());
    fence_->Allow(places);
    setWindowTitle(QString::fromStdString(report.Caption));
    // Moved only now, since the HTML, folders and caption are read from `report` above.
    report_ = std::move(report);
    // A file, not setHtml: a table of thousands of rows is far larger than setHtml takes.
    view_->load(QUrl::fromLocalFile(QString::fromStdString(pageFile_->Path().string())));
}

void TRepViewDlg::ShowReport(TReport report)
{
    LoadReport(std::move(report));
    // The viewer belongs to the progress window, which a protocol never shows: it opens over the
    // nearest window that is on the screen.
    QWidget* owner = parentWidget();
    while (owner != nullptr && !owner->isVisible())
        owner = owner->parentWidget();
    // Centres this window on the owner's frame: with the owner's centre at (1000, 600) and a size
    // of 960 x 680, whose centre is (479, 339), the corner goes to (521, 261). With no visible
    // ancestor the position is left alone.
    if (owner != nullptr)
        move(owner->window()->frameGeometry().center() - rect().center());
    exec();
}

// Empty before the first load and again once the dialog is done.
std::optional<std::filesystem::path> TRepViewDlg::PageFile() const
{
    return pageFile_ ? std::optional(pageFile_->Path()) : std::nullopt;
}

// Esc comes here through reject. The view is sent to a blank page before the page file goes, and
// the missing page file then keeps the failure handlers quiet.
void TRepViewDlg::done(int result)
{
    loaded_ = false;
    view_->setUrl(QUrl("about:blank"));
    pageFile_.reset();
    QDialog::done(result);
}

// A protocol is upright, other kinds lie on their side. The 10 mm margins leave 190 x 277 mm of A4
// for a protocol and 277 x 190 mm otherwise.
QPageLayout TRepViewDlg::PageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4),
                       ReportKind() == TReportKind::Protocol ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

void TRepViewDlg::PrintToPdf(const QString& file) { view_->page()->printToPdf(file, PageLayout()); }

void TRepViewDlg::PreparePrinter(QPrinter& printer) const { printer.setPageLayout(PageLayout()); }

void TRepViewDlg::PrintOn(QPrinter& printer)
{
    // The browser draws the page for paper as PDF; a printer given the screen's drawing instead
    // would get one picture of it.
    QByteArray pdf;
    // The callback writes to these locals by reference, so the call must not return before it has
    // run. `made` covers a callback that comes before the loop starts: its quit would have no
    // effect and exec would then wait forever.
    bool made = false;
    QEventLoop loop;
    view_->page()->printToPdf(
        [&](const QByteArray& data) {
            pdf = data;
            made = true;
            loop.quit();
        },
        printer.pageLayout());
    if (!made)
        loop.exec();
    // The browser reports a failed PDF as empty data, which DeliverPdf raises as an Error, so that
    // case is told here together with file and queue failures.
    try {
        DeliverPdf(printer, pdf, windowTitle(), queue_);
    } catch (const std::exception& error) {
        desktop::TDialogs::Instance().Message(this, windowTitle(), QString::fromStdString(error.what()),
                                              QMessageBox::Ok, QMessageBox::Warning);
    }
}

void TRepViewDlg::Export()
{
    if (!report_)
        return;
    // A results table can be saved as CSV, offered first, or RTF; other kinds only as RTF.
    const bool table = report_->Kind == TReportKind::ResultsTable;
    QString file;
    if (!desktop::ShowFileDialog(this, table ? "csv" : "rtf", table ? "(*.csv)|*.csv|(*.rtf)|*.rtf" : "(*.rtf)|*.rtf",
                                 {}, "Сохранить как...", file, false, true, false, false))
        return;
    // Override cursors stack, so this one needs exactly one restore on either path. On failure it
    // comes before the message, which would otherwise show under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        maker_.Export(*report_, file.toStdString());
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        desktop::TDialogs::Instance().Message(
            this, windowTitle(),
            QString::fromStdString(FailureMessage("Не удалось сохранить отчет в файл «" + file.toStdString() + "»", error)),
            QMessageBox::Ok, QMessageBox::Warning);
    }
}

void TRepViewDlg::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Sets the layout the dialog starts from. PrintOn reads it back from the printer, so paper or
    // orientation changed by the user reaches the PDF.
    PreparePrinter(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintOn(printer);
}

void TRepViewDlg::Preview()
{
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer);
    QPrintPreviewDialog preview(&printer, this);
    // Runs again whenever the preview needs its pages redrawn, for example after a change of
    // orientation.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        // The preview's pages are pictures on the screen anyway; what its print button sends to a
        // printer goes as PDF like any other print.
        const QPaintEngine* engine = target->paintEngine();
        if (engine == nullptr || engine->type() != QPaintEngine::Picture) {
            PrintOn(*target);
            return;
        }
        // print() returns before the page is drawn, and `target` belongs to the preview, so the
        // handler waits for printFinished before giving it back.
        QEventLoop loop;
        connect(view_, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
        view_->print(target);
        loop.exec();
    });
    preview.exec();
}

}  // namespace zelmora::console
