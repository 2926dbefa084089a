/*
 * Tests the run journal from its bytes upwards: frames, the records inside them, the histories put
 * together from records, and the journal object that writes them to a folder. The lower layers are
 * tested in memory, with clock values written into the records. The journal tests use a temporary
 * folder and a clock standing at 1000, and most of them take two servers in turn: one opens the
 * journal, records and stops, and the next reads what was left. Records reach the disk on the
 * journal's own thread, so a test waits for a ticket or polls before it looks at files.
 */
#include "server/ServerLog.h"
#include "server/journal/JournalFrames.h"
#include "server/journal/RunHistory.h"
#include "server/journal/RunJournal.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace zelmora::journal {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Fills the fields with recognizable values, so that one lost or swapped on the way to disk and
// back shows up in a comparison. The user's number follows the run's, which keeps several runs
// apart.
TRunStart Start(std::uint64_t id)
{
    TRunStart start;
    start.RunId = id;
    start.UserId = static_cast<int>(id);
    start.TestId = 7;
    start.TestFolder = "capitals";
    start.TestName = "Столицы";
    start.TestStamp = "120:5";
    start.AnswerCode = "01234";
    // Uses all 64 bits, so a seed cut to 32 on its way would read back different.
    start.Seed = 0xFEEDFACECAFEBEEFULL;
    start.Mode = 1;
    start.Level = -1;
    start.TimeLimitSeconds = 600;
    start.BegDateMicros = 1'765'000'000'000'000;
    return start;
}

// The used time is in milliseconds. The move's number keeps its default here; the tests of gaps
// set it themselves.
TRunMove Move(TMoveKind kind, std::int64_t used, std::vector<TPostedAnswer> answers = {})
{
    return TRunMove{kind, std::move(answers), used};
}

// Reads in binary mode, as journal bytes must arrive unchanged. A file that cannot be opened gives
// an empty string, which then fails the comparison in the test.
std::string FileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(JournalFrames, AReaderStopsAtTheFirstFrameNotWrittenWhole)
{
    std::string data;
    JournalFrames::Append(data, "first");
    // The length is given because the record holds a zero byte, at which a plain C string would
    // end.
    JournalFrames::Append(data, std::string("se\0cond", 7));
    // The end of the second frame: wherever the third one breaks, the reader must report this as
    // the end of the whole part.
    const std::size_t whole = data.size();
    std::string third;
    JournalFrames::Append(third, "third record");
    struct Case {
        const char* name;
        std::string tail;
    };
    std::string flipped = third;
    // Changes one bit of the last byte, so the length still fits and only the checksum can tell
    // that the record is broken.
    flipped.back() ^= 0x20;
    // A frame is an 8-byte header, four bytes of length and four of checksum, followed by the
    // record. Five bytes therefore end inside the header, and taking two off the end leaves a full
    // header with too short a record. The last case claims 0x7FFFFFFF bytes, low byte first, with
    // a single byte behind the header, so the reader must compare the length with what is there
    // before using it.
    const std::vector<Case> cases{
        {"nothing after", ""},
        {"a header cut short", third.substr(0, 5)},
        {"a record cut short", third.substr(0, third.size() - 2)},
        {"a record whose bytes changed", flipped},
        {"a length beyond any record", std::string("\xFF\xFF\xFF\x7F\0\0\0\0", 8) + "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t read = 0;
        // Kept in a variable because the records that Read returns are views into this string, not
        // copies.
        const std::string file = data + c.tail;
        const auto records = JournalFrames::Read(file, read);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0], "first");
        EXPECT_EQ(records[1], std::string_view("se\0cond", 7));
        EXPECT_EQ(read, whole);
    }
}

// Bytes damaged between whole frames cost only the frames they hit: the reader finds the next whole
// frame and says where the damage lies.
TEST(JournalFrames, DamageInTheMiddleCostsOnlyTheFramesItHits)
{
    std::vector<std::string> frames;
    std::string data;
    for (const char* record : {"first", "second record", "third", "fourth record", "fifth"}) {
        std::string frame;
        JournalFrames::Append(frame, record);
        frames.push_back(frame);
        data += frame;
    }
    // With "first" as a 5-byte record after 8 bytes of header, the second frame begins at offset
    // 13.
    const std::size_t second = frames[0].size();
    struct Case {
        const char* name;
        std::size_t at;
        std::string bytes;
        std::vector<std::string> read;
        std::size_t damagedBytes;
    };
    // The first case turns the second frame's length into at least 0x7F7F, far beyond the data, so
    // the length cannot be used to skip to the next frame and the reader has to search for it. The
    // last one starts at offset 22, inside the second record, and zeroes 23 bytes up to offset 44.
    // The third frame lies at 34 to 46, so both are lost, 21 + 13 = 34 bytes, and reading goes on
    // with the fourth at 47.
    const std::vector<Case> cases{
        {"a length", second, "\x7F\x7F", {"first", "third", "fourth record", "fifth"}, frames[1].size()},
        {"a checksum", second + 5, "\x01", {"first", "third", "fourth record", "fifth"}, frames[1].size()},
        {"two frames' worth", second + 9, std::string(frames[1].size() + 2, '\0'),
         {"first", "fourth record", "fifth"}, frames[1].size() + frames[2].size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = data;
        damaged.replace(c.at, c.bytes.size(), c.bytes);
        std::size_t whole = 0;
        std::vector<JournalFrames::TDamage> damage;
        const auto records = JournalFrames::Read(damaged, whole, &damage);
        EXPECT_EQ(std::vector<std::string>(records.begin(), records.end()), c.read);
        // Damage followed by whole frames does not shorten the readable part, unlike a torn end.
        EXPECT_EQ(whole, damaged.size());
        // Two neighbouring frames that were hit are reported as one stretch of damage, beginning
        // where the first of them began.
        ASSERT_EQ(damage.size(), 1u);
        EXPECT_EQ(damage[0].Offset, second);
        EXPECT_EQ(damage[0].Bytes, c.damagedBytes);
    }
}

TEST(RunRecords, EveryKindOfRecordReadsBackAsWritten)
{
    const std::vector<TRunRecord> records{
        TRunRecord::Started(Start(42), 1234),
        TRunRecord::Moved(42, Move(TMoveKind::Next, 61'500, {{"3", "0", "1"}, {"4", "2", "Мяу\n\0x"}}), 1300),
        TRunRecord::Moved(42, Move(TMoveKind::TimeOut, 600'000), 1400),
        TRunRecord::StoredRun(42),
        TRunRecord::Heartbeat(99),
        TRunRecord::OwnedBy("/srv/zelmora/data/tsdat.db"),
    };
    for (const TRunRecord& record : records) {
        const std::optional<TRunRecord> read = TRunRecord::Decode(record.Encode());
        ASSERT_TRUE(read);
        // Comparing the encodings covers what is written; the fields compared below would also
        // show one that Encode leaves out.
        EXPECT_EQ(read->Encode(), record.Encode());
        EXPECT_EQ(read->Start, record.Start);
        EXPECT_EQ(read->Move, record.Move);
        EXPECT_EQ(read->Database, record.Database);
    }
    // Decode must use up the record exactly: one byte too few or one too many gives no record, not
    // a partly filled one.
    std::string cut = records[1].Encode();
    cut.pop_back();
    EXPECT_FALSE(TRunRecord::Decode(cut));
    EXPECT_FALSE(TRunRecord::Decode(records[1].Encode() + "x"));
}

// The time a run had used when the server died: up to the last heartbeat after its last record,
// and nothing for a heartbeat before it (it may come from an earlier server, whose clock means
// nothing now).
TEST(RunHistory, ARunIsChargedUpToTheServersLastSignOfLife)
{
    const std::vector<TRunRecord> records{
        TRunRecord::Heartbeat(900'000),  // an earlier server's
        TRunRecord::Started(Start(1), 1000),
        TRunRecord::Started(Start(2), 2000),
        TRunRecord::Moved(1, Move(TMoveKind::Next, 3000, {{"0", "1", "1"}}), 4000),
        TRunRecord::Started(Start(3), 4500),
        TRunRecord::Moved(2, Move(TMoveKind::Answers, 500), 5000),
        TRunRecord::Heartbeat(9000),
        TRunRecord::StoredRun(3),
        TRunRecord::Started(Start(4), 9500),
    };
    const std::vector<TRunHistory> runs = UnstoredRuns(records).Runs;
    // Run 3 was stored and is gone, so runs 1, 2 and 4 are left, in the order in which they
    // started.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].Start.RunId, 1u);
    // The last move, at clock 4000, says 3000 ms used, and the heartbeat at 9000 adds 5000, which
    // makes 8000. The heartbeat of 900000 stands before the start and adds nothing, although its
    // value is the largest.
    EXPECT_EQ(runs[0].UsedMillis, 3000 + (9000 - 4000));
    ASSERT_EQ(runs[0].Moves.size(), 1u);
    EXPECT_EQ(runs[0].Moves[0].Answers[0].AnswerId, "1");
    EXPECT_EQ(runs[1].Start.RunId, 2u);
    // Here the last record is at clock 5000 with 500 ms used, so the same heartbeat adds 4000 and
    // the sum is 4500.
    EXPECT_EQ(runs[1].UsedMillis, 500 + (9000 - 5000));
    EXPECT_EQ(runs[2].Start.RunId, 4u);
    EXPECT_EQ(runs[2].UsedMillis, 0) << "no sign of life after its start";
}

// Moves are numbered: a move lost in a damaged part shows as a gap, and the run is taken up to the
// move before it, charged the time its last record says. A run a server could not take up is
// charged no time of that server.
TEST(RunHistory, ARunThatLostAMoveStopsBeforeTheGap)
{
    // Numbers the moves by hand, so that a case can leave one out just as a damaged stretch of the
    // journal would.
    const auto moved = [](TMoveKind kind, std::int64_t number, std::int64_t used, std::int64_t clock) {
        TRunMove move = Move(kind, used);
        move.Number = number;
        return TRunRecord::Moved(1, move, clock);
    };
    struct Case {
        const char* name;
        std::vector<TRunRecord> records;
        std::size_t moves;
        bool lost;
        bool ended;
        std::int64_t used;
    };
    // In "a move lost" the numbers run 1, 3, 4: the history keeps move 1 only, yet takes the 400
    // ms of the last record, since that time did pass for the examinee. When a stop follows the
    // gap, the run counts as ended though the stop is not among its moves. A Kept record brings
    // the used time forward to 1500 but is no move of the examinee, and the heartbeat at 90000
    // after it is not charged.
    const std::vector<Case> cases{
        {"whole",
         {TRunRecord::Started(Start(1), 0), moved(TMoveKind::Next, 1, 100, 100), moved(TMoveKind::Next, 2, 200, 200),
          TRunRecord::Heartbeat(900)},
         2, false, false, 200 + 700},
        {"a move lost",
         {TRunRecord::Started(Start(1), 0), moved(TMoveKind::Next, 1, 100, 100), moved(TMoveKind::Next, 3, 300, 300),
          moved(TMoveKind::Answers, 4, 400, 400)},
         1, true, false, 400},
        {"the first move lost", {TRunRecord::Started(Start(1), 0), moved(TMoveKind::Next, 2, 200, 200)}, 0, true, false,
         200},
        {"ended after the loss",
         {TRunRecord::Started(Start(1), 0), moved(TMoveKind::Next, 1, 100, 100), moved(TMoveKind::UserStop, 3, 300, 300)},
         1, true, true, 300},
        {"kept by a server that could not take it up",
         {TRunRecord::Started(Start(1), 0), moved(TMoveKind::Next, 1, 100, 100),
          moved(TMoveKind::Kept, 2, 1500, 20), TRunRecord::Heartbeat(90'000)},
         1, false, false, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLeftRuns left = UnstoredRuns(c.records);
        ASSERT_EQ(left.Runs.size(), 1u);
        EXPECT_EQ(left.Runs[0].Moves.size(), c.moves);
        EXPECT_EQ(left.Runs[0].Lost, c.lost);
        EXPECT_EQ(left.Runs[0].EndedAfterLoss, c.ended);
        EXPECT_EQ(left.Runs[0].UsedMillis, c.used);
    }
    // A move whose run has no start record cannot be replayed, so it makes no history; the run's
    // number is reported instead.
    const TLeftRuns orphan = UnstoredRuns({moved(TMoveKind::Next, 3, 300, 300)});
    EXPECT_TRUE(orphan.Runs.empty());
    EXPECT_EQ(orphan.WithoutStart, std::vector<std::uint64_t>{1});
}

class RunJournalTest : public ::testing::Test {
protected:
    // Builds the journal but does not open it for writing, so a test can first take the runs left
    // by the server before. The short heartbeat makes the writer's regular work come round
    // quickly.
    std::unique_ptr<TRunJournal> Open(const fs::path& folder)
    {
        TJournalTiming timing;
        timing.heartbeat = std::chrono::milliseconds(10);
        return std::make_unique<TRunJournal>(folder, "tsdat.db", log_, [this] { return clock_.load(); }, timing);
    }
    fs::path Folder() const { return root_.Path() / "journal"; }

    testing::TempFolder root_;
    std::ostringstream logText_;
    TServerLog log_{logText_};
    std::atomic<std::int64_t> clock_{1000};
};

// What a server left (killed: nothing more written) is read back by the next one, tickets are
// durable once written, stored runs go, and the copies of the test files follow the runs.
TEST_F(RunJournalTest, TheNextServerFindsTheRunsNotStoredWithTheirTestFiles)
{
    {
        auto journal = Open(Folder());
        EXPECT_TRUE(journal->TakeLeftRuns().empty());
        journal->Open();
        TRunStart first = Start(1);
        TRunStart second = Start(2);
        // The same path with another stamp stands for a file edited between the two starts. Run 1
        // must go on with the text it began with, so the versions may not share a copy.
        second.TestStamp = "121:6";
        // Started also enters the name of the copy in the start passed to it, which is why first
        // and second are variables here.
        const auto started = journal->Started(first, "/storage/capitals/Content.xml", [] { return "<test>1</test>"; });
        journal->Started(second, "/storage/capitals/Content.xml", [] { return "<test>2</test>"; });
        EXPECT_NE(first.TestCopy, second.TestCopy) << "another version of the file, another copy";
        const auto moved = journal->Moved(1, Move(TMoveKind::Next, 2500, {{"0", "1", "1"}}));
        EXPECT_GT(moved, started);
        // Only the later ticket is waited for. Tickets become durable in order, so the start
        // before it must be durable as well.
        EXPECT_TRUE(journal->WaitDurable(moved, std::chrono::seconds(10)));
        EXPECT_TRUE(journal->IsDurable(started));
        journal->Stored(2);
        // Polled, because the stored run leaves the journal on the writer's thread some time after
        // Stored() returns.
        EXPECT_TRUE(testing::Eventually([&] { return journal->KeptRuns() == 1; }));
        // Killed here: the next server reads a copy of what is on disk now.
        fs::copy(Folder(), root_.Path() / "killed", fs::copy_options::recursive);
        journal->Stop();
        EXPECT_THAT(logText_.str(), HasSubstr("остаются незавершенные прохождения: 1."));
    }
    // The folder copied from the running journal and the one stopped in order must give the next
    // server the same run.
    for (const char* folder : {"killed", "journal"}) {
        SCOPED_TRACE(folder);
        auto next = Open(root_.Path() / folder);
        const std::vector<TRunHistory> runs = next->TakeLeftRuns();
        ASSERT_EQ(runs.size(), 1u);
        TRunStart expected = Start(1);
        // The journal chooses the name of the copy, so it is taken from the result; the other
        // fields must equal those that were recorded.
        expected.TestCopy = runs[0].Start.TestCopy;
        EXPECT_EQ(runs[0].Start, expected);
        ASSERT_EQ(runs[0].Moves.size(), 1u);
        EXPECT_EQ(runs[0].Moves[0], Move(TMoveKind::Next, 2500, {{"0", "1", "1"}}));
        EXPECT_EQ(FileText(next->TestCopy(runs[0].Start.TestCopy)), "<test>1</test>");
    }
}

// In a folder shared with the server's group (an installed program folder), the journal and the
// copies of the test files are the group's too, whatever the umask of whoever started the server:
// the service account must take up the runs of a server an administrator started by hand.
TEST_F(RunJournalTest, InASharedFolderEveryFileItWritesIsTheGroups)
{
    fs::permissions(root_.Path(), fs::perms::owner_all | fs::perms::group_all | fs::perms::set_gid);
    // This umask would take the group's write permission from newly created files, so the test
    // passes only if the journal sets the permissions itself. The mask belongs to the whole
    // process, hence the old one is put back afterwards.
    const mode_t umask = ::umask(022);
    {
        auto journal = Open(Folder());
        journal->TakeLeftRuns();
        journal->Open();
        TRunStart start = Start(1);
        const auto ticket = journal->Started(start, "/storage/capitals/Content.xml", [] { return "<test/>"; });
        ASSERT_TRUE(journal->WaitDurable(ticket, std::chrono::seconds(10)));
        journal->Stop();
    }
    ::umask(umask);
    // That is mode 0660: read and write for owner and group, nothing for others. The comparison is
    // exact, so a file open to others fails as well.
    const auto group = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Folder())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        EXPECT_EQ(entry.status().permissions(), group) << entry.path();
    }
    EXPECT_EQ(files, 2) << "the journal and one copy of the test file";
}

// A page turn waiting for its record is woken by the writer once the record is synced, never
// before, and at once when it is synced already.
TEST_F(RunJournalTest, WhoWaitsForATicketIsWokenOnceItIsWrittenAndNotBefore)
{
    // Left unopened for now: records and waiters are accepted, but no ticket can become durable
    // yet, which gives the test a moment to see that nobody is woken early.
    auto journal = Open(Folder());
    TRunStart start = Start(3);
    const auto started = journal->Started(start, "/t/Content.xml", [] { return "<test/>"; });
    const auto moved = journal->Moved(3, Move(TMoveKind::Next, 100));
    std::atomic<int> startWoken{0};
    std::atomic<int> moveWoken{0};
    std::atomic<bool> wokenElsewhere{true};
    const auto test = std::this_thread::get_id();
    journal->WhenDurable(started, [&] {
        // Once a call comes on the test's own thread the flag stays false. It is set before the
        // counter goes up, so whoever sees the count also sees the right flag.
        wokenElsewhere = wokenElsewhere && std::this_thread::get_id() != test;
        ++startWoken;
    });
    journal->WhenDurable(moved, [&] { ++moveWoken; });
    // Nothing is written before the journal opens.
    EXPECT_EQ(startWoken + moveWoken, 0);

    journal->Open();
    ASSERT_TRUE(testing::Eventually([&] { return startWoken == 1 && moveWoken == 1; }));
    EXPECT_TRUE(journal->IsDurable(moved));
    EXPECT_TRUE(wokenElsewhere) << "woken by the journal's writer";
    // This ticket is durable already, so the call comes before WhenDurable returns and the count
    // can be checked without polling.
    journal->WhenDurable(started, [&] { ++startWoken; });
    EXPECT_EQ(startWoken, 2);
    // Stopping must not call waiters that were woken before, so both counters keep their values.
    journal->Stop();
    EXPECT_EQ(startWoken, 2);
    EXPECT_EQ(moveWoken, 1);
}

TEST_F(RunJournalTest, ATornLastRecordIsCutOffAndLogged)
{
    {
        auto journal = Open(Folder());
        journal->Open();
        TRunStart start = Start(5);
        EXPECT_TRUE(journal->WaitDurable(journal->Started(start, "/t/Content.xml", [] { return "<test/>"; }),
                                         std::chrono::seconds(10)));
        journal->Stop();
    }
    const fs::path file = Folder() / TRunJournal::kFileName;
    const auto whole = fs::file_size(file);
    // Appends seven bytes, less than a frame's header: a length of 0x30, or 48, and three bytes
    // more. This is what a server killed in the middle of a write can leave behind.
    std::ofstream(file, std::ios::binary | std::ios::app) << std::string("\x30\0\0\0abc", 7);
    auto next = Open(Folder());
    EXPECT_EQ(next->TakeLeftRuns().size(), 1u);
    // The file is back at its earlier size although the new journal was not opened for writing:
    // the torn end goes when the file is read. Records appended later thus follow a whole frame.
    EXPECT_EQ(fs::file_size(file), whole);
    EXPECT_THAT(logText_.str(), HasSubstr("кончается недописанной записью (байтов: 7): она отрезана"));
}

// The next server begins by rewriting the file without the stored runs: what is left reads the
// same, and the copies of test files that no run needs go.
TEST_F(RunJournalTest, RewritingDropsTheStoredRunsAndKeepsTheOthersWhole)
{
    const fs::path file = Folder() / TRunJournal::kFileName;
    {
        auto journal = Open(Folder());
        journal->Open();
        // The long answer gives the file its bulk: 398 stored runs of over 500 bytes each come to
        // more than 199000 bytes, while the one run that is kept needs under 1000.
        const std::string answer(500, 'a');
        TRunStart keptStart = Start(1);
        journal->Started(keptStart, "/t/kept.xml", [] { return "<kept/>"; });
        for (std::uint64_t id = 2; id < 400; ++id) {
            TRunStart start = Start(id);
            journal->Started(start, "/t/gone.xml", [] { return "<gone/>"; });
            journal->Moved(id, Move(TMoveKind::Next, 10, {{"0", "0", answer}}));
            journal->Stored(id);
        }
        // The kept run has its start before all the stored runs and its move after them, so the
        // rewriting must carry over records from both ends of the file.
        journal->Moved(1, Move(TMoveKind::Skip, 20));
        journal->Stop();
    }
    {
        auto next = Open(Folder());
        EXPECT_EQ(next->TakeLeftRuns().size(), 1u);
        next->Open();
        // Polled, as the file is rewritten on the writer's thread after Open() has returned. The
        // limit leaves room for the kept run and a few small records, but not for even two of the
        // long answers.
        EXPECT_TRUE(testing::Eventually([&] { return fs::file_size(file) < 1'000; })) << fs::file_size(file);
        next->Stop();
    }
    std::size_t copies = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Folder() / "tests"))
        ++copies;
    // Only the copy for run 1 may stay; its text is compared below, so keeping the wrong one would
    // be noticed.
    EXPECT_EQ(copies, 1u);

    // A third server reads the file as rewritten, which shows that the rewriting left a journal
    // that can be taken up again.
    auto last = Open(Folder());
    const auto runs = last->TakeLeftRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Start.RunId, 1u);
    ASSERT_EQ(runs[0].Moves.size(), 1u);
    EXPECT_EQ(runs[0].Moves[0].Kind, TMoveKind::Skip);
    EXPECT_EQ(FileText(last->TestCopy(runs[0].Start.TestCopy)), "<kept/>");
}

// What the journal tells the administrator opens in Russian, naming the journal's file, and keeps
// its facts (offsets, counts, the file set aside); a system's detail may follow on a line of its own.
TEST_F(RunJournalTest, WhatTheLogSaysOfTheJournalIsRussianAndNamesItsFacts)
{
    struct Case {
        const char* name;
        // Brings the journal in the folder to the event; returns the facts the log must hold.
        std::function<std::vector<std::string>(const fs::path& folder)> happen;
    };
    // Leaves an open journal holding run 1 with its start and two moves, all durable, as the
    // common beginning of the cases. A case that needs the file at rest stops it first.
    const auto oneRun = [&](const fs::path& folder) {
        auto journal = Open(folder);
        journal->Open();
        TRunStart start = Start(1);
        journal->Started(start, "/t/Content.xml", [] { return "<test/>"; });
        EXPECT_TRUE(journal->WaitDurable(journal->Moved(1, Move(TMoveKind::Next, 10)), std::chrono::seconds(10)));
        // Written after the first rewriting of the file, which follows the first write.
        EXPECT_TRUE(journal->WaitDurable(journal->Moved(1, Move(TMoveKind::Answers, 15)), std::chrono::seconds(10)));
        return journal;
    };
    const auto file = [](const fs::path& folder) { return (folder / TRunJournal::kFileName).string(); };
    const std::vector<Case> cases{
        {"runs kept at the stop",
         [&](const fs::path& folder) {
             oneRun(folder)->Stop();
             return std::vector<std::string>{"В журнале прохождений «" + file(folder) +
                                             "» остаются незавершенные прохождения: 1."};
         }},
        {"another database's journal",
         [&](const fs::path& folder) {
             oneRun(folder)->Stop();
             // The same folder opened for another database name. Its runs belong to a different
             // set of users and tests, so none may be taken up, and the file is set aside under a
             // new name and not overwritten.
             TRunJournal other(folder, "other.db", log_, [] { return 0; });
             EXPECT_TRUE(other.TakeLeftRuns().empty());
             return std::vector<std::string>{"Журнал прохождений «" + file(folder) + "» отложен в файл «" +
                                                 file(folder) + ".other-",
                                             "он ведется для базы данных «tsdat.db», а не для «other.db»"};
         }},
        {"a start damaged in the middle",
         [&](const fs::path& folder) {
             oneRun(folder)->Stop();
             std::string data = FileText(file(folder));
             std::size_t whole = 0;
             std::size_t at = 0;
             for (const std::string_view frame : JournalFrames::Read(data, whole)) {
                 const std::optional<TRunRecord> record = TRunRecord::Decode(frame);
                 // The frame is a view into data, so the difference of the pointers is the
                 // record's offset, and the 8 bytes of header before it lead to the start of the
                 // frame.
                 if (record && record->RecordType == TRunRecord::Type::Start)
                     at = static_cast<std::size_t>(frame.data() - data.data()) - 8;
             }
             // Zero would mean that no start was found or that it came first in the file; the case
             // needs whole frames before the damage.
             EXPECT_GT(at, 0u);
             // Offset 12 is the fifth byte of the record, past the header. The length stays right
             // and the checksum no longer fits, so this one frame is lost and the moves after it
             // remain without their start.
             data[at + 12] ^= 0x5A;
             std::ofstream(file(folder), std::ios::binary | std::ios::trunc) << data;
             // Building the journal is enough: it reads the file and logs the damage without being
             // opened, and the object can go at once.
             Open(folder);
             return std::vector<std::string>{"Журнал прохождений «" + file(folder) + "» поврежден: с байта " +
                                                 std::to_string(at) + " (байтов: ",
                                             "сохранен как «" + file(folder) + ".damaged-",
                                             "потеряно начало прохождения № 1:"};
         }},
        {"removed while the server runs",
         [&](const fs::path& folder) {
             auto journal = oneRun(folder);
             // On Linux the writer can go on writing to a removed file through its open
             // descriptor, so nothing fails by itself; the journal has to notice that the name is
             // gone and write the file anew.
             fs::remove(file(folder));
             EXPECT_TRUE(journal->WaitDurable(journal->Moved(1, Move(TMoveKind::Next, 20)), std::chrono::seconds(10)));
             EXPECT_TRUE(testing::Eventually([&] { return fs::exists(file(folder)); }));
             journal->Stop();
             return std::vector<std::string>{"Журнал прохождений «" + file(folder) +
                                             "» удален во время работы сервера: он записан заново (незавершенных "
                                             "прохождений: 1)"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that a fact logged by an earlier one cannot satisfy a later
        // one.
        logText_.str("");
        // The case's name serves as its folder, which keeps every journal and the files set aside
        // from it apart from the others.
        const std::vector<std::string> facts = c.happen(root_.Path() / c.name);
        const std::string log = logText_.str();
        for (const std::string& fact : facts)
            EXPECT_THAT(log, HasSubstr(fact));
        std::istringstream lines(log);
        bool detail = false;
        for (std::string line; std::getline(lines, line);) {
            // A line without the log's prefix is taken as the detail of the line above it. A
            // second one in a row fails, and the next prefixed line allows a detail again.
            if (!line.starts_with("relaybrook: ")) {
                EXPECT_FALSE(detail) << "one detail line at most after a line of the log: " << line;
                detail = true;
                continue;
            }
            detail = false;
            // Cyrillic capitals are 0xD0 0x90 .. 0xD0 0xAF in UTF-8.
            const std::string text = line.substr(std::string("relaybrook: ").size());
            EXPECT_TRUE(text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xD0 &&
                        static_cast<unsigned char>(text[1]) >= 0x90 && static_cast<unsigned char>(text[1]) <= 0xAF)
                << "opens with a Russian sentence: " << line;
        }
    }
}

}  // namespace
}  // namespace zelmora::journal
