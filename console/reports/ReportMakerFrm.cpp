/*
 * Runs report builds for the GUI and passes each finished report to the viewer. A table with
 * progress is built on a worker thread inside a modal exec(): showing the window queues the start,
 * a timer polls the shared atomics, and the poll that sees the finished flag joins the worker and
 * closes the window. The report and the error are plain members, written by the worker before it
 * raises that flag and read by the GUI after the join. Other builds run directly on the GUI thread
 * under a wait cursor.
 */
#include "console/reports/ReportMakerFrm.h"

#include "desktop/Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelmora::console {

namespace {

constexpr const char* kTableCaption = "Таблица результатов";
constexpr const char* kProtocolCaption = "Протокол тестирования";

// The wait cursor for the length of a step done on the GUI thread.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// `maker_` is declared before `viewer_` and so is constructed first; the viewer keeps a reference
// to it.
TReportMakerFrm::TReportMakerFrm(TDataModule2& module, TAppSettins& settings, QWidget* parent,
                                 QWebEngineProfile* profile)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      maker_(module, settings),
      viewer_(new TRepViewDlg(maker_, this, profile))
{
    setObjectName("ReportMakerFrm");
    setWindowTitle("Таблица результатов...");
    setModal(true);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    CancelBtn = new QPushButton("Отмена", this);
    CancelBtn->setObjectName("CancelBtn");
    connect(CancelBtn, &QPushButton::clicked, this, &TReportMakerFrm::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(CancelBtn, 0, Qt::AlignHCenter);
    setFixedSize(360, 120);

    timer_.setInterval(30);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
}

TReportMakerFrm::~TReportMakerFrm()
{
    // Destroying a thread that is still joinable ends the program, so the worker is told to stop
    // and waited for.
    steps_.Cancelled = true;
    if (worker_.joinable())
        worker_.join();
}

void TReportMakerFrm::MakeResultsTable(bool withProgress)
{
    maker_.TakeSortOrder();
    if (!withProgress) {
        std::optional<TReport> report;
        try {
            // Its scope ends before the handler runs, so the normal cursor is back when an error
            // or the viewer shows.
            WaitCursor wait;
            report = maker_.MakeResultsTable();
        } catch (...) {
            ShowError(std::current_exception(), kTableCaption);
            return;
        }
        // Without steps the maker returns a report or throws, so the optional is filled here.
        viewer_->ShowReport(std::move(*report));
        return;
    }

    if (worker_.joinable())
        worker_.join();
    // All state of the last run is reset before exec(), since the show event looks at `finished_`
    // to decide whether to queue a start.
    steps_.Cancelled = false;
    steps_.Stage = 0;
    steps_.Position = 0;
    steps_.Maximum = 0;
    result_.reset();
    error_ = nullptr;
    finished_ = false;
    CancelBtn->setEnabled(true);
    Label1->setText("Подготовка данных...");
    // A range of 0 to 0 would turn the bar into a busy indicator.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    if (parentWidget())
        move(parentWidget()->frameGeometry().center() - rect().center());
    exec();
    timer_.stop();
    if (worker_.joinable())
        worker_.join();
    // Asked before the error, so a cancelled run ends without a message whatever the worker left
    // behind.
    if (steps_.Cancelled)
        return;
    if (error_) {
        ShowError(error_, kTableCaption);
        return;
    }
    if (result_) {
        TReport report = std::move(*result_);
        result_.reset();
        viewer_->ShowReport(std::move(report));
    }
}

void TReportMakerFrm::MakeProtocol(int resultKey)
{
    std::optional<TReport> report;
    try {
        WaitCursor wait;
        report = maker_.MakeProtocol(resultKey);
    } catch (...) {
        ShowError(std::current_exception(), kProtocolCaption);
        return;
    }
    viewer_->ShowReport(std::move(*report));
}

void TReportMakerFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once the window is up: the worker's first steps then already show.
    if (!worker_.joinable() && !finished_)
        QMetaObject::invokeMethod(this, [this] { Start(); }, Qt::QueuedConnection);
}

void TReportMakerFrm::Start()
{
    // A cancel before the start leaves nothing to do.
    if (worker_.joinable() || !isVisible() || steps_.Cancelled)
        return;
    timer_.start();
    worker_ = std::thread([this] {
        try {
            result_ = maker_.MakeResultsTable(&steps_);
        } catch (...) {
            error_ = std::current_exception();
        }
        // Set last: whoever sees it true finds the result or the error already written.
        finished_ = true;
    });
}

void TReportMakerFrm::Poll()
{
    // At least 1 until the row count is known. The value is clamped because QProgressBar ignores
    // one outside its range.
    const int maximum = std::max(1, steps_.Maximum.load());
    ProgressBar1->setRange(0, maximum);
    ProgressBar1->setValue(std::min(maximum, steps_.Position.load()));
    // Leaves the cancel text in place once the user has asked to stop.
    if (steps_.Stage == 1 && !steps_.Cancelled)
        Label1->setText("Построение таблицы...");
    if (finished_) {
        timer_.stop();
        if (worker_.joinable())
            worker_.join();
        // Closes the window after a cancel too; MakeResultsTable goes by the cancel flag, not by
        // the dialog's result.
        QDialog::accept();
    }
}

void TReportMakerFrm::reject()
{
    // With a worker running this just raises the flag, and Poll closes the window once the thread
    // is done. Before the start no poll would come, so the dialog closes at once and the queued
    // Start finds the flag set.
    steps_.Cancelled = true;
    Label1->setText("Отмена...");
    CancelBtn->setEnabled(false);
    if (!worker_.joinable() && !timer_.isActive())
        QDialog::reject();
}

void TReportMakerFrm::ShowError(const std::exception_ptr& error, const QString& caption)
{
    QString text;
    try {
        // Rethrowing is the way to reach the message inside an exception_ptr; the pointer must not
        // be null.
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        text = QString::fromStdString(failure.what());
    } catch (...) {
        text = "Неизвестная ошибка";
    }
    desktop::TDialogs::Instance().Message(parentWidget(), caption, text, QMessageBox::Ok, QMessageBox::Warning);
}

}  // namespace zelmora::console
