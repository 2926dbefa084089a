/*
 * Callers on various threads turn run events into records and queue them under mutex_ with rising
 * tickets, while a single writer thread drains the queue in batches, appends and syncs each batch,
 * and then raises the durable watermark that page turns wait on. The constructor works before that
 * thread exists: it repairs and replays the file, so the byte counts and live runs are ready for
 * the writer. From then on the descriptor, fileBytes_ and live_ belong to the writer and need no
 * lock. The owner takes the left runs, then calls Open, and finally Stop, which joins the writer
 * before the descriptor is closed.
 */
#include "server/journal/RunJournal.h"

#include "platform/Errors.h"
#include "platform/FailureLine.h"
#include "platform/FileCause.h"
#include "platform/FileNames.h"
#include "platform/PrivateAccess.h"
#include "server/ServerLog.h"
#include "server/journal/JournalFrames.h"

#include <cerrno>
#include <cstring>
#include <ctime>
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
// How often a journal that cannot write tries once more when the server stops.
constexpr int kTriesAtStop = 3;

std::string SystemError(int error) { return std::strerror(error); }

// A failure of the system on a file of the journal, its cause kept for the words of the log.
ECausedError SystemFailure(const std::string& what, int error, const fs::path& file)
{
    return ECausedError(CauseOf(std::error_code(error, std::generic_category())), what + ": " + SystemError(error),
                        file.string());
}

// A file or folder as the log names it.
std::string Named(const fs::path& file) { return "«" + file.string() + "»"; }

// The time now for a file's name: 20261214-093015.
std::string FileStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A failure to write, with the system's cause kept, so that the examinees can be told it.
class WriteError : public ECausedError {
public:
    // The numeric cause is kept beside the wording because Write finds it by a dynamic_cast and
    // publishes it through Trouble; a failure of another exception type is published as EIO.
    WriteError(const std::string& what, int cause, const fs::path& file)
        : ECausedError(SystemFailure(what, cause, file)), cause_(cause)
    {
    }
    int SystemCause() const { return cause_; }

private:
    int cause_;
};

// Reads `size` bytes from the start of the open file (all of it when `size` is none).
std::string ReadFrom(int fd, const fs::path& file, std::optional<std::uintmax_t> size = std::nullopt)
{
    std::string data;
    char buffer[64 * 1024];
    for (;;) {
        std::size_t want = sizeof buffer;
        if (size)
            want = static_cast<std::size_t>(std::min<std::uintmax_t>(want, *size - data.size()));
        if (want == 0)
            break;
        const ssize_t got = ::pread(fd, buffer, want, static_cast<off_t>(data.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw SystemFailure("cannot read the run journal '" + file.string() + "'", errno, file);
        if (got == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    return data;
}

void WriteAll(int fd, std::string_view data, const fs::path& file)
{
    if (!WriteFully(fd, data))
        throw WriteError("cannot write the run journal '" + file.string() + "'", errno, file);
}

void SyncFile(int fd, const fs::path& file)
{
    if (::fdatasync(fd) != 0)
        throw WriteError("cannot sync the run journal '" + file.string() + "'", errno, file);
}

void SyncFolder(const fs::path& folder)
{
    // Syncing the folder is what makes a rename in it survive a power loss. It is done as far as
    // possible: a folder that cannot be opened is passed over, since the file itself is already
    // synced and in place.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A file written whole under a temporary name, synced and renamed into place.
void WriteReplacing(const fs::path& file, std::string_view data)
{
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system and replaces the target in a single step. Until then the old file is untouched, and a
    // failure to write or sync removes the temporary file and passes the error on.
    const fs::path temporary = file.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw WriteError("cannot write '" + temporary.string() + "'", errno, file);
    try {
        // Shared with the server's group in an installed folder, whatever the umask.
        if (::fchmod(fd, static_cast<mode_t>(PrivateFileMode(file.parent_path()))) != 0)
            throw SystemFailure("cannot restrict the access to '" + temporary.string() + "'", errno, file);
        WriteAll(fd, data, temporary);
        // The sync must come before the rename; otherwise a crash could leave the final name
        // pointing at a file whose contents never reached the disk.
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
        throw WriteError("cannot put '" + file.string() + "' in place", error.value(), file);
    SyncFolder(file.parent_path());
}

// Names the copy of one version of one test file.
std::string CopyName(const fs::path& testFile, const std::string& stamp)
{
    // A 64-bit FNV-1a hash of the path, a bar and the stamp. The same path and stamp give the same
    // name, so runs begun from one version share a copy, while a changed stamp gives a new name
    // and leaves the older copy alone.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : testFile.string() + "|" + stamp) {
        // The cast matters for bytes above 127: where char is signed, 0xD0 would widen to
        // 0xFFFFFFFFFFFFFFD0 and change the upper bits of the hash as well.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    // Shifts from 60 down to 0 in steps of 4 give 16 hex digits, highest first, leading zeros
    // included, so each name has 20 characters with its extension.
    for (int shift = 60; shift >= 0; shift -= 4)
        name.push_back(kHex[(hash >> shift) & 0xFU]);
    return name + ".xml";
}

}  // namespace

TRunJournal::TRunJournal(fs::path folder, std::string database, TServerLog& log, TClock clock, TJournalTiming timing)
    : folder_(std::move(folder)),
      file_(folder_ / kFileName),
      database_(std::move(database)),
      log_(log),
      clock_(std::move(clock)),
      timing_(timing)
{
    std::error_code error;
    fs::create_directories(folder_ / kCopyFolder, error);
    if (error)
        throw SystemFailure("cannot make the run journal's folder '" + folder_.string() + "'", error.value(), folder_);
    RestrictAccess(folder_);
    RestrictAccess(folder_ / kCopyFolder);
    // Names found here count as copies already kept, so KeepTestCopy will not write them again.
    // Files that no live run names are removed by the next Compact.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / kCopyFolder, error))
        copies_.insert(entry.path().filename().string());

    OpenFile();
    const std::string data = ReadOpenFile();
    // The frames are views into data, so data must stay alive and unchanged until the last loop
    // over them below. After the read, whole is where the last complete frame ends.
    std::size_t whole = 0;
    std::vector<JournalFrames::TDamage> damage;
    const std::vector<std::string_view> frames = JournalFrames::Read(data, whole, &damage);
    std::vector<TRunRecord> records;
    records.reserve(frames.size());
    for (const std::string_view frame : frames) {
        if (std::optional<TRunRecord> record = TRunRecord::Decode(frame))
            records.push_back(std::move(*record));
    }
    // This check comes before anything is cut or copied, so another database's journal is moved
    // aside exactly as it was found. A journal whose first readable record names no owner is taken
    // as this database's own.
    if (!records.empty() && records.front().RecordType == TRunRecord::Type::Owner &&
        records.front().Database != database_) {
        SetAside("он ведется для базы данных «" + records.front().Database + "», а не для «" + database_ + "»");
        return;
    }
    if (!damage.empty()) {
        const fs::path copy = folder_ / (std::string(kFileName) + ".damaged-" + FileStamp());
        std::error_code copyError;
        fs::copy_file(file_, copy, fs::copy_options::overwrite_existing, copyError);
        std::string where;
        for (const JournalFrames::TDamage& part : damage)
            where += (where.empty() ? "" : ", ") + std::string("с байта ") + std::to_string(part.Offset) +
                     " (байтов: " + std::to_string(part.Bytes) + ")";
        const std::string line = "Журнал прохождений " + Named(file_) + " поврежден: " + where +
                                 ". Прохождения, записи которых целы, продолжаются; прохождения, потерявшие записи, "
                                 "названы ниже. ";
        if (copyError)
            log_.Line(line + "Копию поврежденного файла сохранить не удалось: " + FileCauseText(copyError) + ".\n" +
                      copyError.message());
        else
            log_.Line(line + "Поврежденный файл сохранен как " + Named(copy) +
                      " для разбора; когда он станет не нужен, удалите его.");
    }
    // Appends go to the end of the file, so a torn tail left there would lie between good records.
    // With whole at 900 and 950 bytes read, the last 50 are cut and the next record begins at byte
    // 900.
    if (whole < data.size()) {
        log_.Line("Журнал прохождений " + Named(file_) + " кончается недописанной записью (байтов: " +
                  std::to_string(data.size() - whole) + "): она отрезана. Экзаменуемым эта запись не подтверждалась, "
                  "ответы в ней они дадут снова.");
        if (::ftruncate(fd_, static_cast<off_t>(whole)) != 0)
            throw SystemFailure("cannot cut off the torn end of the run journal '" + file_.string() + "'", errno, file_);
    }
    fileBytes_ = whole;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Decoded once more instead of using records: frames that could not be decoded were left
        // out there, so index i need not mean the same record in both lists and the sizes would be
        // paired wrongly.
        if (std::optional<TRunRecord> record = TRunRecord::Decode(frames[i]))
            Account(*record, frames[i].size() + 8);
    }
    TLeftRuns left = UnstoredRuns(records);
    for (const std::uint64_t runId : left.WithoutStart)
        log_.Line("В поврежденной части журнала прохождений " + Named(file_) + " потеряно начало прохождения № " +
                  std::to_string(runId) + ": это прохождение продолжить нельзя.");
    leftRuns_ = std::move(left.Runs);
}

TRunJournal::~TRunJournal()
{
    // Stop joins the writer first; closing the descriptor while the thread still ran would pull it
    // away from under a write.
    Stop();
    CloseFile();
}

void TRunJournal::OpenFile()
{
    // O_APPEND puts each write at the current end of the file, so after a truncation the next
    // write lands at the cut without a seek. Reading is needed too, because the constructor and
    // Compact read back through this same descriptor.
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw SystemFailure("cannot open the run journal '" + file_.string() + "'", errno, file_);
    RestrictAccess(file_);
}

std::string TRunJournal::ReadOpenFile() const { return ReadFrom(fd_, file_); }

fs::path TRunJournal::MoveAside(const std::string& kind) const
{
    const fs::path aside = folder_ / (std::string(kFileName) + "." + kind + "-" + FileStamp());
    std::error_code error;
    fs::rename(file_, aside, error);
    if (error)
        throw SystemFailure("cannot set the run journal '" + file_.string() + "' aside as '" + aside.string() + "'",
                            error.value(), file_);
    return aside;
}

void TRunJournal::SetAside(const std::string& why)
{
    // The rename must come before the reopening: OpenFile creates a file at the journal's name
    // only when none is there, and would otherwise open the old journal again. With fileBytes_
    // back at 0, the next Write begins the new file with its owner record.
    const fs::path aside = MoveAside("other");
    CloseFile();
    OpenFile();
    fileBytes_ = 0;
    live_.clear();
    liveBytes_ = 0;
    liveCount_.store(0);
    leftRuns_.clear();
    log_.Line("Журнал прохождений " + Named(file_) + " отложен в файл " + Named(aside) + ": " + why +
              ". Ни одно из его прохождений не продолжается. Чтобы продолжить их, положите этот файл под именем " +
              std::string(kFileName) + " в папку журнала той папки программы, к базе данных которой он относится, "
              "и запустите там сервер.");
}

void TRunJournal::CloseFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::vector<TRunHistory> TRunJournal::TakeLeftRuns() { return std::move(leftRuns_); }

// Only the last component of the name is used, so "x/a.xml" leads to a.xml in the copy folder.
fs::path TRunJournal::TestCopy(const std::string& name) const { return folder_ / kCopyFolder / fs::path(name).filename(); }

std::uint64_t TRunJournal::NewRunId()
{
    // Ids are drawn, not counted: no file needs to remember the last one across restarts.
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    // The engine is shared by all callers of this static method, and drawing changes its state, so
    // each draw is made under the lock. A drawn 0 is thrown away, so no id is 0.
    const std::lock_guard lock(mutex);
    std::uint64_t id = 0;
    while (id == 0)
        id = engine();
    return id;
}

TRunJournal::TTicket TRunJournal::Started(TRunStart& start, const fs::path& testFile, TContent content)
{
    // Set before the record is built, because the record carries the copy's name and a later
    // server finds the test file by it.
    start.TestCopy = CopyName(testFile, start.TestStamp);
    TQueued queued{0, TRunRecord::Started(start, clock_()), std::move(content)};
    const std::lock_guard lock(mutex_);
    // The ticket is drawn and the record queued under one lock, so queue order is ticket order.
    // Write relies on this when it raises the watermark to the highest ticket of a batch: every
    // lower ticket is then on disk as well.
    queued.ticket = ++lastTicket_;
    queue_.push_back(std::move(queued));
    changed_.notify_one();
    return lastTicket_;
}

TRunJournal::TTicket TRunJournal::StartedAgain(const TRunStart& start)
{
    // The empty content makes Write skip the copying, so the copy named in start must already be
    // in the folder.
    TQueued queued{0, TRunRecord::Started(start, clock_()), {}};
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
    // The ticket is not handed out, since nobody waits for this record, but drawing one keeps the
    // numbering in step with the queue.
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
    // Open and Stop both test and set this flag under mutex_, so only one of them ever starts the
    // writer.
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
        // Starting the writer even now lets the same loop empty the queue, add the last heartbeat
        // and finish, with no second path for writing.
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
        log_.Line("В журнале прохождений " + Named(file_) + " остаются незавершенные прохождения: " +
                  std::to_string(kept) + ". Они продолжатся, когда сервер запустится снова.");
}

void TRunJournal::Work()
{
    // What came before the writing began (the runs taken up) goes first, then the file is
    // rewritten with the runs still going.
    bool compacted = false;
    auto nextBeat = std::chrono::steady_clock::now() + timing_.heartbeat;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Wakes for a record, for a stop or at the time of the next heartbeat. With a heartbeat of
        // 1000 ms and a record arriving at 400 ms, that record is written at once without a
        // heartbeat, and an idle journal wakes again at 1000 ms to write one.
        changed_.wait_until(lock, nextBeat, [this] { return stopping_ || !queue_.empty(); });
        // Read under the same lock as the swap. Records queued after it stay in queue_, so the
        // check at the end of the loop sees them and goes round once more before the thread ends.
        const bool stopping = stopping_;
        std::vector<TQueued> batch;
        batch.swap(queue_);
        // Everything below touches the disk and runs unlocked, so callers can go on queueing.
        // Write, KeepInPlace and Compact take mutex_ themselves, and it is not recursive, so it
        // must not be held here.
        lock.unlock();
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextBeat || stopping) {
            // Ticket 0 marks a record nobody waits for: it never moves the watermark. A stop also
            // adds a heartbeat, so that running time is counted up to the stop.
            batch.push_back(TQueued{0, TRunRecord::Heartbeat(clock_()), {}});
            nextBeat = now + timing_.heartbeat;
        }
        int triesAtStop = 0;
        // The same batch is tried until it succeeds, while newer records wait in queue_, so the
        // order in the file stays the order of the tickets.
        while (!Write(batch)) {
            // Only failures after the stop request count. With a limit of 3, the first three are
            // each followed by a pause and another try, and the fourth gives up, about three
            // seconds in at the default retry time. The tickets of the batch then never become
            // durable.
            if (StopRequested() && ++triesAtStop > kTriesAtStop) {
                log_.Line("Журнал прохождений " + Named(file_) + " не успел до остановки сервера записать последние "
                          "записи (записей: " + std::to_string(batch.size()) + "). Их прохождения продолжатся с "
                          "последней записанной страницы, когда сервер запустится снова; следующие страницы "
                          "экзаменуемым не подтверждались.");
                return;
            }
            std::this_thread::sleep_for(timing_.retry);
            // The sign of life goes with the records when they are finally written.
            if (!batch.empty() && batch.back().record.RecordType == TRunRecord::Type::Heartbeat)
                batch.back().record.ClockMillis = clock_();
        }
        if (!batch.empty())
            KeepInPlace();
        // With the default limit, a file of 8 MiB is rewritten when its live runs take 2 MiB or
        // less; with 3 MiB live it waits until it reaches 12 MiB. The factor keeps a journal full
        // of live runs from being rewritten over and over for little gain.
        if (!compacted || (fileBytes_ >= timing_.compactFrom && fileBytes_ >= 4 * liveBytes_)) {
            // Set before the attempt, so a failed first rewrite is not repeated after every batch;
            // the size rule alone decides from then on.
            compacted = true;
            try {
                Compact();
            } catch (const std::exception& error) {
                log_.Line(FailureLine("Не удалось переписать журнал прохождений " + Named(file_) +
                                          " без сохраненных прохождений",
                                      error, "Журнал пишется дальше как есть."));
            }
        }
        lock.lock();
        if (stopping && queue_.empty())
            return;
    }
}

bool TRunJournal::StopRequested() const
{
    const std::lock_guard lock(mutex_);
    return stopping_;
}

void TRunJournal::KeepTestCopy(const TQueued& queued)
{
    const std::string& name = queued.record.Start.TestCopy;
    {
        // The lock covers only the set, not the writing of the file, so a slow disk does not hold
        // up threads that queue records.
        const std::lock_guard lock(mutex_);
        if (copies_.count(name) != 0)
            return;
    }
    WriteReplacing(TestCopy(name), queued.content());
    const std::lock_guard lock(mutex_);
    // Added only once the file is in place. If the writing throws, the name stays absent and the
    // next try of the batch asks content for the text again, on the writer's thread.
    copies_.insert(name);
}

bool TRunJournal::Write(std::vector<TQueued>& batch)
{
    if (batch.empty())
        return true;
    std::string data;
    std::vector<std::size_t> sizes;
    sizes.reserve(batch.size());
    // Every journal file begins by naming its database.
    if (fileBytes_ == 0)
        JournalFrames::Append(data, TRunRecord::OwnedBy(database_).Encode());
    try {
        for (const TQueued& queued : batch) {
            // The copy is made before the record is even encoded, so a durable start record
            // implies that its test file was kept first.
            if (queued.record.RecordType == TRunRecord::Type::Start && queued.content)
                KeepTestCopy(queued);
            const std::size_t before = data.size();
            JournalFrames::Append(data, queued.record.Encode());
            sizes.push_back(data.size() - before);
        }
        WriteAll(fd_, data, file_);
        SyncFile(fd_, file_);
    } catch (const std::exception& error) {
        const auto* cause = dynamic_cast<const WriteError*>(&error);
        trouble_.store(cause != nullptr && cause->SystemCause() != 0 ? cause->SystemCause() : EIO);
        // Only the first failure of a series is logged; failing_ is cleared by the next success,
        // which logs that writing has resumed.
        if (!failing_)
            log_.Line(FailureLine("Журнал прохождений " + Named(file_) + " не записывается", error,
                                  "Экзаменуемые не переходят на следующие страницы, им сообщается, что ответы еще не "
                                  "сохранены. Освободите место на диске папки " + Named(folder_) +
                                  " или дайте учетной записи сервера право записи в нее; журнал повторяет запись "
                                  "каждые " + std::to_string(timing_.retry.count()) +
                                  " мс. Не останавливайте сервер, пока запись не возобновится."));
        failing_ = true;
        // Whatever part of the records reached the file goes: they are written again whole.
        if (::ftruncate(fd_, static_cast<off_t>(fileBytes_)) != 0) {
            // Should the reopening fail too, fd_ stays at -1, so the next attempt fails as well
            // and arrives here to try opening the file once more.
            CloseFile();
            try {
                OpenFile();
            } catch (const std::exception&) {
            }
        }
        return false;
    }
    if (failing_)
        log_.Line("Журнал прохождений " + Named(file_) + " снова записывается: ожидавшие переходы по страницам "
                  "продолжаются.");
    failing_ = false;
    trouble_.store(0);
    // fileBytes_ and the live counts move only after the sync. Until then fileBytes_ marks the end
    // of the last durable batch, which is the length a failed write is cut back to.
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
        // A new id gets an empty entry here, so subtracting its bytes changes nothing. A second
        // start for a known id resets its count: 280 bytes so far and a new start of 200 take 280
        // off the total and add 200, just as the replay begins such a run afresh.
        TLive& run = live_[record.RunId];
        liveBytes_ -= run.bytes;
        run = TLive{bytes, record.Start.TestCopy};
        liveBytes_ += bytes;
        break;
    }
    case TRunRecord::Type::Move: {
        // A move whose run is not live is not counted, and Compact leaves such records out by the
        // same test.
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
    case TRunRecord::Type::Heartbeat:
    case TRunRecord::Type::Owner: break;
    }
    // live_ itself belongs to the writer; this atomic copy of its size is what KeptRuns may read
    // from other threads.
    liveCount_.store(live_.size());
}

void TRunJournal::Compact()
{
    // Read through the open file: the one at the journal's name may have been removed or replaced.
    const std::string data = ReadFrom(fd_, file_, fileBytes_);
    std::size_t whole = 0;
    std::string kept;
    JournalFrames::Append(kept, TRunRecord::OwnedBy(database_).Encode());
    for (const std::string_view frame : JournalFrames::Read(data, whole)) {
        const std::optional<TRunRecord> record = TRunRecord::Decode(frame);
        if (!record || record->RecordType == TRunRecord::Type::Heartbeat ||
            record->RecordType == TRunRecord::Type::Stored || record->RecordType == TRunRecord::Type::Owner ||
            live_.count(record->RunId) == 0)
            continue;
        JournalFrames::Append(kept, frame);
    }
    // Old heartbeats were dropped above, so a fresh one must close the file: the replay charges a
    // run for the time from its last record to a later heartbeat. With a last move at 10000 and
    // this heartbeat at 13000, the run keeps its 3000 ms.
    JournalFrames::Append(kept, TRunRecord::Heartbeat(clock_()).Encode());
    std::error_code ignored;
    fs::create_directories(folder_ / kCopyFolder, ignored);
    WriteReplacing(file_, kept);
    // The rename put a new file at the name, while fd_ still refers to the old one. Without
    // reopening, later records would go into a file that no name leads to.
    CloseFile();
    OpenFile();
    fileBytes_ = kept.size();

    // Copies no run in the journal needs any more go.
    std::set<std::string> needed;
    for (const auto& [id, run] : live_)
        needed.insert(run.copy);
    const std::lock_guard lock(mutex_);
    // Taking the name out along with the file keeps the set true to the folder, so a later start
    // that brings its content has the copy written again.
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

void TRunJournal::KeepInPlace()
{
    struct stat open {};
    struct stat named {};
    const bool there = ::stat(file_.c_str(), &named) == 0;
    // Device and inode together identify a file, so a file put in place under the same name is
    // noticed, not just a missing one.
    if (::fstat(fd_, &open) == 0 && there && open.st_dev == named.st_dev && open.st_ino == named.st_ino) {
        gone_ = false;
        return;
    }
    try {
        // Works even after a removal, because the system keeps a deleted file's contents while a
        // descriptor is open on it. Compact takes mutex_ itself, so this method locks it only
        // afterwards.
        Compact();
    } catch (const std::exception& error) {
        if (!gone_)
            log_.Line(FailureLine("Журнал прохождений " + Named(file_) + " " + (there ? "заменен" : "удален") +
                                      " во время работы сервера, и записать его заново пока не удается",
                                  error, "Сервер пробует снова при каждой записи."));
        // Keeps the failure from being logged again on each later batch; it is cleared when the
        // file is found in place or has been rewritten.
        gone_ = true;
        return;
    }
    log_.Line("Журнал прохождений " + Named(file_) + " " + (there ? "заменен" : "удален") +
              " во время работы сервера: он записан заново (незавершенных прохождений: " +
              std::to_string(live_.size()) + ").");
    gone_ = false;
    // Copies of test files removed with it cannot be made again for the runs that began from them.
    const std::lock_guard lock(mutex_);
    for (auto name = copies_.begin(); name != copies_.end();) {
        std::error_code error;
        if (fs::exists(TestCopy(*name), error)) {
            ++name;
            continue;
        }
        log_.Line("Копия файла теста " + Named(TestCopy(*name)) + " удалена: прохождение, начатое по ней, нельзя "
                  "будет продолжить, если сервер остановится раньше, чем оно закончится.");
        name = copies_.erase(name);
    }
}

}  // namespace zelmora::journal
