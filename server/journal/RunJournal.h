#pragma once

#include "server/Watermark.h"
#include "server/journal/RunHistory.h"
#include "server/journal/RunRecords.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zelmora {

class TServerLog;

namespace journal {

// How the journal writes.
struct TJournalTiming {
    // How often the server's sign of life goes into the journal: a run that was going when the
    // server died is charged the time up to its last sign, and no more.
    std::chrono::milliseconds heartbeat{1000};
    // After a write that failed (a full disk), the next attempt comes this much later.
    std::chrono::milliseconds retry{1000};
    // The file is rewritten without the stored runs once it is this long and four times what the
    // runs still going take.
    std::uintmax_t compactFrom = 8 * 1024 * 1024;
};

// The run journal: every run in progress kept on disk, its start and each of its moves, so that a
// server that stops, is stopped or dies takes no answer with it. A server that starts again reads
// what the last one left and takes up its runs.
//
// Records are appended to one file in the journal's folder by a thread of its own; records that
// arrive together share one write and one disk sync. Each record gets a ticket, and a page turn
// is answered only once its ticket is durable. The file is rewritten from time to time without
// the runs that are stored. A copy of every test file that a run was started from is kept beside
// it, so that a run can be taken up exactly even when its test was changed or removed meanwhile.
//
// Thread-safe.
class TRunJournal {
public:
    using TTicket = std::uint64_t;
    // The run clock in milliseconds, for the heartbeats.
    using TClock = std::function<std::int64_t()>;

    // Opens the journal in `folder` (made when missing, readable by the server's user only) and
    // reads what the last server left there: a torn last record is cut off; a file damaged in the
    // middle is copied aside and read around the damage; the journal of another database (see
    // `database`, which names the one this server serves) is set aside unread. Writing begins
    // with Open. Raises Error when the folder or the file cannot be made, read or written.
    TRunJournal(std::filesystem::path folder, std::string database, TServerLog& log, TClock clock,
                TJournalTiming timing = {});
    TRunJournal(const TRunJournal&) = delete;
    TRunJournal& operator=(const TRunJournal&) = delete;
    ~TRunJournal();

    // The runs the last server left that are not stored, in the order they began. Once.
    std::vector<TRunHistory> TakeLeftRuns();
    // Before Open: the runs left belong elsewhere (their users or tests are not this database's).
    // The file is renamed aside, kept for the administrator, and the journal begins empty.
    void SetAside(const std::string& why);
    // Where the copy of a run's test file lies.
    std::filesystem::path TestCopy(const std::string& name) const;

    // A run begins: the copy of its test file (`content` gives the text the run was read from) is
    // kept first, once for every version of a file. Sets start.TestCopy.
    using TContent = std::function<std::string()>;
    TTicket Started(TRunStart& start, const std::filesystem::path& testFile, TContent content);
    // A run journaled again as it is, its test copy kept already.
    TTicket StartedAgain(const TRunStart& start);
    TTicket Moved(std::uint64_t runId, TRunMove move);
    // The run is stored: the journal lets it go.
    void Stored(std::uint64_t runId);
    bool IsDurable(TTicket ticket) const { return durable_.Reached(ticket); }
    // Waits until the ticket is durable; false when `within` passed first.
    bool WaitDurable(TTicket ticket, std::chrono::milliseconds within) const;
    // Calls `wakeUp` once the ticket is durable: from the writer's thread right after the sync that
    // made it so, holding none of the journal's locks, or at once when it is durable already.
    void WhenDurable(TTicket ticket, TWatermark::TWakeUp wakeUp) { durable_.WhenReached(ticket, std::move(wakeUp)); }

    // Begins writing, once the left runs have been taken up: the file is rewritten with the runs
    // still going, then the records that came meanwhile follow.
    void Open();
    // Runs journaled and not stored.
    std::size_t KeptRuns() const;
    // Why the journal cannot write now (an errno value: no space, no access ...); 0 while it writes.
    int Trouble() const { return trouble_.load(); }
    // Writes what waits and a last sign of life, syncs, and ends the thread; logs how many runs
    // the journal keeps. Calling it again does nothing.
    void Stop();

    // A new run's id: never one that the journal holds.
    static std::uint64_t NewRunId();
    static constexpr const char* kFileName = "runs.journal";

private:
    struct TQueued {
        TTicket ticket = 0;
        TRunRecord record;
        // The text of a test file to copy before the record is written.
        TContent content;
    };

    void Work();
    bool StopRequested() const;
    // Writes the records, copies first; false when the write failed (nothing is lost: the caller
    // tries again).
    bool Write(std::vector<TQueued>& batch);
    void KeepTestCopy(const TQueued& queued);
    // Rewrites the file with the records of the runs not stored, and a heartbeat.
    void Compact();
    // A file removed or replaced behind the server's back is written anew from the one it holds open.
    void KeepInPlace();
    // The whole file as the writer holds it open.
    std::string ReadOpenFile() const;
    // Renames the file aside with `kind` and the time in its name; returns the new name.
    std::filesystem::path MoveAside(const std::string& kind) const;
    void Account(const TRunRecord& record, std::size_t bytes);
    void OpenFile();
    void CloseFile();

    const std::filesystem::path folder_;
    const std::filesystem::path file_;
    const std::string database_;
    TServerLog& log_;
    const TClock clock_;
    const TJournalTiming timing_;

    // What was read at start.
    std::vector<TRunHistory> leftRuns_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<TQueued> queue_;
    TTicket lastTicket_ = 0;
    TWatermark durable_;
    bool stopping_ = false;
    bool opened_ = false;
    // The test copies made or found, by name.
    std::set<std::string> copies_;

    // Only the writer's from here (and the constructor's before it starts).
    int fd_ = -1;
    std::uintmax_t fileBytes_ = 0;
    // The runs not stored: the bytes their records take and their test copy.
    struct TLive {
        std::uintmax_t bytes = 0;
        std::string copy;
    };
    std::map<std::uint64_t, TLive> live_;
    std::atomic<std::size_t> liveCount_{0};
    std::uintmax_t liveBytes_ = 0;
    bool failing_ = false;
    bool gone_ = false;
    std::atomic<int> trouble_{0};
    std::thread writer_;
};

}  // namespace journal
}  // namespace zelmora
