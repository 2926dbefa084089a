#pragma once

#include "console/reports/ReportMaker.h"
#include "console/reports/RepViewDlg.h"

#include <QDialog>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class QWebEngineProfile;

namespace zelmora::console {

// Makes the results table and the testing protocol for the main window: a long table is built on
// a worker thread while this small window shows the progress and offers to cancel.
class TReportMakerFrm : public QDialog {
    Q_OBJECT

public:
    TReportMakerFrm(TDataModule2& module, TAppSettins& settings, QWidget* parent = nullptr,
                    QWebEngineProfile* profile = nullptr);
    ~TReportMakerFrm() override;

    // The results of the filter in the order of the results list; with progress, under this window.
    void MakeResultsTable(bool withProgress);
    void MakeProtocol(int resultKey);

    TReportMaker& Maker() { return maker_; }
    TRepViewDlg& Viewer() { return *viewer_; }
    // What the worker reports; OnStep runs on the worker after each step.
    TReportSteps& Steps() { return steps_; }

    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QPushButton* CancelBtn;

public slots:
    // Esc and "Отмена": the work stops at its next step and the window closes then.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Start();
    void Poll();
    void ShowError(const std::exception_ptr& error, const QString& caption);

    TReportMaker maker_;
    // A child window, so that it goes with this one.
    TRepViewDlg* viewer_;
    TReportSteps steps_;
    std::thread worker_;
    std::atomic<bool> finished_{false};
    std::optional<TReport> result_;
    std::exception_ptr error_;
    QTimer timer_;
};

}  // namespace zelmora::console
