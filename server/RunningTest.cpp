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
#include "server/TransformProcessor.h"
#include "database/XMLTools.h"

#include <string_view>

namespace zelmora {

namespace fs = std::filesystem;

namespace {

constexpr const char* kServerFailure = "100";
constexpr const char* kTestNotFound = "Тест не найден";
constexpr const char* kRunsUsedUp = "104";
constexpr int kAnswerCodeLength = 5;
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
            if (child->next != nullptr && child->next->type == XML_TEXT_NODE)
                return false;
            continue;
        }
        if (child->type != XML_ELEMENT_NODE || child->ns != nullptr || child->nsDef != nullptr)
            return false;
        for (const xmlAttr* attribute = child->properties; attribute != nullptr; attribute = attribute->next) {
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

void SetDocText(xmlChar*& field, const char* value)
{
    xmlFree(field);
    field = value != nullptr ? xmlStrdup(reinterpret_cast<const xmlChar*>(value)) : nullptr;
}

}  // namespace

TRunningTest::TRunningTest(int userId, const TServerModules& modules)
    : userId_(userId), modules_(modules), doc_(std::make_unique<TTestDoc>())
{
}

void TRunningTest::NewAnswerCode()
{
    answerCode_ = RandomDigits(kAnswerCodeLength);
}

fs::path TRunningTest::FindTestFolder() const
{
    // The folder name comes from the database: only a plain name inside the test storage counts.
    const auto folder = FindInFolderNoCase(modules_.Settings.CacheFolder(), testFolder_);
    std::error_code error;
    if (!folder || !fs::is_directory(*folder, error))
        throw EServerException(kServerFailure, kTestNotFound);
    return *folder;
}

void TRunningTest::Start(int testId)
{
    StopByUser();
    NewAnswerCode();
    testId_ = testId;
    doc_ = std::make_unique<TTestDoc>();
    testFolder_.clear();
    testName_.clear();
    pageLines_.clear();
    viewProfile_.reset();
    userNames_.reset();
    record_.reset();
    try {
        const TTestInfo info = modules_.Data.GetTestInfo(testId, userId_);
        userNames_ = modules_.Data.GetUserNames(userId_);
        testFolder_ = info.TESTFILE;
        const fs::path folder = FindTestFolder();
        if (RunsLeft(testId, info) == 0)
            throw EServerException(kRunsUsedUp);

        if (auto marks = ReadMarkProfile(modules_.Parser, modules_.Settings.MarkProfileFolder(), info.MARKPROF,
                                         modules_.Log))
            doc_->MarkProfiles.Add(std::move(marks));
        viewProfile_ =
            modules_.TestFiles.ViewProfile(modules_.Settings.ViewProfileFolder(), info.VIEWPROF, modules_.Log);

        const auto content = FindInFolderNoCase(folder, "Content.xml");
        modules_.TestFiles.Load(content ? *content : folder / "Content.xml", *doc_);
        doc_->TimeLimit = info.TESTTIME;
        testName_ = info.TESTNAME;
        begDate_ = Clock::Instance().Now();
        startedAt_ = Clock::Instance().Monotonic();
        doc_->ShowRight = false;
        // The view profile numbers its modes as the document does: 0 step, 1 list, 2 stepmsg.
        doc_->StartTest(static_cast<int>(viewProfile_->Profile.RunMode), info.RLEVEL);
    } catch (...) {
        // Whatever failed, nothing of the test stays to be shown or answered.
        doc_ = std::make_unique<TTestDoc>();
        throw;
    }
}

void TRunningTest::ApplyInput(const TPostedFields& fields)
{
    TPageMove move = TPageMove::None;
    for (const auto& [fieldName, value] : fields) {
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
            if (split == std::string_view::npos)
                doc_->PostAnswer(target, value, "1");
            else
                doc_->PostAnswer(target.substr(0, split), std::string(target.substr(split + 1)), value);
        } else if (rest.starts_with(kCommandField)) {
            const std::string_view command = rest.substr(kCommandField.size());
            if (command == "NEXT")
                move = TPageMove::Next;
            else if (command == "SKIP")
                move = TPageMove::Skip;
        }
    }
    if (!IsRunning())
        return;
    SyncClock();
    if (OutOfTime()) {
        // Within the grace the answers of the page count, and nothing after them.
        RecordIfEnded([&] {
            if (move == TPageMove::Next && !BeyondGrace())
                doc_->NextPage();
            if (move != TPageMove::None || BeyondGrace())
                doc_->StopTest("time-out");
        });
        return;
    }
    if (move == TPageMove::Next)
        RecordIfEnded([this] { doc_->NextPage(); });
    // Skipping is the view profile's to allow; a crafted SKIP must not pass questions by.
    else if (move == TPageMove::Skip && viewProfile_->Profile.AllowQuestionSkip)
        RecordIfEnded([this] { doc_->SkipPage(); });
}

void TRunningTest::Tick()
{
    if (!IsRunning()) {
        ReleaseStoredRun();
        return;
    }
    SyncClock();
    if (OutOfTime() && BeyondGrace())
        EndOutOfTime();
}

std::chrono::steady_clock::duration TRunningTest::Elapsed() const
{
    return Clock::Instance().Monotonic() - startedAt_;
}

void TRunningTest::SyncClock()
{
    auto passed = std::chrono::duration_cast<std::chrono::seconds>(Elapsed());
    if (doc_->TimeLimit.count() > 0)
        passed = std::min(passed, doc_->TimeLimit);
    doc_->SetPassTime(passed);
}

bool TRunningTest::OutOfTime() const { return doc_->TimeLimit.count() > 0 && Elapsed() >= doc_->TimeLimit; }

bool TRunningTest::BeyondGrace() const { return Elapsed() >= doc_->TimeLimit + kAnswerGrace; }

void TRunningTest::EndOutOfTime()
{
    RecordIfEnded([this] { doc_->StopTest("time-out"); });
}

int TRunningTest::RunsLeft(int testId, const TTestInfo& info) const
{
    if (info.RunsLeft == -1)
        return -1;
    return std::max(info.RunsLeft - modules_.Recorder.PendingRuns(userId_, testId), 0);
}

void TRunningTest::StopByUser()
{
    if (!IsRunning())
        return;
    SyncClock();
    RecordIfEnded([this] { doc_->StopTest("user-stop"); });
}

void TRunningTest::Resume()
{
    if (IsRunning())
        SyncClock();
    doc_->RefreshPage();
}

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
    if (doc_->Page.empty())
        throw Error("cannot show the test page of user '" + std::to_string(userId_) + "': no test started");
    // The time left that the page shows, and its countdown starts from, is that of now.
    if (IsRunning() && doc_->TimeLimit.count() > 0) {
        SyncClock();
        doc_->RefreshPage();
    }
    TPageParts parts;
    parts.text = JoinLines(doc_->Page);
    parts.answerCode = answerCode_;
    parts.user = userNames_;
    parts.testName = testName_;
    parts.testId = testId_;
    if (!IsRunning() && record_)
        parts.resultSaved = record_->Saved();
    return parts;
}

xml::DocPtr TRunningTest::AssemblePage(const TPageParts& parts)
{
    xml::DocPtr testOut = xml::ParseMemory(parts.text, "test-out");
    xmlNode* source = xmlDocGetRootElement(testOut.get());
    MarkAnswerInputs(source->children, parts.answerCode);
    const std::string mode = xml::Attribute(source, "mode").value_or("");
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
        xmlDocSetRootElement(testOut.get(), root);
        xmlNode* testPage = addTestPage(root);
        while (source->children != nullptr) {
            xmlNode* child = source->children;
            xmlUnlinkNode(child);
            xmlAddChild(testPage, child);
        }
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

void TRunningTest::RecordResult()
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

    // The right values are shown in the report only; the page is the run's own again afterwards.
    const auto pageBack = [this] {
        doc_->ShowRight = false;
        doc_->RefreshPage();
        // The report's lines were many more than the end page's: their room is not kept for hours.
        doc_->Page.shrink_to_fit();
    };
    doc_->ShowRight = true;
    try {
        doc_->BuildReport();
        BuildReportXml();
    } catch (...) {
        pageBack();
        throw;
    }
    pageBack();
    record_ = modules_.Recorder.Submit(std::move(info), reportLines_);
}

const TXslParams& TRunningTest::XslParams() const
{
    static const TXslParams none;
    return viewProfile_ ? viewProfile_->XslParams : none;
}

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
    std::string().swap(reportLines_);
    std::string().swap(pageLines_);
}

void TRunningTest::BuildReportXml()
{
    const xml::DocPtr report = xml::ParseMemory(JoinLines(doc_->Page), "report");
    reportLines_ = WithCrLfLineEnds(xml::Serialize(report.get(), "utf-8"));
}

}  // namespace zelmora
