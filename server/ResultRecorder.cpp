/*
 * Stores finished runs from a queue on one worker thread, so that Submit returns at once. Work
 * picks due runs with NextBatch and hands them to Attempt, which has them journaled, calls Store
 * for the report files and rows, and on failure sets a later due time. A run leaves the queue only
 * once stored, or at the stop. `mutex_` guards the queue and is released during an attempt;
 * `changed_` wakes both the worker and those waiting for an empty queue.
 */
#include "server/ResultRecorder.h"

#include "platform/FailureLine.h"
#include "server/ReportFolder.h"
#include "database/ReportRows.h"
#include "server/RunTitle.h"
#include "server/ServerLog.h"

#include <algorithm>
#include <set>

namespace zelmora {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

// What tells one run of a user in a test from his others, the same at every attempt to store it:
// when it began, how long it took, what was answered and scored.
std::string RunMark(const TResultInfo& info)
{
    // The report file names are drawn from this text, so it may hold only values that stay the
    // same between attempts; otherwise a retry would miss the file an earlier attempt left.
    return FormatStoredTime(info.BEGDATE) + "/" + std::to_string(info.TIMESPEND.count()) + "/" +
           std::to_string(info.QANSWERED) + "/" + std::to_string(info.RATING);
}

}  // namespace

// The thread starts within the initializer list, so whatever Work uses must be declared before
// `worker_`.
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

std::shared_ptr<const TRecordState> TRecordState::AlreadySaved()
{
    auto state = std::make_shared<TRecordState>();
    state->saved_.Raise(1);
    return state;
}

std::shared_ptr<const TRecordState> TResultRecorder::Submit(TResultInfo info, std::string report, TRunHooks hooks,
                                                            std::string title)
{
    auto state = std::make_shared<TRecordState>();
    // Done before `info` is moved into the queue, as the ids are read from it.
    if (title.empty())
        title = RunTitle(info.USERID, {}, info.TESTID, {});
    {
        std::lock_guard lock(mutex_);
        // Store fills this name, and its cleanup removes the file of any run whose name is not
        // empty. A name passed in by the caller could make it delete a file it did not write.
        info.REPFILE.clear();
        queue_.push_back(TPending{std::move(info), std::move(report), state, std::move(hooks), std::move(title), 0,
                                  SteadyClock::now()});
    }
    changed_.notify_all();
    return state;
}

// Includes the runs being stored right now, since they stay queued until their attempt succeeds.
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

// False when `within` passes first. After a stop an empty queue can also mean runs that were
// logged as unsaved and dropped.
bool TResultRecorder::WaitUntilIdle(std::chrono::milliseconds within) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, within, [this] { return queue_.empty(); });
}

// May be called again: once the worker is joined, later calls return at once. The join happens
// outside the lock because the worker needs `mutex_` to finish.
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

// Called with `mutex_` held. An empty batch means that nothing is due yet.
TResultRecorder::TBatch TResultRecorder::NextBatch(SteadyClock::time_point now)
{
    TBatch batch;
    const auto first = std::min_element(queue_.begin(), queue_.end(),
                                        [](const TPending& a, const TPending& b) { return a.due < b.due; });
    if (first == queue_.end() || first->due > now)
        return batch;
    // A run that has failed before goes alone, so that one run that cannot be stored does not keep
    // failing the others with it.
    if (first->attempts > 0)
        return {first};
    // Due times are not compared here: a run put off by the journal still has 0 attempts and goes
    // along with the first fresh run that is due.
    for (auto run = queue_.begin(); run != queue_.end() && batch.size() < kBatchRuns; ++run) {
        if (run->attempts == 0)
            batch.push_back(run);
    }
    return batch;
}

void TResultRecorder::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_)
            break;
        if (queue_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const TBatch batch = NextBatch(SteadyClock::now());
        if (batch.empty()) {
            const auto due = std::min_element(queue_.begin(), queue_.end(),
                                              [](const TPending& a, const TPending& b) { return a.due < b.due; });
            // A Submit ends this wait early, and the loop then chooses again with the new run in
            // the queue.
            changed_.wait_until(lock, due->due);
            continue;
        }
        // Only this thread removes runs, so the batch stays valid while the lock is released.
        lock.unlock();
        const bool stored = Attempt(batch);
        lock.lock();
        if (stored) {
            for (const auto run : batch)
                queue_.erase(run);
        }
        changed_.notify_all();
    }

    // One last attempt for every run still waiting, one at a time, within the time the stop allows.
    const auto deadline = SteadyClock::now() + timing_.lastTryAtStop;
    while (!queue_.empty()) {
        const auto run = queue_.begin();
        bool stored = false;
        // Checked only before an attempt starts, so one already under way may end after the
        // deadline.
        if (SteadyClock::now() < deadline) {
            lock.unlock();
            stored = Attempt({run});
            lock.lock();
        }
        // The run is dropped either way, which lets the loop end and Stop return even when the
        // database stays unreachable.
        if (!stored)
            LogLost(*run);
        queue_.erase(run);
        changed_.notify_all();
    }
}

// Runs without `mutex_`, so hooks and disk work do not hold up Submit. Returns true only when the
// whole batch is stored; otherwise each run has a new due time.
bool TResultRecorder::Attempt(const TBatch& runs)
{
    // The journal writes within milliseconds; while it cannot, the runs it has not written wait.
    const auto journalDeadline = SteadyClock::now() + std::chrono::seconds(1);
    bool journaled = true;
    for (const auto run : runs) {
        // The runs share the one second: if the first takes 700 ms, the next is given at most 300,
        // and after that 0. A run journaled once is not journaled again on a retry.
        if (run->hooks.BeforeStore && !run->journaled)
            run->journaled = run->hooks.BeforeStore(std::max(
                std::chrono::duration_cast<std::chrono::milliseconds>(journalDeadline - SteadyClock::now()),
                std::chrono::milliseconds(0)));
        journaled = journaled && (run->journaled || !run->hooks.BeforeStore);
    }
    // One run missing from the journal holds back the whole batch, so no row is written ahead of
    // its journal entry. `attempts` stays as it was: the wait does not grow, and fresh runs can
    // still go together.
    if (!journaled) {
        for (const auto run : runs)
            run->due = SteadyClock::now() + timing_.firstRetry;
        return false;
    }
    // Counted before the try, so after a failed batch each of its runs has at least 1 attempt and
    // is retried alone.
    for (const auto run : runs)
        ++run->attempts;
    try {
        Store(runs);
    } catch (const std::exception& error) {
        // A connection that failed may be one to a file since replaced: the next attempt opens anew.
        database_.reset();
        // The flag keeps this message to one line for as long as the file stays changed; the next
        // successful store clears it.
        if (dynamic_cast<const EDatabaseFileChanged*>(&error) != nullptr && !fileChanged_) {
            fileChanged_ = true;
            log_.Line(OneLogLine(error.what()) + " Результаты сервер в него не записывает: завершенные прохождения ждут "
                      "в журнале прохождений и будут записаны, как только файл вернется на место или сервер будет "
                      "перезапущен. Перед тем как положить на место копию базы данных, остановите сервер и удалите "
                      "оставшиеся рядом с ней файлы " + databaseFile_.Path().filename().string() + "-wal и " +
                      databaseFile_.Path().filename().string() + "-shm прежней базы.");
        }
        for (const auto run : runs) {
            // The wait doubles with each attempt up to `longestRetry`: a `firstRetry` of 500 ms
            // gives 500, 1000, 2000. The exponent stops at 20, which keeps the shift in range
            // however often a run fails.
            const std::chrono::milliseconds wait = std::min<std::chrono::milliseconds>(
                timing_.firstRetry * (1LL << std::min(run->attempts - 1, 20)), timing_.longestRetry);
            run->due = SteadyClock::now() + wait;
            log_.Line(FailureLine("Не удалось записать результат прохождения " + run->title + " (попытка " +
                                      std::to_string(run->attempts) + ")",
                                  error, "Результат не потерян: следующая попытка через " +
                                             std::to_string(wait.count()) + " мс."));
        }
        return false;
    }
    if (fileChanged_) {
        fileChanged_ = false;
        log_.Line("Файл базы данных «" + databaseFile_.Path().string() +
                  "» снова на месте: ожидавшие результаты в него записаны.");
    }
    // Reached only after the commit, so neither the saved state nor AfterStore can announce a
    // result that has no row.
    for (const auto run : runs) {
        run->state->saved_.Raise(1);
        if (run->hooks.AfterStore)
            run->hooks.AfterStore();
        if (run->attempts > 1)
            log_.Line("Результат прохождения " + run->title + " записан с попытки " + std::to_string(run->attempts) +
                      ".");
    }
    return true;
}

// The order matters: files first, then their sync, then the rows in one transaction. A crash in
// between can leave a file without a row, but not a row whose report never reached the disk.
void TResultRecorder::Store(const TBatch& runs)
{
    // Nothing goes into a database file that is no longer the one the server opened, nor into one
    // put in its place since (its connection is checked once it is open).
    databaseFile_.Check();
    // The connection is kept from batch to batch and opened again only after a failed attempt has
    // dropped it.
    if (!database_) {
        database_.emplace(db::Database::Open(databaseFile_.Path()));
        database_->SetBusyTimeout(timing_.busyTimeout);
        databaseFile_.Check();
    }
    const TReportFolder folder(reportFolder_, names_);
    // Taken: named by a stored row, or by a run of this batch, whose row is not written yet.
    std::set<std::string> batchNames;
    // Two runs of one batch with the same user, test, mark and content would draw the same names;
    // without `batchNames` the second would take over the first one's file.
    const auto named = [&](const std::string& name) {
        return batchNames.count(name) > 0 || ReportFileNamed(*database_, name);
    };
    try {
        for (const auto run : runs) {
            run->info.REPFILE =
                folder.Write(run->info.USERID, run->info.TESTID, RunMark(run->info), run->report, named);
            batchNames.insert(run->info.REPFILE);
        }
        folder.Sync();
        db::Transaction transaction(*database_);
        for (const auto run : runs)
            InsertReportRow(*database_, run->info);
        transaction.Commit();
    } catch (...) {
        // No row points to the files, and no later attempt finds them.
        for (const auto run : runs) {
            // Empty for the runs that the loop had not reached when the error came.
            if (!run->info.REPFILE.empty())
                folder.Remove(run->info.REPFILE);
            // Cleared so that a failure early in the next attempt does not remove a file by this
            // old name.
            run->info.REPFILE.clear();
        }
        throw;
    }
}

// Called by Work with `mutex_` held, just before the run is erased. An AfterStore hook selects the
// text that promises another try at the next start; without one the line asks to keep the figures.
void TResultRecorder::LogLost(const TPending& run)
{
    const TResultInfo& info = run.info;
    // A journaled run is taken up and recorded again at the next start.
    const std::string which = "Результат прохождения " + run.title + ", начатого " + FormatStoredTime(info.BEGDATE);
    const std::string what =
        run.hooks.AfterStore
            ? which + ", ЕЩЕ НЕ ЗАПИСАН: сервер остановился раньше. Журнал прохождений хранит его, и сервер запишет "
                      "его при следующем запуске. Строка результата: "
            : which + ", ПОТЕРЯН: сервер остановился, не успев его записать. Сохраните эту строку результата, по "
                      "ней его можно восстановить: ";
    // Carries the figures of the row but not the report text, which is gone once the run is erased
    // here.
    log_.Line(what + "QUESTCOUNT=" +
              std::to_string(info.QUESTCOUNT) + " QANSWERED=" + std::to_string(info.QANSWERED) +
              " SECTCOUNT=" + std::to_string(info.SECTCOUNT) + " SANSWERED=" + std::to_string(info.SANSWERED) +
              " TIMESPEND=" + std::to_string(info.TIMESPEND.count()) + " MAXRATING=" + std::to_string(info.MAXRATING) +
              " RATING=" + std::to_string(info.RATING) + " RPERCENT=" + std::to_string(info.RPERCENT) + " MARK='" +
              info.MARK + "' TESTFILE='" + info.TESTFILE + "' TESTTIME=" + std::to_string(info.TESTTIME.count()));
}

}  // namespace zelmora
