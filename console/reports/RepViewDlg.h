#pragma once

#include "console/reports/PdfPrint.h"
#include "console/reports/ReportMaker.h"

#include <QDialog>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QPageLayout;
class QPrinter;
class QToolBar;
class QWebEngineProfile;
class QWebEngineView;

namespace zelmora::desktop {
class TLocalFileFence;
}

namespace zelmora::console {

// Shows a results table or a testing protocol in a browser view and prints, previews and exports it.
// The view runs no script of the report and loads no local file but the report's own.
class TRepViewDlg : public QDialog {
    Q_OBJECT

public:
    // `profile` is the browser profile of the view; none takes the default one.
    explicit TRepViewDlg(const TReportMaker& maker, QWidget* parent = nullptr, QWebEngineProfile* profile = nullptr);
    ~TRepViewDlg() override;

    // Puts the report into the view; ShowReport also shows the viewer modally, over the window it
    // was asked from.
    void LoadReport(TReport report);
    void ShowReport(TReport report);

    const TReport* Report() const { return report_ ? &*report_ : nullptr; }
    TReportKind ReportKind() const { return report_ ? report_->Kind : TReportKind::ResultsTable; }
    // The temporary file the shown page is loaded from; nothing once the viewer is closed.
    std::optional<std::filesystem::path> PageFile() const;
    bool PageLoaded() const { return loaded_; }
    QWebEngineView& Browser() { return *view_; }

    // Prints the page into a PDF file, as the print dialog does for a PDF printer; PdfPrinted follows.
    void PrintToPdf(const QString& file);
    // The paper of the report: A4 across for the results table, upright for a protocol.
    QPageLayout PageLayout() const;
    // Gives the printer the report's paper before the print dialog shows it.
    void PreparePrinter(QPrinter& printer) const;
    // Prints the page as PDF (vector text, the browser's own page breaks) and hands it to the file
    // or the printer queue the printer names; a failure is shown over the viewer.
    void PrintOn(QPrinter& printer);
    // Test hook: where documents for a printer go instead of the system's print service.
    void SetPrintQueue(TPdfQueue queue) { queue_ = std::move(queue); }

    QAction* ExportActn;
    QAction* PrintActn;
    QAction* PreviewActn;
    QMenu* PopupMenu;

signals:
    void PdfPrinted(bool success);

public slots:
    void done(int result) override;

private:
    // Says over the viewer why the report is not shown and what to do.
    void SayNotShown(const QString& cause, const QString& detail);
    void Export();
    void Print();
    void Preview();

    const TReportMaker& maker_;
    QWebEngineView* view_;
    // Owned by the view's page.
    desktop::TLocalFileFence* fence_;
    std::optional<TReport> report_;
    std::unique_ptr<TPageFile> pageFile_;
    bool loaded_ = false;
    TPdfQueue queue_ = SendToPrintService;
};

}  // namespace zelmora::console
