#include "server/journal/RunJournal.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/PrivateAccess.h"
#include "server/ServerLog.h"
#include "server/journal/JournalFrames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmora::journal {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCopyFolder = "tests";

std::string SystemError(int error) { return std::strerror(error); }

std::string ReadWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream data;
    data << in.rdbuf();
    if (in.bad())
        throw Error("cannot read the run journal '" + file.string() + "'");
    return data.str();
}

void WriteAll(int fd, std::string_view data, const fs::path& file)
{
    if (!WriteFully(fd, data))
        throw Error("cannot write the run journal '" + file.string() + "': " + SystemError(errno));
}

void SyncFile(int fd, const fs::path& file)
{
    if (::fdatasync(fd) != 0)
        throw Error("cannot sync the run journal '" + file.string() + "': " + SystemError(errno));
}

void SyncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A file written whole under a temporary name, synced and renamed into place.
void WriteReplacing(const fs::path& file, std::string_view data)
{
    const fs::path temporary = file.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Error("cannot write '" + temporary.string() + "': " + SystemError(errno));
    try {
        // Shared with the server's group in an installed folder, whatever the umask.
        if (::fchmod(fd, static_cast<mode_t>(PrivateFileMode(file.parent_path()))) != 0)
            throw Error("cannot restrict the access to '" + temporary.string() + "': " + SystemError(errno));
        WriteAll(fd, data, temporary);
        SyncFile(fd, temporary);
    } catch (...) {
        ::close(fd);
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    ::close(fd);
    std::error_code error;
    fs::rename(temporary, file, error);
    if (error)
        throw Error("cannot put '" + file.string() + "' in place: " + error.message());
    SyncFolder(file.parent_path());
}

// Names the copy of one version of one test file.
std::string CopyName(const fs::path& testFile, const std::string& stamp)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : testFile.string() + "|" + stamp) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    for (int shift = 60; shift >= 0; shift -= 4)
        name.push_back(kHex[(hash >> shift) & 0xFU]);
    return name + ".xml";
}

}  // namespace

TRunJournal::TRunJournal(fs::path folder, TServerLog& log, TClock clock, TJournalTiming timing)
    : folder_(std::move(folder)), file_(folder_ / kFileName), log_(log), clock_(std::move(clock)), timing_(timing)
{
    std::error_code error;
    fs::create_directories(folder_ / kCopyFolder, error);
    if (error)
        throw Error("cannot make the run journal's folder '" + folder_.string() + "': " + error.message());
    RestrictAccess(folder_);
    RestrictAccess(folder_ / kCopyFolder);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / kCopyFolder, error))
        copies_.insert(entry.path().filename().string());

    const std::string data = ReadWhole(file_);
    std::size_t whole = 0;
    std::vector<TRunRecord> records;
    for (const std::string_view frame : JournalFrames::Read(data, whole)) {
        std::optional<TRunRecord> record = TRunRecord::Decode(frame);
        if (!record)
            continue;
        Account(*record, frame.size() + 8);
        records.push_back(std::move(*record));
    }
    OpenFile();
    if (whole < data.size()) {
        log_.Line("the run journal '" + file_.string() + "' ended in a record not written whole (" +
                  std::to_string(data.size() - whole) + " bytes): it is cut off");
        if (::ftruncate(fd_, static_cast<off_t>(whole)) != 0)
            throw Error("cannot cut off the torn end of the run journal '" + file_.string() + "': " + SystemError(errno));
    }
    fileBytes_ = whole;
    leftRuns_ = UnstoredRuns(records);
}

TRunJournal::~TRunJournal()
{
    Stop();
    CloseFile();
}

void TRunJournal::OpenFile()
{
    fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw Error("cannot open the run journal '" + file_.string() + "': " + SystemError(errno));
    RestrictAccess(file_);
}

void TRunJournal::CloseFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::vector<TRunHistory> TRunJournal::TakeLeftRuns() { return std::move(leftRuns_); }

fs::path TRunJournal::TestCopy(const std::string& name) const { return folder_ / kCopyFolder / fs::path(name).filename(); }

std::uint64_t TRunJournal::NewRunId()
{
    // Ids are drawn, not counted: no file needs to remember the last one across restarts.
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    const std::lock_guard lock(mutex);
    std::uint64_t id = 0;
    while (id == 0)
        id = engine();
    return id;
}

TRunJournal::TTicket TRunJournal::Started(TRunStart& start, const fs::path& testFile, TContent content)
{
    start.TestCopy = CopyName(testFile, start.TestStamp);
    TQueued queued{0, TRunRecord::Started(start, clock_()), std::move(content)};
    const std::lock_guard lock(mutex_);
    queued.ticket = ++lastTicket_;
    queue_.push_back(std::move(queued));
    changed_.notify_one();
    return lastTicket_;
}

TRunJournal::TTicket TRunJournal::Moved(std::uint64_t runId, TRunMove move)
{
    TQueued queued{0, TRunRecord::Moved(runId, std::move(move), clock_()), {}};
    const std::lock_guard lock(mutex_);
    queued.ticket = ++lastTicket_;
    queue_.push_back(std::move(queued));
    changed_.notify_one();
    return lastTicket_;
}

void TRunJournal::Stored(std::uint64_t runId)
{
    const std::lock_guard lock(mutex_);
    queue_.push_back(TQueued{++lastTicket_, TRunRecord::StoredRun(runId), {}});
    changed_.notify_one();
}

bool TRunJournal::WaitDurable(TTicket ticket, std::chrono::milliseconds within) const
{
    return durable_.WaitFor(ticket, within);
}

std::size_t TRunJournal::KeptRuns() const { return liveCount_.load(); }

void TRunJournal::Open()
{
    const std::lock_guard lock(mutex_);
    if (opened_)
        return;
    opened_ = true;
    writer_ = std::thread([this] { Work(); });
}

void TRunJournal::Stop()
{
    {
        const std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        stopping_ = true;
        if (!opened_) {
            // Never opened: whatever came is written now, on this thread.
            opened_ = true;
            writer_ = std::thread([this] { Work(); });
        }
    }
    changed_.notify_one();
    if (writer_.joinable())
        writer_.join();
    const std::size_t kept = KeptRuns();
    if (kept > 0)
        log_.Line("the run journal keeps " + std::to_string(kept) + (kept == 1 ? " run" : " runs") +
                  " in progress; they go on when the server starts again");
}

void TRunJournal::Work()
{
    // What came before the writing began (the runs taken up) goes first, then the file is
    // rewritten with the runs still going.
    bool compacted = false;
    auto nextBeat = std::chrono::steady_clock::now() + timing_.heartbeat;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait_until(lock, nextBeat, [this] { return stopping_ || !queue_.empty(); });
        const bool stopping = stopping_;
        std::vector<TQueued> batch;
        batch.swap(queue_);
        lock.unlock();
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextBeat || stopping) {
            batch.push_back(TQueued{0, TRunRecord::Heartbeat(clock_()), {}});
            nextBeat = now + timing_.heartbeat;
        }
        while (!Write(batch)) {
            std::this_thread::sleep_for(timing_.retry);
            // The sign of life goes with the records when they are finally written.
            if (!batch.empty() && batch.back().record.RecordType == TRunRecord::Type::Heartbeat)
                batch.back().record.ClockMillis = clock_();
        }
        if (!compacted || (fileBytes_ >= timing_.compactFrom && fileBytes_ >= 4 * liveBytes_)) {
            compacted = true;
            try {
                Compact();
            } catch (const std::exception& error) {
                log_.Line(std::string(error.what()) + "; the journal goes on as it is");
            }
        }
        lock.lock();
        if (stopping && queue_.empty())
            return;
    }
}

void TRunJournal::KeepTestCopy(const TQueued& queued)
{
    const std::string& name = queued.record.Start.TestCopy;
    {
        const std::lock_guard lock(mutex_);
        if (copies_.count(name) != 0)
            return;
    }
    WriteReplacing(TestCopy(name), queued.content());
    const std::lock_guard lock(mutex_);
    copies_.insert(name);
}

bool TRunJournal::Write(std::vector<TQueued>& batch)
{
    if (batch.empty())
        return true;
    std::string data;
    std::vector<std::size_t> sizes;
    sizes.reserve(batch.size());
    try {
        for (const TQueued& queued : batch) {
            if (queued.record.RecordType == TRunRecord::Type::Start && queued.content)
                KeepTestCopy(queued);
            const std::size_t before = data.size();
            JournalFrames::Append(data, queued.record.Encode());
            sizes.push_back(data.size() - before);
        }
        WriteAll(fd_, data, file_);
        SyncFile(fd_, file_);
    } catch (const std::exception& error) {
        if (!failing_)
            log_.Line(std::string(error.what()) + "; the journal tries again every " +
                      std::to_string(timing_.retry.count()) + " ms and holds the page turns meanwhile");
        failing_ = true;
        // Whatever part of the records reached the file goes: they are written again whole.
        if (::ftruncate(fd_, static_cast<off_t>(fileBytes_)) != 0) {
            CloseFile();
            try {
                OpenFile();
            } catch (const std::exception&) {
            }
        }
        return false;
    }
    if (failing_)
        log_.Line("the run journal '" + file_.string() + "' is written again");
    failing_ = false;
    fileBytes_ += data.size();
    TTicket last = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Account(batch[i].record, sizes[i]);
        last = std::max(last, batch[i].ticket);
    }
    // The page turns waiting for these records go on now, before any compacting.
    if (last > 0)
        durable_.Raise(last);
    return true;
}

void TRunJournal::Account(const TRunRecord& record, std::size_t bytes)
{
    switch (record.RecordType) {
    case TRunRecord::Type::Start: {
        TLive& run = live_[record.RunId];
        liveBytes_ -= run.bytes;
        run = TLive{bytes, record.Start.TestCopy};
        liveBytes_ += bytes;
        break;
    }
    case TRunRecord::Type::Move: {
        const auto found = live_.find(record.RunId);
        if (found != live_.end()) {
            found->second.bytes += bytes;
            liveBytes_ += bytes;
        }
        break;
    }
    case TRunRecord::Type::Stored: {
        const auto found = live_.find(record.RunId);
        if (found != live_.end()) {
            liveBytes_ -= found->second.bytes;
            live_.erase(found);
        }
        break;
    }
    case TRunRecord::Type::Heartbeat: break;
    }
    liveCount_.store(live_.size());
}

void TRunJournal::Compact()
{
    const std::string data = ReadWhole(file_);
    std::size_t whole = 0;
    std::string kept;
    for (const std::string_view frame : JournalFrames::Read(data, whole)) {
        const std::optional<TRunRecord> record = TRunRecord::Decode(frame);
        if (!record || record->RecordType == TRunRecord::Type::Heartbeat ||
            record->RecordType == TRunRecord::Type::Stored || live_.count(record->RunId) == 0)
            continue;
        JournalFrames::Append(kept, frame);
    }
    JournalFrames::Append(kept, TRunRecord::Heartbeat(clock_()).Encode());
    WriteReplacing(file_, kept);
    CloseFile();
    OpenFile();
    fileBytes_ = kept.size();

    // Copies no run in the journal needs any more go.
    std::set<std::string> needed;
    for (const auto& [id, run] : live_)
        needed.insert(run.copy);
    const std::lock_guard lock(mutex_);
    for (auto name = copies_.begin(); name != copies_.end();) {
        if (needed.count(*name) != 0) {
            ++name;
            continue;
        }
        std::error_code ignored;
        fs::remove(TestCopy(*name), ignored);
        name = copies_.erase(name);
    }
}

}  // namespace zelmora::journal
