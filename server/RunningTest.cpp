/*
 * Carries one user's run of a test from its start to the handing over of its result, and makes the
 * same run again from the journal after a restart. Start and Restore both fill doc_ from a test
 * file and a seed, which is what lets replayed moves give the same run. While it goes on, page
 * moves and stops are journaled first and then carried out inside RecordIfEnded, which builds the
 * report and submits it at the moment the run ends. Pages are made in two steps: the run's data is
 * copied out first, and the transformation works on that copy later.
 */
#include "server/RunningTest.h"

#include "model/TestParserObj.h"
#include "platform/FileNames.h"
#include "platform/Utf8Text.h"
#include "server/CrLfText.h"
#include "server/DataManager.h"
#include "server/ProfileFiles.h"
#include "server/RandomDigits.h"
#include "server/ServerException.h"
#include "server/SessionTokens.h"
#include "server/SettingsManager.h"
#include "server/TestFileCache.h"
#include "server/RunClock.h"
#include "server/RunTitle.h"
#include "server/ServerLog.h"
#include "server/TransformProcessor.h"
#include "server/journal/RunJournal.h"
#include "database/XMLTools.h"

#include <cerrno>
#include <random>
#include <string_view>

namespace zelmora {

namespace fs = std::filesystem;

namespace {

constexpr const char* kServerFailure = "100";
constexpr const char* kTestNotFound = "Тест не найден";
constexpr const char* kRunsUsedUp = "104";
constexpr int kAnswerCodeLength = 5;
// Field names are put in upper case before they are compared, so these prefixes must be upper case
// too. An answer field reads ANSW/code/question or ANSW/code/question/answer.
constexpr std::string_view kAnswerField = "ANSW/";
constexpr std::string_view kCommandField = "CMD/";

enum class TPageMove { None, Next, Skip };

// The lines of a test-out page as one XML text.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// Goes through siblings by the loop and through children by recursion, so inputs at any depth get
// the code. ApplyInput passes over an answer whose field does not name the current code.
void MarkAnswerInputs(xmlNode* node, const std::string& code)
{
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (xml::Name(node) == "answ-input")
            xml::SetAttribute(node, "se-id", code);
        MarkAnswerInputs(node->children, code);
    }
}

// True when the nodes below `node` may be moved into the page as they are: the page is then the
// one ImportNode's copies make, which keep elements and text only, without namespaces, and whose
// neighbouring texts merge.
bool MovesAsCopied(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE) {
            // ImportNode's copies would make one text of these two, so moving them would give
            // another tree than copying does.
            if (child->next != nullptr && child->next->type == XML_TEXT_NODE)
                return false;
            continue;
        }
        if (child->type != XML_ELEMENT_NODE || child->ns != nullptr || child->nsDef != nullptr)
            return false;
        for (const xmlAttr* attribute = child->properties; attribute != nullptr; attribute = attribute->next) {
            // A value is either absent or one text node; a value in several pieces, such as one
            // with an entity reference, is left to the copying way.
            const xmlNode* value = attribute->children;
            if (attribute->ns != nullptr ||
                (value != nullptr && (value->type != XML_TEXT_NODE || value->next != nullptr)))
                return false;
        }
        if (!MovesAsCopied(child))
            return false;
    }
    return true;
}

// Two 32-bit draws fill the seed: the first is shifted into the upper half, the second covers the
// lower half.
std::uint64_t RandomSeed()
{
    std::random_device entropy;
    return (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
}

// Cuts off rather than rounds: 1999 microseconds give 1.
std::int64_t Millis(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// Restore turns this number back into begDate_, so both must keep to microseconds.
std::int64_t Micros(TimePoint at)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
}

// The document frees these fields with libxml2's own xmlFree, so a value has to be an xmlStrdup
// copy and never a literal. Null leaves the field empty.
void SetDocText(xmlChar*& field, const char* value)
{
    xmlFree(field);
    field = value != nullptr ? xmlStrdup(reinterpret_cast<const xmlChar*>(value)) : nullptr;
}

// Puts the run's draw engine to rest once a command is done with the run, however it ends.
class TDrawsAtRest {
public:
    explicit TDrawsAtRest(const std::unique_ptr<TTestDoc>& doc) : doc_(doc) {}
    TDrawsAtRest(const TDrawsAtRest&) = delete;
    TDrawsAtRest& operator=(const TDrawsAtRest&) = delete;
    ~TDrawsAtRest()
    {
        if (doc_)
            doc_->RestDraws();
    }

private:
    // A reference to the pointer, not to the document: Start and Restore replace doc_ while the
    // guard lives, and it is the document in place at the end that must be put to rest.
    const std::unique_ptr<TTestDoc>& doc_;
};

}  // namespace

// Begins with an empty document, so that the methods can read doc_ before any test is started
// without asking whether it is null.
TRunningTest::TRunningTest(int userId, const TServerModules& modules)
    : userId_(userId), modules_(modules), doc_(std::make_unique<TTestDoc>())
{
}

// Called for each new start; from then on, answers from pages with the former code are passed
// over.
void TRunningTest::NewAnswerCode()
{
    answerCode_ = RandomDigits(kAnswerCodeLength);
}

fs::path TRunningTest::FindTestFolder() const
{
    // The folder name comes from the database: only a plain name inside the test storage counts.
    const auto folder = FindInFolderNoCase(modules_.Settings.CacheFolder(), testFolder_);
    // With an error code is_directory does not throw, so a folder that cannot be read ends in the
    // same exception as one that is not there.
    std::error_code error;
    if (!folder || !fs::is_directory(*folder, error))
        throw EServerException(kServerFailure, kTestNotFound);
    return *folder;
}

// Ends a run still going, clears what belonged to it and sets up the new one. If setting up fails,
// the old run stays ended and the user is left with an empty document.
void TRunningTest::Start(int testId)
{
    const TDrawsAtRest rest(doc_);
    // Must come before the fields are cleared: the report and result of the old run are made from
    // testId_, testFolder_, begDate_ and doc_.
    StopByUser();
    NewAnswerCode();
    testId_ = testId;
    doc_ = std::make_unique<TTestDoc>();
    testFolder_.clear();
    testName_.clear();
    pageLines_.clear();
    viewProfile_.reset();
    userNames_.reset();
    userLogin_.clear();
    record_.reset();
    runId_ = 0;
    // Restore may have left time used before a restart here; kept, it would be charged to the new
    // run.
    usedBefore_ = {};
    waitingBytes_ = 0;
    try {
        const TTestInfo info = modules_.Data.GetTestInfo(testId, userId_);
        userNames_ = modules_.Data.GetUserNames(userId_);
        userLogin_ = modules_.Data.GetUserLogin(userId_).value_or("");
        testFolder_ = info.TESTFILE;
        const fs::path folder = FindTestFolder();
        // The old run was submitted above, so if it was of this same test and is not stored yet,
        // it is counted here as pending.
        if (RunsLeft(testId, info) == 0)
            throw EServerException(kRunsUsedUp);

        if (auto marks = ReadMarkProfile(modules_.Parser, modules_.Settings.MarkProfileFolder(), info.MARKPROF,
                                         modules_.Log))
            doc_->MarkProfiles.Add(std::move(marks));
        viewProfile_ =
            modules_.TestFiles.ViewProfile(modules_.Settings.ViewProfileFolder(), info.VIEWPROF, modules_.Log);

        const auto content = FindInFolderNoCase(folder, "Content.xml");
        const fs::path file = content ? *content : folder / "Content.xml";
        const TTestFileCache::TLoaded loaded = modules_.TestFiles.Load(file, *doc_);
        doc_->TimeLimit = info.TESTTIME;
        testName_ = info.TESTNAME;
        // Two clocks on purpose: the wall clock gives the date of the result, the run clock
        // measures the time used.
        begDate_ = Clock::Instance().Now();
        startedAt_ = RunNow();
        doc_->ShowRight = false;
        // The run's draws follow from its seed, so that the journal can make the same run again.
        const std::uint64_t seed = RandomSeed();
        // Restore seeds and starts in this same order with the same mode and level. The two must
        // stay alike, or the run made again would differ from this one.
        doc_->SeedDraws(seed);
        // The view profile numbers its modes as the document does: 0 step, 1 list, 2 stepmsg.
        doc_->StartTest(static_cast<int>(viewProfile_->Profile.RunMode), info.RLEVEL);
        // Comes last, so that a start that failed earlier leaves no run in the journal, and
        // because it writes the time limit, begin date and answer code set above.
        JournalStart(info, file, loaded, seed);
    } catch (...) {
        // Whatever failed, nothing of the test stays to be shown or answered.
        doc_ = std::make_unique<TTestDoc>();
        // Without a run id Journal writes nothing, so no move can be added to a run that did not
        // begin.
        runId_ = 0;
        throw;
    }
}

// The size is taken before the strings are moved away, and added only after PostAnswer has
// returned, so an answer refused by an exception is not counted.
void TRunningTest::Post(std::string_view question, std::string answerId, std::string value)
{
    const std::size_t bytes = question.size() + answerId.size() + value.size();
    doc_->PostAnswer(question, std::move(answerId), std::move(value));
    waitingBytes_ += bytes;
}

// Works in a fixed order: measure the form, post its answers, set the clock, then decide between
// time-out and page move. The time used is that of `arrivedAt` when given, so a post that had to
// wait is not charged for the waiting.
void TRunningTest::ApplyInput(const TPostedFields& fields, std::optional<SteadyPoint> arrivedAt)
{
    const TDrawsAtRest rest(doc_);
    TPageMove move = TPageMove::None;
    // The answers of the form are checked against the page's bounds before any is taken.
    std::size_t answers = 0;
    std::size_t bytes = 0;
    bool tooLong = false;
    for (const auto& [fieldName, value] : fields) {
        if (UpperText(fieldName.substr(0, kAnswerField.size())) == kAnswerField) {
            ++answers;
            // The whole field name is counted here, more than Post counts later: "ANSW/40718/3/B"
            // with value "x" is 15 bytes here and 3 there. The check therefore errs towards
            // refusing.
            bytes += fieldName.size() + value.size();
            tooLong = tooLong || value.size() > kLongestAnswer;
        }
    }
    // Reaching a bound exactly is still allowed. The exception leaves the answers that were
    // waiting before as they are.
    if (tooLong || doc_->AnswerBuf.Count() + answers > kMostWaitingAnswers ||
        waitingBytes_ + bytes > kMostWaitingBytes)
        throw EServerException(kServerFailure, kAnswersTooLarge);

    const SteadyPoint at = arrivedAt ? RunClockAt(*arrivedAt) : RunNow();
    std::vector<journal::TPostedAnswer> posted;
    try {
        for (const auto& [fieldName, value] : fields) {
            // Question and answer parts of the name become upper case with it; the value keeps its
            // letters.
            const std::string name = UpperText(fieldName);
            const std::string_view rest(name);
            if (rest.starts_with(kAnswerField)) {
                const std::string_view answer = rest.substr(kAnswerField.size());
                const std::size_t codeEnd = answer.find('/');
                // An answer from the page of another run (an old tab, a resent form) does not count.
                if (codeEnd == std::string_view::npos || answer.substr(0, codeEnd) != answerCode_)
                    continue;
                const std::string_view target = answer.substr(codeEnd + 1);
                const std::size_t split = target.find('/');
                journal::TPostedAnswer record;
                // "ANSW/40718/3" with value "2" means question 3, answer 2, value "1", as a choice
                // among answers posts it. "ANSW/40718/3/B" with value "x" means question 3, answer
                // B, value "x". Only the first slash after the question splits, so an answer part
                // may hold more of them.
                if (split == std::string_view::npos)
                    record = {std::string(target), value, "1"};
                else
                    record = {std::string(target.substr(0, split)), std::string(target.substr(split + 1)), value};
                // Posted before it is added to the list, so that an answer that throws is not
                // journaled as taken.
                Post(record.Question, record.AnswerId, record.Value);
                posted.push_back(std::move(record));
            } else if (rest.starts_with(kCommandField)) {
                const std::string_view command = rest.substr(kCommandField.size());
                // Only remembered here and carried out after the loop, since answers may follow
                // the command in the form. Of several commands the last known one counts.
                if (command == "NEXT")
                    move = TPageMove::Next;
                else if (command == "SKIP")
                    move = TPageMove::Skip;
            }
        }
    } catch (...) {
        // The answers before the bad field wait as taken: the journal must know them too.
        if (IsRunning() && !posted.empty())
            Journal(journal::TMoveKind::Answers, std::move(posted), at);
        throw;
    }
    // With no run going there is nothing to time, move or journal.
    if (!IsRunning())
        return;
    // Comes before any move, because a move that ends the run puts this time into its result.
    SyncClock(at);
    if (OutOfTime(at)) {
        // Within the grace the answers of the page count, and nothing after them.
        const bool next = move == TPageMove::Next && !BeyondGrace(at);
        // A page command within the grace still ends the run, after NextPage if it was NEXT. A
        // post of answers alone within the grace leaves the run going, for a later post or Tick to
        // end.
        const bool stop = move != TPageMove::None || BeyondGrace(at);
        if (next)
            Journal(journal::TMoveKind::Next, std::move(posted), at);
        else if (!stop && !posted.empty())
            Journal(journal::TMoveKind::Answers, std::move(posted), at);
        // After a Next the answers have been moved into that entry and this one carries none.
        // Otherwise, as for a SKIP or a post beyond the grace, they go with the time-out.
        if (stop)
            Journal(journal::TMoveKind::TimeOut, std::move(posted), at);
        // Both steps share one RecordIfEnded, so the result is recorded once, after the last of
        // them, even when NextPage already ends the test.
        RecordIfEnded([&] {
            if (next)
                doc_->NextPage();
            if (stop)
                doc_->StopTest("time-out");
        });
        return;
    }
    if (move == TPageMove::Next) {
        // Journaled before the page turns: if that ends the run, RecordResult gives the recorder
        // ticket_, which must then be the ticket of this very move.
        Journal(journal::TMoveKind::Next, std::move(posted), at);
        RecordIfEnded([this] { doc_->NextPage(); });
    }
    // Skipping is the view profile's to allow; a crafted SKIP must not pass questions by.
    else if (move == TPageMove::Skip && viewProfile_->Profile.AllowQuestionSkip) {
        Journal(journal::TMoveKind::Skip, std::move(posted), at);
        RecordIfEnded([this] { doc_->SkipPage(); });
    } else if (!posted.empty())
        Journal(journal::TMoveKind::Answers, std::move(posted), at);
    if (move != TPageMove::None)
        waitingBytes_ = 0;
}

// Ends a run whose time is up only once the grace has passed too, so that a last page still on its
// way can be taken. For an ended run it gives back memory instead.
void TRunningTest::Tick()
{
    if (!IsRunning()) {
        ReleaseStoredRun();
        return;
    }
    const SteadyPoint now = RunNow();
    SyncClock(now);
    if (OutOfTime(now) && BeyondGrace(now))
        EndOutOfTime(now);
}

// Falls back to the plain monotonic clock when there is no run clock. RunClockAt must choose the
// same way, since its readings are compared with startedAt_, which is taken here.
SteadyPoint TRunningTest::RunNow() const
{
    return modules_.RunClock != nullptr ? modules_.RunClock->Now() : Clock::Instance().Monotonic();
}

SteadyPoint TRunningTest::RunClockAt(SteadyPoint reading) const
{
    return modules_.RunClock != nullptr ? modules_.RunClock->At(reading) : reading;
}

// With 90 s used before a restart and the run taken up at 1000 s, a reading of 1030 s gives 120 s,
// and an earlier one of 995 s gives 90 s, not 85.
std::chrono::steady_clock::duration TRunningTest::Elapsed(SteadyPoint at) const
{
    // A post that arrived before the run was taken up again counts as made then.
    return usedBefore_ + std::max(at - startedAt_, std::chrono::steady_clock::duration::zero());
}

// Whole seconds, held to the limit, so that the grace does not show in the result: with a limit of
// 60 s, a post at 63.4 s is noted as 60.
void TRunningTest::SyncClock(SteadyPoint at)
{
    auto passed = std::chrono::duration_cast<std::chrono::seconds>(Elapsed(at));
    if (doc_->TimeLimit.count() > 0)
        passed = std::min(passed, doc_->TimeLimit);
    doc_->SetPassTime(passed);
}

// Reaching the limit counts as out of time; a limit of zero means there is none.
bool TRunningTest::OutOfTime(SteadyPoint at) const
{
    return doc_->TimeLimit.count() > 0 && Elapsed(at) >= doc_->TimeLimit;
}

// Does not look whether there is a limit at all, so it is to be asked only once OutOfTime is true.
bool TRunningTest::BeyondGrace(SteadyPoint at) const { return Elapsed(at) >= doc_->TimeLimit + kAnswerGrace; }

// Expects SyncClock to have been called for `at`. It journals no answers, as those still waiting
// were journaled when they were posted.
void TRunningTest::EndOutOfTime(SteadyPoint at)
{
    Journal(journal::TMoveKind::TimeOut, {}, at);
    RecordIfEnded([this] { doc_->StopTest("time-out"); });
}

int TRunningTest::RunsLeft(int testId, const TTestInfo& info) const
{
    if (info.RunsLeft == -1)
        return -1;
    // Pending runs are not in the database's number yet: 3 left with 2 pending gives 1. With 1
    // left and 2 pending the floor gives 0, where -1 would be taken for unlimited.
    return std::max(info.RunsLeft - modules_.Recorder.PendingRuns(userId_, testId), 0);
}

void TRunningTest::StopByUser()
{
    if (!IsRunning())
        return;
    const SteadyPoint now = RunNow();
    SyncClock(now);
    Journal(journal::TMoveKind::UserStop, {}, now);
    RecordIfEnded([this] { doc_->StopTest("user-stop"); });
}

// Draws the current page anew with the time used up to now; no move is made or journaled.
void TRunningTest::Resume()
{
    const TDrawsAtRest rest(doc_);
    if (IsRunning())
        SyncClock(RunNow());
    doc_->RefreshPage();
}

// Compares the state before and after, so a run that had already ended is not recorded again. When
// `operation` throws, nothing is recorded.
template <typename Operation>
void TRunningTest::RecordIfEnded(Operation operation)
{
    const bool wasRunning = IsRunning();
    operation();
    if (wasRunning && !IsRunning())
        RecordResult();
}

TRunningTest::TPageParts TRunningTest::PageParts()
{
    // The end page is asked for right after the run is stored: its document goes now, not a tick later.
    if (!IsRunning())
        ReleaseStoredRun();
    // An ended run that was released still has its page, so this is met only when no page was ever
    // made or a failed start or restore cleared it.
    if (doc_->Page.empty())
        throw Error("cannot show the test page of user '" + std::to_string(userId_) + "': no test started");
    // The time left that the page shows, and its countdown starts from, is that of now.
    if (IsRunning() && doc_->TimeLimit.count() > 0) {
        SyncClock(RunNow());
        doc_->RefreshPage();
    }
    TPageParts parts;
    parts.text = JoinLines(doc_->Page);
    parts.answerCode = answerCode_;
    parts.user = userNames_;
    parts.testName = testName_;
    parts.testId = testId_;
    // Left unset for a going run, which leaves the result-saved attribute out of the page
    // altogether.
    if (!IsRunning() && record_)
        parts.resultSaved = record_->Saved();
    return parts;
}

// Works from `parts` alone. The two ways below, moving the nodes or copying them, must give the
// same page.
xml::DocPtr TRunningTest::AssemblePage(const TPageParts& parts)
{
    if (parts.saveTrouble) {
        // Nothing of the run's page: the examinee moves on only once his answers are kept.
        xml::DocPtr page = TTransformProcessor::NewPage();
        xmlNode* testPage = xml::AddElement(xmlDocGetRootElement(page.get()), "test-page");
        // The names are missing when Restore could not read them; the page is then made without a
        // user node.
        if (parts.user)
            TDataManager::AddUserNode(testPage, *parts.user);
        xml::SetAttribute(xml::AddElement(testPage, "test", parts.testName), "id", std::to_string(parts.testId));
        xml::SetAttribute(testPage, "answer-saved", "0");
        xml::SetAttribute(testPage, "save-trouble", *parts.saveTrouble);
        return page;
    }
    xml::DocPtr testOut = xml::ParseMemory(parts.text, "test-out");
    xmlNode* source = xmlDocGetRootElement(testOut.get());
    MarkAnswerInputs(source->children, parts.answerCode);
    const std::string mode = xml::Attribute(source, "mode").value_or("");
    // Shared by both ways, so that they add the same nodes and attributes in the same order.
    const auto addTestPage = [&parts, &mode](xmlNode* root) {
        xmlNode* testPage = xml::AddElement(root, "test-page");
        if (parts.user)
            TDataManager::AddUserNode(testPage, *parts.user);
        xml::SetAttribute(xml::AddElement(testPage, "test", parts.testName), "id", std::to_string(parts.testId));
        if (parts.resultSaved)
            xml::SetAttribute(testPage, "result-saved", *parts.resultSaved ? "1" : "0");
        xml::SetAttribute(testPage, "test-mode", mode);
        return testPage;
    };

    // Only a run page whose root is all its document holds (no document type, comment or
    // instruction around it) is taken as it is.
    if (testOut->children == source && source->next == nullptr && MovesAsCopied(source)) {
        // The parsed run page becomes the page document, instead of a copy of every node of a
        // long list page.
        xmlNode* root = xmlNewDocNode(testOut.get(), nullptr, reinterpret_cast<const xmlChar*>("tc-out"), nullptr);
        // This unlinks the old root without freeing it, so `source` and its children are still
        // there to be moved.
        xmlDocSetRootElement(testOut.get(), root);
        xmlNode* testPage = addTestPage(root);
        // Takes the first child left each time, because unlinking a node cuts its link to the next
        // one.
        while (source->children != nullptr) {
            xmlNode* child = source->children;
            xmlUnlinkNode(child);
            xmlAddChild(testPage, child);
        }
        // No longer part of the document, the emptied root would not be freed with it.
        xmlFreeNode(source);
        // As a new page has them: no address the style sheet could read relative to.
        SetDocText(const_cast<xmlChar*&>(testOut->URL), nullptr);
        SetDocText(const_cast<xmlChar*&>(testOut->encoding), "utf-8");
        return testOut;
    }
    xml::DocPtr page = TTransformProcessor::NewPage();
    xmlNode* testPage = addTestPage(xmlDocGetRootElement(page.get()));
    for (const xmlNode* child = source->children; child != nullptr; child = child->next)
        ImportNode(child, testPage);
    return page;
}

xml::DocPtr TRunningTest::BuildPageXml() { return AssemblePage(PageParts()); }

std::string TRunningTest::GetHtml()
{
    pageLines_ = PageRenderer()();
    return pageLines_;
}

// Reads the run now and does the costly transformation when the returned function is called, by
// which time the run may have moved on. The transformer is held by reference and must outlive the
// function; the parts are shared, so copies of the function do not copy the page text.
std::function<std::string()> TRunningTest::PageRenderer(std::string token)
{
    auto parts = std::make_shared<const TPageParts>(PageParts());
    return [parts, &transformer = modules_.Transformer, style = modules_.Settings.StyleFile(),
            prefix = TTransformProcessor::CachePrefix(testFolder_), profile = viewProfile_, token = std::move(token)] {
        const xml::DocPtr page = AssemblePage(*parts);
        TSessionTokens::AddToPage(page.get(), token);
        const TXslParams none;
        return transformer.Transform(style, page.get(), prefix, profile ? profile->XslParams : none);
    };
}

// Makes the page shown in place of the run's own while its changes are not durable. The trouble is
// an argument because it is known only when the page is made, and the function may be called again
// with another one.
std::function<std::string(int)> TRunningTest::WaitingPageRenderer(std::string token)
{
    TPageParts parts;
    parts.user = userNames_;
    parts.testName = testName_;
    parts.testId = testId_;
    return [parts = std::move(parts), &transformer = modules_.Transformer, style = modules_.Settings.StyleFile(),
            prefix = TTransformProcessor::CachePrefix(testFolder_), token = std::move(token)](int trouble) mutable {
        switch (trouble) {
        case ENOSPC:
        case EDQUOT: parts.saveTrouble = "no-space"; break;
        case EACCES:
        case EPERM:
        case EROFS: parts.saveTrouble = "no-access"; break;
        // Takes in 0 as well, so a page asked for without a known error also shows a trouble.
        default: parts.saveTrouble = "other"; break;
        }
        const xml::DocPtr page = AssemblePage(parts);
        TSessionTokens::AddToPage(page.get(), token);
        return transformer.Transform(style, page.get(), prefix, TXslParams{});
    };
}

// Reads the full document, so it has to be called before ReleaseStoredRun puts a smaller one in
// its place. Restore also uses it to ask whether the result is stored already.
TResultInfo TRunningTest::ResultInfo() const
{
    TResultInfo info;
    info.BEGDATE = begDate_;
    info.USERID = userId_;
    info.TESTID = testId_;
    info.QUESTCOUNT = doc_->QuestionCount;
    info.QANSWERED = doc_->AnsweredQuestions;
    info.SECTCOUNT = doc_->Sections.Count();
    info.SANSWERED = doc_->AnsweredSections;
    info.TIMESPEND = doc_->PassTime;
    info.MAXRATING = doc_->Max;
    info.RATING = doc_->Current;
    info.RPERCENT = doc_->Percent;
    info.MARK = doc_->Mark;
    info.TESTFILE = testFolder_;
    info.TESTTIME = doc_->TimeLimit;
    return info;
}

void TRunningTest::RecordResult()
{
    TResultInfo info = ResultInfo();
    // The right values are shown in the report only; the page is the run's own again afterwards.
    const auto pageBack = [this] {
        doc_->ShowRight = false;
        doc_->RefreshPage();
        // The report's lines were many more than the end page's: their room is not kept for hours.
        doc_->Page.shrink_to_fit();
    };
    doc_->ShowRight = true;
    try {
        // The report is written into doc_->Page, where BuildReportXml picks it up. That overwrites
        // the end page, so it must be put back both after success and after an exception.
        doc_->BuildReport();
        BuildReportXml();
    } catch (...) {
        pageBack();
        throw;
    }
    pageBack();
    TResultRecorder::TRunHooks hooks;
    if (modules_.Journal != nullptr && runId_ != 0) {
        // The ticket is copied: it is that of the move that ended this run, whatever this object
        // journals next.
        hooks.BeforeStore = [journal = modules_.Journal, ticket = ticket_](std::chrono::milliseconds within) {
            return journal->WaitDurable(ticket, within);
        };
        // The run id is copied too, since a new start may change runId_ before the recorder gets
        // to this run.
        hooks.AfterStore = [journal = modules_.Journal, runId = runId_] { journal->Stored(runId); };
    }
    record_ = modules_.Recorder.Submit(std::move(info), reportLines_, std::move(hooks), LogTitle());
}

void TRunningTest::JournalStart(const TTestInfo& info, const fs::path& file, const TTestFileCache::TLoaded& loaded,
                                std::uint64_t seed)
{
    if (modules_.Journal == nullptr)
        return;
    journal::TRunStart start;
    start.RunId = journal::TRunJournal::NewRunId();
    start.UserId = userId_;
    start.TestId = testId_;
    start.TestFolder = testFolder_;
    start.TestName = testName_;
    start.TestStamp = loaded.Stamp;
    // Only the names of the profiles are journaled: Restore reads the profiles as they are by
    // then, while the test comes from the journal's own copy.
    start.MarkProfile = info.MARKPROF;
    start.ViewProfile = info.VIEWPROF;
    start.AnswerCode = answerCode_;
    start.Seed = seed;
    start.Mode = static_cast<int>(viewProfile_->Profile.RunMode);
    start.Level = info.RLEVEL;
    start.TimeLimitSeconds = doc_->TimeLimit.count();
    start.BegDateMicros = Micros(begDate_);
    start.UserLogin = userLogin_;
    runId_ = start.RunId;
    // Journal counts up before it writes, so the first move gets number 1.
    moveNumber_ = 0;
    ticket_ = modules_.Journal->Started(start, file, [tree = loaded.Tree] { 
        // Writing the tree out changes nothing of it.
        return xml::Serialize(const_cast<xmlDoc*>(tree.get()), "utf-8");
    });
}

// Notes the time used rather than a clock reading, as readings mean nothing after a restart.
// Replay does not come through here, so moves made again are not written twice.
void TRunningTest::Journal(journal::TMoveKind kind, std::vector<journal::TPostedAnswer> answers, SteadyPoint at)
{
    if (modules_.Journal == nullptr || runId_ == 0)
        return;
    ticket_ = modules_.Journal->Moved(runId_,
                                      journal::TRunMove{kind, std::move(answers), Millis(Elapsed(at)), ++moveNumber_});
}

// Writes the history under a new run id, with the moves numbered from 1 without gaps: 1, 2, 5
// become 1, 2, 3. The old run is marked stored only after that, so a stop halfway still leaves its
// history in the journal.
void TRunningTest::JournalAgain(const journal::TRunHistory& run)
{
    journal::TRunStart start = run.Start;
    start.RunId = journal::TRunJournal::NewRunId();
    modules_.Journal->StartedAgain(start);
    moveNumber_ = 0;
    for (journal::TRunMove move : run.Moves) {
        move.Number = ++moveNumber_;
        modules_.Journal->Moved(start.RunId, std::move(move));
    }
    modules_.Journal->Stored(run.Start.RunId);
    runId_ = start.RunId;
}

// Fixes the ticket of the latest change as of now; later moves do not extend the wait. Ticket 0
// means nothing was journaled, and the result then counts as done at once.
TRunningTest::TChangesDurable TRunningTest::ChangesDurable() const
{
    return TChangesDurable(ticket_ == 0 ? nullptr : modules_.Journal, ticket_);
}

bool TRunningTest::TChangesDurable::Done() const { return journal_ == nullptr || journal_->IsDurable(ticket_); }

int TRunningTest::TChangesDurable::Trouble() const { return journal_ == nullptr ? 0 : journal_->Trouble(); }

// Without a journal the call is made at once, in the caller's own thread.
void TRunningTest::TChangesDurable::WhenDone(TWatermark::TWakeUp wakeUp) const
{
    if (journal_ == nullptr)
        return wakeUp();
    journal_->WhenDurable(ticket_, std::move(wakeUp));
}

// Repeats what a move did to the document, with the time it was made at. It neither journals nor
// records, and does not judge the time again: a time-out is a move of its own.
void TRunningTest::Replay(const journal::TRunMove& move)
{
    auto passed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::milliseconds(move.UsedMillis));
    if (doc_->TimeLimit.count() > 0)
        passed = std::min(passed, doc_->TimeLimit);
    doc_->SetPassTime(passed);
    for (const journal::TPostedAnswer& answer : move.Answers)
        Post(answer.Question, answer.AnswerId, answer.Value);
    switch (move.Kind) {
    case journal::TMoveKind::Answers:
    // Returns before the counter is cleared, since these moves turn no page and the answers posted
    // so far go on waiting.
    case journal::TMoveKind::Resumed: return;
    case journal::TMoveKind::Next: doc_->NextPage(); break;
    case journal::TMoveKind::Skip: doc_->SkipPage(); break;
    case journal::TMoveKind::UserStop: doc_->StopTest("user-stop"); break;
    case journal::TMoveKind::TimeOut: doc_->StopTest("time-out"); break;
    }
    waitingBytes_ = 0;
}

// Makes the run again by replaying its moves, then settles what becomes of it: stored before,
// ended and recorded now, or going on. An exception before the replay is done leaves an empty
// document and the journal untouched.
TRunningTest::TRestored TRunningTest::Restore(const journal::TRunHistory& run, TStorageStamps* stamps)
{
    const TDrawsAtRest rest(doc_);
    const journal::TRunStart& start = run.Start;
    testId_ = start.TestId;
    testFolder_ = start.TestFolder;
    testName_ = start.TestName;
    // The old code is kept, so that a page opened before the restart can still be posted.
    answerCode_ = start.AnswerCode;
    begDate_ = TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::microseconds(start.BegDateMicros)));
    doc_ = std::make_unique<TTestDoc>();
    pageLines_.clear();
    record_.reset();
    waitingBytes_ = 0;
    runId_ = 0;
    userLogin_ = start.UserLogin;
    try {
        userNames_ = modules_.Data.GetUserNames(userId_);
        // Runs of older servers name no login.
        if (userLogin_.empty())
            userLogin_ = modules_.Data.GetUserLogin(userId_).value_or("");
    } catch (const std::exception&) {
        // Names are only for display, so a database that cannot give them does not keep the run
        // from being restored.
        userNames_.reset();
    }
    try {
        if (auto marks = ReadMarkProfile(modules_.Parser, modules_.Settings.MarkProfileFolder(), start.MarkProfile,
                                         modules_.Log))
            doc_->MarkProfiles.Add(std::move(marks));
        viewProfile_ =
            modules_.TestFiles.ViewProfile(modules_.Settings.ViewProfileFolder(), start.ViewProfile, modules_.Log);
        if (modules_.Journal == nullptr)
            throw Error("cannot take up a run without a run journal");
        // The run is made again from the very file it began with, whatever the storage holds now.
        modules_.TestFiles.Load(modules_.Journal->TestCopy(start.TestCopy), *doc_);
        doc_->TimeLimit = std::chrono::seconds(start.TimeLimitSeconds);
        doc_->ShowRight = false;
        doc_->SeedDraws(start.Seed);
        doc_->StartTest(start.Mode, start.Level);
        // Set after StartTest, because the test began at the old date and not at the restart.
        doc_->StartTime = begDate_;
        for (const journal::TRunMove& move : run.Moves)
            Replay(move);
    } catch (...) {
        doc_ = std::make_unique<TTestDoc>();
        throw;
    }
    runId_ = start.RunId;
    moveNumber_ = run.LastNumber;
    // Only the time noted in the journal counts; the time the server was down is not charged.
    // startedAt_ is read after the replay, so that is not charged either.
    usedBefore_ = std::chrono::milliseconds(run.UsedMillis);
    startedAt_ = RunNow();
    const std::string name = "Прохождение " + LogTitle();
    if (run.Lost) {
        // From here on the run has a new id, whose history holds just the moves that were
        // replayed.
        JournalAgain(run);
        const std::string lost = name + " потеряло ходы после хода " + std::to_string(run.Moves.size()) +
                                 " в поврежденной части журнала прохождений";
        if (IsRunning() && run.EndedAfterLoss) {
            modules_.Log.Line(lost + " и после них было завершено: оно записывается с ответами, данными до этого хода.");
            StopByUser();
            return TRestored::Ended;
        }
        if (IsRunning())
            modules_.Log.Line(lost + ": оно продолжается с этого хода, и экзаменуемый заново отвечает на страницы "
                                     "после него.");
    }

    if (!IsRunning()) {
        // It ended before the server stopped; it may have been stored without the journal hearing.
        doc_->RefreshPage();
        if (modules_.Data.HasReport(ResultInfo())) {
            // Lets the end page show the result as stored without submitting it a second time.
            record_ = TRecordState::AlreadySaved();
            modules_.Journal->Stored(runId_);
            return TRestored::StoredBefore;
        }
        RecordResult();
        return TRestored::Ended;
    }
    // Asked only for a run still going: one that has ended is recorded whatever became of its
    // test. An empty stamp is taken to mean that the test is gone.
    const std::string stamp =
        stamps != nullptr ? stamps->Of(testFolder_) : TStorageStamps::Read(modules_.Settings.CacheFolder(), testFolder_);
    if (stamp != start.TestStamp) {
        modules_.Log.Line(name + " завершено с теми ответами, что были даны: пока сервер не работал, тест в папке «" +
                          testFolder_ + "» хранилища тестов был " + (stamp.empty() ? "удален" : "изменен") + ".");
        StopByUser();
        return TRestored::Ended;
    }
    const SteadyPoint now = RunNow();
    SyncClock(now);
    // No grace here, unlike in Tick: a run at its limit is ended at once.
    if (OutOfTime(now)) {
        modules_.Log.Line(name + ": время теста истекло еще до остановки сервера, прохождение записывается как "
                                 "прерванное по времени.");
        EndOutOfTime(now);
        return TRestored::Ended;
    }
    // Replay passes over this entry; it marks that the run was taken up, with the time used so
    // far.
    Journal(journal::TMoveKind::Resumed, {}, now);
    doc_->RefreshPage();
    return TRestored::Going;
}

std::string TRunningTest::LogTitle() const { return RunTitle(userId_, userLogin_, testId_, testName_); }

const TXslParams& TRunningTest::XslParams() const
{
    // Static because a reference is returned, which must outlive the call.
    static const TXslParams none;
    return viewProfile_ ? viewProfile_->XslParams : none;
}

// Does nothing until the result is stored, as the full document may be needed up to then. Callers
// ask only when no run is going.
void TRunningTest::ReleaseStoredRun()
{
    if (!record_ || !record_->Saved() || !doc_->Pager)
        return;
    // An examinee may stay on the end page for hours: of the ended run only that page stays.
    auto ended = std::make_unique<TTestDoc>();
    ended->Page = std::move(doc_->Page);
    ended->TimeLimit = doc_->TimeLimit;
    ended->PassTime = doc_->PassTime;
    doc_ = std::move(ended);
    // Swapping with an empty string gives the memory back, which clear() need not do.
    std::string().swap(reportLines_);
    std::string().swap(pageLines_);
}

// To be called while doc_->Page holds the report, between BuildReport and the refresh that brings
// the end page back.
void TRunningTest::BuildReportXml()
{
    const xml::DocPtr report = xml::ParseMemory(JoinLines(doc_->Page), "report");
    reportLines_ = WithCrLfLineEnds(xml::Serialize(report.get(), "utf-8"));
}

}  // namespace zelmora
