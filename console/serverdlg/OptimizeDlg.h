#pragma once

#include "console/core/DataModule2.h"
#include "console/server/OptimizeSteps.h"
#include "console/server/ServerManager.h"

#include <QDialog>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

class QListWidget;
class QProgressBar;
class QPushButton;

namespace zelmora::console {

// The maintenance window: stops the server, optimises the database, cleans the test storage and
// starts the server again, one row per step. The steps run on a worker thread with their own
// database connection, so the window repaints and its button cancels while the server is awaited.
class TOptimizeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOptimizeDlg(QWidget* parent = nullptr);
    ~TOptimizeDlg() override;

    // Finds the server through `manager` (its errors raise), lists the steps and asks every
    // question of the run before anything is stopped: again when examinees are in a test (false
    // when the answer is No), and whether to clean the test storage. The data is reached through
    // `paths`, a statement waiting at most `busyTimeout` for another program.
    bool Prepare(std::unique_ptr<TServerManager> manager, TDataPaths paths,
                 std::optional<std::chrono::milliseconds> busyTimeout = std::nullopt);
    // Prepares, then shows the window modally; the steps start once it is shown.
    int Execute(std::unique_ptr<TServerManager> manager, TDataPaths paths);

    bool Working() const { return working_; }
    const TOptimizeSteps& Steps() const { return *steps_; }

    QListWidget* ListView1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* OKBtn = nullptr;

    // The pictures of a row: waiting, running, done, not done.
    static QIcon RowIcon(TOptimizeSteps::Image image);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void RunSteps();
    void Walk();
    void Finish(std::optional<TOptimizeSteps::Outcome> outcome, const QString& error);
    void SetRow(std::size_t row, TOptimizeSteps::Image image);
    // Asks whether to cancel a run in progress; the window stays open either way.
    void AskCancel();
    // Runs `work` on the window's thread, queued.
    void OnWindowThread(std::function<void()> work);

    std::unique_ptr<TServerManager> manager_;
    std::optional<TDataPaths> paths_;
    std::optional<std::chrono::milliseconds> busyTimeout_;
    std::unique_ptr<TOptimizeSteps> steps_;
    bool cleanStore_ = false;
    bool working_ = false;
    bool ran_ = false;
    std::atomic<bool> cancel_ = false;
    bool closing_ = false;
    std::thread worker_;
};

}  // namespace zelmora::console
