#pragma once

#include "model/TestDoc.h"
#include "platform/Clock.h"
#include "platform/XmlDocument.h"
#include "profiles/ViewProfile.h"
#include "database/DataRecords.h"
#include "server/ResultRecorder.h"
#include "server/SelfRegistration.h"
#include "server/ServerModules.h"
#include "server/TestFileCache.h"
#include "server/UserNames.h"

#include <chrono>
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
// Time spent is measured on the monotonic clock, not counted in ticks, so a server that stalls
// gives nobody extra time. When a limited run's time is up, a post that arrives within the
// answer grace still counts (the page sends its answers as its countdown reaches zero, and they
// take a moment to arrive); the run then ends as out of time, and without such a post it ends once
// the grace is over.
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
    void ApplyInput(const TPostedFields& fields);
    // Brings the run's clock up to date; a run out of time beyond the grace ends and is recorded.
    // An ended run that is stored keeps only its end page from then on.
    void Tick();
    // Ends a running run as stopped by the user and records it; nothing when no run goes.
    void StopByUser();
    // Builds the current page again without changing anything.
    void Resume();

    // The HTML of the current test page. Raises when no test has been started.
    std::string GetHtml();
    // The current test page taken now, to be assembled and rendered later: the job owns a copy of
    // the page's text, its user's names and its test, shares the run's view profile, and touches
    // nothing of this object, so it may run after the line's lock is released. Call it once.
    // Raises when no test has been started. The page carries the session's token (none: empty).
    std::function<std::string()> PageRenderer(std::string token = {});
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

    int UserId() const { return userId_; }
    int TestId() const { return testId_; }
    const std::string& TestFolder() const { return testFolder_; }
    const std::string& TestName() const { return testName_; }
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

    // Time spent since the start, on the monotonic clock.
    std::chrono::steady_clock::duration Elapsed() const;
    // Sets the document's pass and left time from the monotonic clock, up to the limit.
    void SyncClock();
    bool OutOfTime() const;
    bool BeyondGrace() const;
    void EndOutOfTime();

    int userId_;
    int testId_ = 0;
    TServerModules modules_;
    std::unique_ptr<TTestDoc> doc_;
    std::string testFolder_;
    std::string testName_;
    TimePoint begDate_{};
    SteadyPoint startedAt_{};
    std::string pageLines_;
    std::string reportLines_;
    std::shared_ptr<const TSharedViewProfile> viewProfile_;
    std::string answerCode_;
    // Read when the run starts: an edit of the names shows from the next run on.
    std::optional<TUserNames> userNames_;
    std::shared_ptr<const TRecordState> record_;
};

}  // namespace zelmora
