#include "server/ResultRecorder.h"

#include "server/ReportFolder.h"
#include "database/ReportRows.h"
#include "server/ServerLog.h"

#include <algorithm>

namespace zelmora {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

std::string RunName(const TResultInfo& info)
{
    return "the run of user '" + std::to_string(info.USERID) + "' in test '" + std::to_string(info.TESTID) + "'";
}

std::string Wait(std::chrono::milliseconds wait) { return std::to_string(wait.count()) + " ms"; }

}  // namespace

TResultRecorder::TResultRecorder(fs::path databaseFile, fs::path reportFolder, TServerLog& log,
                                 TRecorderTiming timing)
    : databaseFile_(std::move(databaseFile)),
      reportFolder_(std::move(reportFolder)),
      log_(log),
      timing_(timing),
      worker_([this] { Work(); })
{
}

TResultRecorder::~TResultRecorder() { Stop(); }

std::shared_ptr<const TRecordState> TResultRecorder::Submit(TResultInfo info, std::string report)
{
    auto state = std::make_shared<TRecordState>();
    {
        std::lock_guard lock(mutex_);
        info.REPFILE.clear();
        queue_.push_back(TPending{std::move(info), std::move(report), state, 0, SteadyClock::now()});
    }
    changed_.notify_all();
    return state;
}

int TResultRecorder::PendingRuns(int userId, int testId) const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(queue_.begin(), queue_.end(), [&](const TPending& run) {
        return run.info.USERID == userId && run.info.TESTID == testId;
    }));
}

std::size_t TResultRecorder::PendingCount() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool TResultRecorder::WaitUntilIdle(std::chrono::milliseconds within) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, within, [this] { return queue_.empty(); });
}

void TResultRecorder::Stop()
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !worker_.joinable())
            return;
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void TResultRecorder::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_)
            break;
        const auto due = std::min_element(queue_.begin(), queue_.end(),
                                          [](const TPending& a, const TPending& b) { return a.due < b.due; });
        if (due == queue_.end()) {
            changed_.wait(lock);
            continue;
        }
        if (due->due > SteadyClock::now()) {
            changed_.wait_until(lock, due->due);
            continue;
        }
        // Only this thread removes runs, so `due` stays valid while the lock is released.
        lock.unlock();
        const bool stored = Attempt(*due);
        lock.lock();
        if (stored)
            queue_.erase(due);
        changed_.notify_all();
    }

    // One last attempt for every run still waiting, within the time the stop allows.
    const auto deadline = SteadyClock::now() + timing_.lastTryAtStop;
    while (!queue_.empty()) {
        const auto run = queue_.begin();
        bool stored = false;
        if (SteadyClock::now() < deadline) {
            lock.unlock();
            stored = Attempt(*run);
            lock.lock();
        }
        if (!stored)
            LogLost(*run);
        queue_.erase(run);
        changed_.notify_all();
    }
}

bool TResultRecorder::Attempt(TPending& run)
{
    ++run.attempts;
    try {
        Store(run);
        run.state->saved_.store(true, std::memory_order_release);
        if (run.attempts > 1)
            log_.Line("recorded " + RunName(run.info) + " at attempt " + std::to_string(run.attempts));
        return true;
    } catch (const std::exception& error) {
        // A connection that failed may be one to a file since replaced: the next attempt opens anew.
        database_.reset();
        const std::chrono::milliseconds wait =
            std::min<std::chrono::milliseconds>(timing_.firstRetry * (1LL << std::min(run.attempts - 1, 20)), timing_.longestRetry);
        run.due = SteadyClock::now() + wait;
        log_.Line("cannot record " + RunName(run.info) + " (attempt " + std::to_string(run.attempts) +
                  "): " + error.what() + "; trying again in " + Wait(wait));
        return false;
    }
}

void TResultRecorder::Store(TPending& run)
{
    if (!database_) {
        database_.emplace(db::Database::Open(databaseFile_));
        database_->SetBusyTimeout(timing_.busyTimeout);
    }
    const TReportFolder folder(reportFolder_, names_);
    run.info.REPFILE = folder.WriteNew(run.info.USERID, run.info.TESTID, run.report);
    try {
        InsertReportRow(*database_, run.info);
    } catch (...) {
        // No row points to the file, and no later attempt finds it.
        folder.Remove(run.info.REPFILE);
        run.info.REPFILE.clear();
        throw;
    }
}

void TResultRecorder::LogLost(const TPending& run)
{
    const TResultInfo& info = run.info;
    log_.Line("LOST " + RunName(info) + ", begun " + FormatStoredTime(info.BEGDATE) +
              ": the server stopped before it could be recorded; its row: QUESTCOUNT=" +
              std::to_string(info.QUESTCOUNT) + " QANSWERED=" + std::to_string(info.QANSWERED) +
              " SECTCOUNT=" + std::to_string(info.SECTCOUNT) + " SANSWERED=" + std::to_string(info.SANSWERED) +
              " TIMESPEND=" + std::to_string(info.TIMESPEND.count()) + " MAXRATING=" + std::to_string(info.MAXRATING) +
              " RATING=" + std::to_string(info.RATING) + " RPERCENT=" + std::to_string(info.RPERCENT) + " MARK='" +
              info.MARK + "' TESTFILE='" + info.TESTFILE + "' TESTTIME=" + std::to_string(info.TESTTIME.count()));
}

}  // namespace zelmora
