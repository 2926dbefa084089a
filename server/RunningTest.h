#pragma once

#include "model/TestDoc.h"
#include "platform/Clock.h"
#include "platform/XmlDocument.h"
#include "profiles/ViewProfile.h"
#include "database/DataRecords.h"
#include "server/ResultRecorder.h"
#include "server/SelfRegistration.h"
#include "server/StorageStamps.h"
#include "server/ServerModules.h"
#include "server/TestFileCache.h"
#include "server/UserNames.h"
#include "server/journal/RunHistory.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

// One logged-in user's test session: starts a test from the test storage, turns the posted answer
// form into answers and page moves, keeps the run's clock, renders the test page, and hands every
// run that ends to the recorder exactly once.
//
// Time spent is measured on the run clock, not counted in ticks: a server that is busy gives
// nobody extra time, and one that does not run at all (stopped, frozen) charges nobody for it. A
// post counts as of when it arrived, not when it was handled. When a limited run's time is up, a
// post that arrives within the answer grace still counts (the page sends its answers as its
// countdown reaches zero, and they take a moment to arrive); the run then ends as out of time,
// and without such a post it ends once the grace is over.
//
// With a run journal, the start and every move of a run are journaled as they happen, so that a
// server started again takes the run up exactly where it was (Restore).
//
// Not thread-safe: the server uses each object under the lock of its user's line; only the job
// that PageRenderer returns runs outside it.
class TRunningTest {
public:
    TRunningTest(int userId, const TServerModules& modules);
    TRunningTest(const TRunningTest&) = delete;
    TRunningTest& operator=(const TRunningTest&) = delete;

    // Starts the test for the user. A run that still goes is stopped and recorded first. Raises
    // Error "Test not Found" for a test that is not his or whose folder is missing,
    // EServerException "104" when his runs are used up, and the test file reader's errors; the
    // document is then empty and does not run. A missing or unreadable mark or view profile only
    // leaves the run without a mark, or with the view profile's defaults.
    void Start(int testId);
    bool IsRunning() const { return doc_->Running; }

    // The answer form: "ANSW/<code>/<question>" with the answer id as value (one choice),
    // "ANSW/<code>/<question>/<answer>" with the given value, and "CMD/NEXT" or "CMD/SKIP" (the
    // last one counts); names in any letter case. Answers carrying another run's code are ignored.
    // A question part that is no integer raises EConvertError after the fields before it.
    // `arrivedAt`, a reading of the monotonic clock, is when the post arrived; without it, now.
    // Answers that would make the page's waiting answers more than kMostWaitingAnswers or
    // kMostWaitingBytes, or one longer than kLongestAnswer, raise EServerException before anything
    // changes.
    void ApplyInput(const TPostedFields& fields, std::optional<SteadyPoint> arrivedAt = std::nullopt);
    // Brings the run's clock up to date; a run out of time beyond the grace ends and is recorded.
    // An ended run that is stored keeps only its end page from then on.
    void Tick();
    // Ends a running run as stopped by the user and records it; nothing when no run goes.
    void StopByUser();
    // Builds the current page again without changing anything.
    void Resume();

    // How a run that the last server left in the journal came back.
    enum class TRestored {
        // Going on where it was, with the time it had left.
        Going,
        // It ended on the way back (out of time, its test changed or gone, or it had ended before
        // and was not stored): it is being recorded.
        Ended,
        // It had ended and was stored before: nothing more to do.
        StoredBefore,
    };
    // Takes up the run: its test from the journal's copy, its draws, every move it made, and the
    // time it had used. Raises when the copy cannot be read; the object is then as new. The test
    // file in the storage is looked up in `stamps` (when given: runs taken up together share it).
    TRestored Restore(const journal::TRunHistory& run, TStorageStamps* stamps = nullptr);
    // Whether every change of the run made so far is on disk (always, without a journal): a page
    // turn is answered only then. It touches nothing of this object, so it may be used after the
    // line's lock is released.
    class TChangesDurable {
    public:
        TChangesDurable(journal::TRunJournal* journal, std::uint64_t ticket) : journal_(journal), ticket_(ticket) {}
        bool Done() const;
        // Calls `wakeUp` once they are on disk, from the journal's thread, or at once when they are.
        void WhenDone(TWatermark::TWakeUp wakeUp) const;
        // Why the journal cannot write them now (an errno value); 0 while it writes.
        int Trouble() const;

    private:
        journal::TRunJournal* journal_;
        std::uint64_t ticket_;
    };
    TChangesDurable ChangesDurable() const;

    // The HTML of the current test page. Raises when no test has been started.
    std::string GetHtml();
    // The current test page taken now, to be assembled and rendered later: the job owns a copy of
    // the page's text, its user's names and its test, shares the run's view profile, and touches
    // nothing of this object, so it may run after the line's lock is released. Call it once.
    // Raises when no test has been started. The page carries the session's token (none: empty).
    std::function<std::string()> PageRenderer(std::string token = {});
    // The page that tells the examinee his last answers are not on disk yet, and why (`trouble`,
    // an errno value); taken and used as PageRenderer's job is.
    std::function<std::string(int trouble)> WaitingPageRenderer(std::string token = {});
    // The page document of the current test page, before rendering.
    xml::DocPtr BuildPageXml();

    // Hands the ended run (its Reports values and report XML) to the recorder.
    void RecordResult();
    // The report XML of the run: UTF-8 with its declaration, lines ended by CR LF.
    void BuildReportXml();
    void NewAnswerCode();

    // Runs of the test the user has left, counting those still being recorded; -1: unlimited.
    int RunsLeft(int testId, const TTestInfo& info) const;
    // The last ended run's record; null before a run has ended.
    const std::shared_ptr<const TRecordState>& LastRecord() const { return record_; }

    // How long after the time limit a post still counts.
    static constexpr std::chrono::seconds kAnswerGrace{5};
    // What the answers waiting for a page move may come to, and how long one answer may be: a
    // page's answers are far fewer and shorter, and a post that would go beyond changes nothing.
    static constexpr std::size_t kMostWaitingAnswers = 4096;
    static constexpr std::size_t kMostWaitingBytes = 256 * 1024;
    static constexpr std::size_t kLongestAnswer = 64 * 1024;
    // What the examinee is told of such a post.
    static constexpr const char* kAnswersTooLarge =
        "Ответов слишком много или они слишком длинные: сервер их не принял. Вернитесь к тесту и "
        "отправьте ответы ещё раз.";

    int UserId() const { return userId_; }
    int TestId() const { return testId_; }
    const std::string& TestFolder() const { return testFolder_; }
    const std::string& TestName() const { return testName_; }
    // How the server's log names the run (RunTitle.h).
    std::string LogTitle() const;
    TimePoint BegDate() const { return begDate_; }
    const std::string& AnswerCode() const { return answerCode_; }
    const std::string& PageLines() const { return pageLines_; }
    const std::string& ReportLines() const { return reportLines_; }
    // The view profile's style parameters; none before a start.
    const TXslParams& XslParams() const;
    // Shared with every run that started with the same unchanged profile file.
    const TViewProfile* ViewProfile() const { return viewProfile_ ? &viewProfile_->Profile : nullptr; }
    TTestDoc& Doc() { return *doc_; }
    const TTestDoc& Doc() const { return *doc_; }

private:
    // What the test page is made of, taken from the run under the lock: plain values, so that
    // the lock is held for one copy of the page's text only.
    struct TPageParts {
        // The page's lines as one XML text.
        std::string text;
        std::string answerCode;
        std::optional<TUserNames> user;
        std::string testName;
        int testId = 0;
        // Of an ended run: whether its result is stored.
        std::optional<bool> resultSaved;
        // The page that waits for the run's answers to reach the disk instead of the run's page,
        // and why they do not.
        std::optional<std::string> saveTrouble;
    };
    TPageParts PageParts();
    // Parses the page's text, marks its inputs with the answer code and puts it in a page
    // document after the user and test elements.
    static xml::DocPtr AssemblePage(const TPageParts& parts);

    // Drops the document and report of an ended run once the recorder has stored it; the end
    // page stays as it is. Called whenever the run is looked at, so that it does not wait for a tick.
    void ReleaseStoredRun();
    // Runs an operation of the document and records the run when the operation ended it.
    template <typename Operation>
    void RecordIfEnded(Operation operation);
    // The test's folder in the test storage; "Тест не найден" when it is not there.
    std::filesystem::path FindTestFolder() const;

    // The run clock now, and at a reading of the monotonic clock.
    SteadyPoint RunNow() const;
    SteadyPoint RunClockAt(SteadyPoint reading) const;
    // Time used by the run at `at`, a reading of the run clock.
    std::chrono::steady_clock::duration Elapsed(SteadyPoint at) const;
    // Sets the document's pass and left time as of `at`, up to the limit.
    void SyncClock(SteadyPoint at);
    bool OutOfTime(SteadyPoint at) const;
    bool BeyondGrace(SteadyPoint at) const;
    void EndOutOfTime(SteadyPoint at);

    // The values of the run's Reports row.
    TResultInfo ResultInfo() const;
    // Journals a move of the run made at `at`; nothing without a journal or a journaled run.
    void Journal(journal::TMoveKind kind, std::vector<journal::TPostedAnswer> answers, SteadyPoint at);
    void JournalStart(const TTestInfo& info, const std::filesystem::path& file, const TTestFileCache::TLoaded& loaded,
                      std::uint64_t seed);
    // Makes one move of the journal again, as the run made it.
    void Replay(const journal::TRunMove& move);
    // A run that lost moves in a damaged journal goes on under a new id, journaled afresh with the
    // moves it was taken up with, so that the loss does not show again at the next start.
    void JournalAgain(const journal::TRunHistory& run);
    // Posts the answer to the document and counts it against the page's bounds.
    void Post(std::string_view question, std::string answerId, std::string value);
    int userId_;
    int testId_ = 0;
    TServerModules modules_;
    std::unique_ptr<TTestDoc> doc_;
    std::string testFolder_;
    std::string testName_;
    TimePoint begDate_{};
    // A reading of the run clock, and the time the run had used by then (before the server was
    // started again, for a run taken up from the journal).
    SteadyPoint startedAt_{};
    std::chrono::steady_clock::duration usedBefore_{0};
    // The run's id in the journal; 0 when it is not journaled.
    std::uint64_t runId_ = 0;
    // The journal's ticket of the last change.
    std::uint64_t ticket_ = 0;
    // The number of the run's last journaled move.
    std::int64_t moveNumber_ = 0;
    // The bytes of the answers waiting for the next page move.
    std::size_t waitingBytes_ = 0;
    std::string pageLines_;
    std::string reportLines_;
    std::shared_ptr<const TSharedViewProfile> viewProfile_;
    std::string answerCode_;
    // Read when the run starts: an edit of the names shows from the next run on.
    std::optional<TUserNames> userNames_;
    // For the log: it names the run by the login as it was when the run began.
    std::string userLogin_;
    std::shared_ptr<const TRecordState> record_;
};

}  // namespace zelmora
