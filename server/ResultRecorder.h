#pragma once

#include "platform/Database.h"
#include "platform/Random.h"
#include "database/DataRecords.h"
#include "database/DatabaseFile.h"
#include "server/Watermark.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelmora {

class TServerLog;

// Whether one finished run has been stored yet: its end page asks, the recorder answers.
class TRecordState {
public:
    bool Saved() const { return saved_.Reached(1); }
    // Calls `wakeUp` once the run is stored: from the recorder's thread right after its batch is
    // committed, or at once when it is stored already.
    void WhenSaved(TWatermark::TWakeUp wakeUp) const { saved_.WhenReached(1, std::move(wakeUp)); }
    // The state of a run found stored already.
    static std::shared_ptr<const TRecordState> AlreadySaved();

private:
    friend class TResultRecorder;
    mutable TWatermark saved_;
};

// How patiently finished runs are stored.
struct TRecorderTiming {
    // After a failed attempt a run waits this long before the next, twice as long each time up to
    // the longest wait.
    std::chrono::milliseconds firstRetry{500};
    std::chrono::milliseconds longestRetry{5000};
    // How long one attempt waits for another connection's write lock.
    std::chrono::milliseconds busyTimeout{2000};
    // When the server stops, the runs still waiting get one more attempt within this time.
    std::chrono::milliseconds lastTryAtStop{5000};
};

// Stores finished runs, report file first and then its Reports row, on a thread and a database
// connection of its own, so that no request waits for the disk or for another program's lock on
// the database. A run that cannot be stored now (database locked, disk full, report folder not
// writable) is kept and tried again until it is stored; every failure is logged. A run is never
// half stored: when its row cannot be inserted its report file goes again, and an attempt cut
// short leaves no second report beside the one stored later. While the database file the server
// opened is gone or replaced, nothing is stored: the runs wait (and stay in the run journal) until
// it is back or the server is restarted.
//
// Runs that end together are stored together, their rows in one transaction, so that a class
// finishing at once costs a few disk syncs rather than three each. A run that failed before is
// tried alone, so that one the database refuses holds up nobody else.
//
// Thread-safe. Runs still waiting when the recorder stops get one last attempt; whatever is left
// then is written to the log with every value of its row, so that nothing goes unnoticed.
class TResultRecorder {
public:
    TResultRecorder(std::filesystem::path databaseFile, std::filesystem::path reportFolder, TServerLog& log,
                    TRecorderTiming timing = {});
    TResultRecorder(const TResultRecorder&) = delete;
    TResultRecorder& operator=(const TResultRecorder&) = delete;
    ~TResultRecorder();

    // What the recorder's thread calls around storing a run, when given: before, to wait up to
    // the time given until the run's end is journaled, true once it is (a run must not be stored
    // while a restart could still take it up as going: until then it waits, and at the stop it is
    // left to the journal); after, once it is stored.
    struct TRunHooks {
        std::function<bool(std::chrono::milliseconds within)> BeforeStore;
        std::function<void()> AfterStore;
    };
    // Takes a finished run (its Reports values without REPFILE, and its report XML) to be stored;
    // `title` names it in the log (RunTitle.h), by its numbers when empty.
    std::shared_ptr<const TRecordState> Submit(TResultInfo info, std::string report, TRunHooks hooks = {},
                                               std::string title = {});

    // Runs of the user in the test that are not stored yet: they count against the test's runs.
    int PendingRuns(int userId, int testId) const;
    std::size_t PendingCount() const;
    // True once every run submitted so far is stored; false when some still wait after `within`.
    bool WaitUntilIdle(std::chrono::milliseconds within) const;

    // Ends the thread after the last attempt (see above). Calling it again does nothing.
    void Stop();

private:
    struct TPending {
        TResultInfo info;
        std::string report;
        std::shared_ptr<TRecordState> state;
        TRunHooks hooks;
        std::string title;
        int attempts = 0;
        std::chrono::steady_clock::time_point due;
        // Its end is journaled (see TRunHooks).
        bool journaled = false;
    };
    using TQueue = std::list<TPending>;
    using TBatch = std::vector<TQueue::iterator>;

    // Most runs stored in one transaction.
    static constexpr std::size_t kBatchRuns = 256;

    void Work();
    // The runs to try next, under the lock: every run not tried before, oldest first, or the
    // earliest due of those that failed before, alone; empty when none is due at `now`.
    TBatch NextBatch(std::chrono::steady_clock::time_point now);
    // Tries to store the runs together; they stay queued either way, and only this thread
    // changes them. False when none was stored.
    bool Attempt(const TBatch& runs);
    void Store(const TBatch& runs);
    void LogLost(const TPending& run);

    // The database file as it was when the recorder was made: runs go into that file or nowhere.
    const TDatabaseFile databaseFile_;
    const std::filesystem::path reportFolder_;
    TServerLog& log_;
    const TRecorderTiming timing_;
    // The worker's own connection, opened when first needed and again after a failure.
    std::optional<db::Database> database_;
    // Set while the database file is gone or replaced, so that the advice is logged once.
    bool fileChanged_ = false;
    // Report names are drawn apart from the programs' engine, so that storing runs in the
    // background never shifts the draws of the runs themselves.
    Random names_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    TQueue queue_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace zelmora
