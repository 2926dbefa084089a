/*
 * Drives whole runs of a test document, from StartTest through posted answers, NEXT, SKIP and
 * ticks to the end, and checks pages, counters and stop reasons on the way. Posted answers wait in
 * AnswerBuf until NextPage takes them up, and a page change replaces Page, so tests copy a page
 * they want to compare later. Three tests compare full pages with golden transcripts, one for each
 * display mode. The others mostly use the short summary from Shows, where s1[q1#1] stands for
 * section 1 showing q1 as number 1.
 */
#include "model/tests/RunFixture.h"

#include "tests/support/TestSupport.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelmora {
namespace {

using testing::GoldenTranscript;
using testing::Post;
using testing::Shows;

// StartTest takes the display mode as a plain int and refuses the neighbours -1 and 3.
constexpr int kStep = 0;
constexpr int kList = 1;
constexpr int kStepMsg = 2;

const LocalDateTime kStart{2024, 3, 5, 9, 30, 0};

// Answers a running stepmsg run right up to its last page, the message for the last section.
void RunToLastMessage(TTestDoc& doc)
{
    // The bound turns a run that never gets there into a failure instead of an endless loop.
    for (int page = 0; page < 30; ++page) {
        // Both conditions matter: the last question's own message may show when all sections are
        // answered, and an earlier section may show the same text.
        if (doc.AnsweredSections == doc.Sections.Count() && Shows(doc.Page) == "message Раздел завершён.")
            return;
        testing::PostRightAnswers(doc);
        doc.NextPage();
    }
    // FAIL returns from this helper only; the calling test goes on with the failure recorded.
    FAIL() << "the run never reached its last message";
}

class TestDocRun : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the seed governs the draws made by
    // StartTest and not the making of the document.
    TestDocRun() { testing::SeedRandom(7); }

    // Declared before doc, so the clock is already fixed while the document is built and is
    // released after it.
    testing::ScopedFixedClock clock{kStart};
    std::unique_ptr<TTestDoc> doc = testing::MakeRunTest();
};

// A step run at the automatic level with ten minutes: a skip, a crafted answer to a question that
// is not on the page, a partly right first section that sends the second to the middle level,
// ticks, the end and the report with right values.
TEST_F(TestDocRun, StepRunPages)
{
    GoldenTranscript pages("step-run.txt");
    doc->TimeLimit = std::chrono::minutes(10);
    doc->StartTest(kStep, kAutoLevel);
    pages.Add("start", doc->Page);
    doc->SkipPage();
    pages.Add("SKIP", doc->Page);
    // Positions count from 0: 1 is q2, which needs answers 0 and 2 to be fully right, and 0 is q1,
    // which SKIP has taken off the page.
    Post(*doc, 1, 0);
    Post(*doc, 1, 2);
    Post(*doc, 0, 1);
    doc->NextPage();
    pages.Add("NEXT: q2 fully right, q1 not on the page", doc->Page);
    // The skipped q1 comes back after q2. Its wrong answer leaves section 1 partly right, which
    // sends section 2 to level 1.
    Post(*doc, 0, 0);
    doc->NextPage();
    pages.Add("NEXT: q1 wrong, section 2 at level 1", doc->Page);
    for (int i = 0; i < 3; ++i)
        doc->Tick();
    // The spaces around the word do not cost the point: q3 still counts as right.
    Post(*doc, 2, 0, "  Париж ");
    doc->NextPage();
    pages.Add("three ticks, NEXT: q3 right", doc->Page);
    Post(*doc, 4, 0, "Россия");
    // Small letters are accepted too, so q5 counts as fully right.
    Post(*doc, 4, 1, "франция");
    doc->NextPage();
    // Copied here because BuildReport overwrites Page; RefreshPage must bring this page back at
    // the end.
    const std::vector<std::string> endPage = doc->Page;
    pages.Add("NEXT: q5 right, the end", doc->Page);
    doc->ShowRight = true;
    doc->BuildReport();
    pages.Add("report with right values", doc->Page);
    pages.Check();

    // The wrong q1 adds nothing. A right q3 gives 2 points, so q2 and q5 make up the other 4.
    EXPECT_EQ(doc->Current, 6);
    EXPECT_EQ(doc->StopReason, "test-end");
    doc->RefreshPage();
    EXPECT_EQ(doc->Page, endPage);
}

// A stepmsg run: question messages after fully right answers only, the section message when a
// section is complete, and a run that SKIP ends on its last message page.
TEST_F(TestDocRun, StepMsgRunPages)
{
    GoldenTranscript pages("stepmsg-run.txt");
    doc->StartTest(kStepMsg, kAutoLevel);
    pages.Add("start", doc->Page);
    Post(*doc, 0, 1);
    doc->NextPage();
    pages.Add("NEXT: q1 right", doc->Page);
    // This NEXT only leaves the message page and brings up q2.
    doc->NextPage();
    pages.Add("NEXT", doc->Page);
    Post(*doc, 1, 0);
    Post(*doc, 1, 2);
    doc->NextPage();
    EXPECT_EQ(Shows(doc->Page), "message Верно!");
    doc->NextPage();
    pages.Add("NEXT: q2 right, NEXT", doc->Page);
    // Section 1 was fully right, so the automatic level puts section 2 at level 0.
    doc->NextPage();
    pages.Add("NEXT: section 2 at level 0", doc->Page);
    // A wrong answer brings no message page, so the same NEXT leads straight to q4.
    Post(*doc, 2, 0, "Лион");
    doc->NextPage();
    pages.Add("NEXT: q3 wrong, no message", doc->Page);
    Post(*doc, 3, 0, "4");
    doc->NextPage();
    EXPECT_EQ(Shows(doc->Page), "message Верно!");
    // SKIP leaves a message page as NEXT does: the first one reaches the section's message, the
    // second ends the run.
    doc->SkipPage();
    EXPECT_EQ(Shows(doc->Page), "message Раздел завершён.");
    doc->SkipPage();
    pages.Add("NEXT: q4 right, SKIP, SKIP: the end", doc->Page);
    pages.Check();
    EXPECT_FALSE(doc->Running);
    EXPECT_EQ(doc->StopReason, "test-end");
}

// A list run at the minimum level with two seconds: answered questions leave the list, the time
// runs out, and the examinee's report without right values.
TEST_F(TestDocRun, ListRunPages)
{
    GoldenTranscript pages("list-run.txt");
    doc->TimeLimit = std::chrono::seconds(2);
    doc->StartTest(kList, kMinimumLevel);
    pages.Add("start", doc->Page);
    // Answers 0 and 1 are not the right pair for q2, and q5 gets the same word twice. Both still
    // leave the list, because it is enough that a question is answered.
    Post(*doc, 1, 0);
    Post(*doc, 1, 1);
    Post(*doc, 4, 0, "Франция");
    Post(*doc, 4, 1, "Франция");
    doc->NextPage();
    pages.Add("NEXT: q2 and q5 answered", doc->Page);
    doc->Tick();
    doc->Tick();
    pages.Add("two ticks: time-out", doc->Page);
    doc->BuildReport();
    pages.Add("report", doc->Page);
    pages.Check();
}

TEST_F(TestDocRun, RestartBeginsAfreshWithTheSameFirstPage)
{
    doc->StartTest(kStep, kAutoLevel);
    // A copy, since the second StartTest writes its own page into Page.
    const std::vector<std::string> firstPage = doc->Page;
    testing::RunThroughRight(*doc);
    ASSERT_EQ(doc->Percent, 100);

    doc->StartTest(kStep, kAutoLevel);
    EXPECT_TRUE(doc->Running);
    EXPECT_EQ(doc->Page, firstPage) << "no number, score or mark of the last run shows";
}

TEST_F(TestDocRun, RefusedStartLeavesTheRunAsItWas)
{
    doc->StartTest(kList, kAutoLevel);
    Post(*doc, 0, 1);
    const std::vector<std::string> page = doc->Page;
    const struct {
        int mode;
        int level;
        const char* message;
    } cases[] = {{3, kAutoLevel, "cannot start a run in display mode '3'"},
                 {-1, kAutoLevel, "cannot start a run in display mode '-1'"},
                 {kStep, 3, "cannot start a run at level '3'"},
                 {kStep, -2, "cannot start a run at level '-2'"}};
    for (const auto& c : cases) {
        // A try block is used because the text of the error is compared as well as its type.
        try {
            doc->StartTest(c.mode, c.level);
            ADD_FAILURE() << "started mode " << c.mode << " level " << c.level;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(doc->Page, page);
        // The posted answer is still waiting, so a refusal must come before StartTest resets
        // anything.
        EXPECT_EQ(doc->AnswerBuf.Count(), 1);
    }
}

TEST_F(TestDocRun, EmptyFirstSectionEndsOnlyTheStepRuns)
{
    // Without base questions the first section has nothing to ask. The two step modes begin with
    // that section and end at once, while the list puts the sections on one page and still shows
    // the second.
    doc->Sections.Items(0).BasePool.Indexes.Clear();
    const struct {
        int mode;
        const char* shows;
    } cases[] = {{kStep, "stop test-end"}, {kStepMsg, "stop test-end"}, {kList, "s2[q3#1 q4#2]"}};
    for (const auto& c : cases) {
        doc->StartTest(c.mode, kAutoLevel);
        EXPECT_EQ(Shows(doc->Page), c.shows) << "mode " << c.mode;
    }
}

// Every way a run ends leaves it stopped with its reason on the page; nothing moves it after that.
TEST_F(TestDocRun, RunEndings)
{
    const struct {
        const char* name;
        int mode;
        std::function<void(TTestDoc&)> end;
        const char* reason;
    } cases[] = {
        {"NEXT on the last question", kStep, [](TTestDoc& d) { testing::RunThroughRight(d); }, "test-end"},
        {"SKIP on the last message page", kStepMsg,
         [](TTestDoc& d) {
             RunToLastMessage(d);
             d.SkipPage();
         },
         "test-end"},
        {"the examinee stops", kList, [](TTestDoc& d) { d.StopTest("user-stop"); }, "user-stop"},
        {"the time runs out", kStep,
         [](TTestDoc& d) {
             d.Tick();
             d.Tick();
         },
         "time-out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before StartTest, which starts the countdown from it. Two seconds let the last case
        // run out after two ticks, and the other cases end without a tick.
        doc->TimeLimit = std::chrono::seconds(2);
        doc->StartTest(c.mode, kAutoLevel);
        c.end(*doc);
        EXPECT_FALSE(doc->Running);
        EXPECT_EQ(doc->StopReason, c.reason);
        EXPECT_EQ(Shows(doc->Page), std::string("stop ") + c.reason);

        // The calls below would each change a live run; on an ended one the page, the reason and
        // the time must stay.
        const std::vector<std::string> page = doc->Page;
        const auto passed = doc->PassTime;
        Post(*doc, 0, 1);
        doc->NextPage();
        doc->SkipPage();
        doc->Tick();
        // A second stop with another reason must not replace the first, as the time-out case
        // shows.
        doc->StopTest("user-stop");
        EXPECT_EQ(doc->Page, page);
        EXPECT_EQ(doc->StopReason, c.reason);
        EXPECT_EQ(doc->PassTime, passed);
        doc->RefreshPage();
        EXPECT_EQ(doc->Page, page);
    }
}

// The server records a run that NEXT ends; one that SKIP ends on the last message page must look
// the same to it.
TEST_F(TestDocRun, SkipEndsAStepMsgRunLikeNext)
{
    auto other = testing::MakeRunTest();
    // Both runs are brought to the same last message page, so the final NEXT or SKIP is the only
    // difference between them.
    for (TTestDoc* d : {doc.get(), other.get()}) {
        d->StartTest(kStepMsg, kAutoLevel);
        RunToLastMessage(*d);
    }
    doc->NextPage();
    other->SkipPage();
    EXPECT_EQ(other->Page, doc->Page);
    EXPECT_EQ(other->Running, doc->Running);
    EXPECT_EQ(other->StopReason, doc->StopReason);
    EXPECT_EQ(other->Current, doc->Current);
    EXPECT_EQ(other->AnsweredQuestions, doc->AnsweredQuestions);
    EXPECT_TRUE(other->Pager->Finished());
}

TEST_F(TestDocRun, NothingHappensBeforeTheFirstStart)
{
    const std::vector<std::function<void(TTestDoc&)>> operations = {
        [](TTestDoc& d) { d.NextPage(); },   [](TTestDoc& d) { d.SkipPage(); },
        [](TTestDoc& d) { d.BuildPage(); },  [](TTestDoc& d) { d.RefreshPage(); },
        [](TTestDoc& d) { d.BuildReport(); }, [](TTestDoc& d) { d.Tick(); },
        [](TTestDoc& d) { d.StopTest("user-stop"); }};
    // The operations follow one another on the same document, so a trace left by one would also
    // fail the checks after the next.
    for (const auto& operation : operations) {
        operation(*doc);
        EXPECT_TRUE(doc->Page.empty());
        EXPECT_FALSE(doc->Running);
        EXPECT_TRUE(doc->StopReason.empty());
        EXPECT_EQ(doc->PassTime, std::chrono::seconds(0));
    }
}

TEST_F(TestDocRun, TicksCountTimeAndEndTheRunAtTheLimit)
{
    // Limit 0 means no limit: time is counted, nothing is left and the run goes on. With limit 3
    // and five ticks the third tick stops the run and the last two are ignored, so the passed time
    // stays 3.
    const struct {
        int limit;
        int ticks;
        int passed;
        int left;
        bool running;
    } cases[] = {{0, 3, 3, 0, true}, {5, 3, 3, 2, true}, {3, 3, 3, 0, false}, {3, 5, 3, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + ", ticks " + std::to_string(c.ticks));
        doc->TimeLimit = std::chrono::seconds(c.limit);
        doc->StartTest(kStep, kAutoLevel);
        for (int i = 0; i < c.ticks; ++i)
            doc->Tick();
        EXPECT_EQ(doc->PassTime.count(), c.passed);
        EXPECT_EQ(doc->LeftTime.count(), c.left);
        EXPECT_EQ(doc->Running, c.running);
        EXPECT_EQ(Shows(doc->Page), c.running ? "s1[q1#1]" : "stop time-out");
    }
}

TEST_F(TestDocRun, MeasuredTimeSetsTheClocksButLeavesTheStopToTheOwner)
{
    // The time left does not go below 0: 9 of 5 seconds shows 9 passed and 0 left. A negative time
    // counts as 0, so -2 leaves all 5 seconds. Even past the limit the run goes on until StopTest
    // is called.
    const struct {
        int limit;
        int passed;
        int shownPassed;
        int left;
    } cases[] = {{0, 7, 7, 0}, {5, 3, 3, 2}, {5, 9, 9, 0}, {5, -2, 0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + ", passed " + std::to_string(c.passed));
        doc->TimeLimit = std::chrono::seconds(c.limit);
        doc->StartTest(kStep, kAutoLevel);
        doc->SetPassTime(std::chrono::seconds(c.passed));
        EXPECT_EQ(doc->PassTime.count(), c.shownPassed);
        EXPECT_EQ(doc->LeftTime.count(), c.left);
        EXPECT_TRUE(doc->Running);
    }
    // The last case left the passed time at 0, so a call that still worked would show 100 here.
    doc->StopTest("user-stop");
    doc->SetPassTime(std::chrono::seconds(100));
    EXPECT_EQ(doc->PassTime.count(), 0) << "an ended run keeps its time";
}

TEST_F(TestDocRun, PostedIndexesThatNameNoQuestionOnThePageAreIgnored)
{
    doc->StartTest(kStep, kAutoLevel);
    // Only position 0 is on the page. Other numbers are dropped without an error, unlike text that
    // is no number, which throws.
    for (const char* index : {"99", "-1", "5"})
        doc->PostAnswer(index, "0", "1");
    Post(*doc, 1, 0);  // q2 is not on the page
    Post(*doc, 0, 7);  // no such answer
    // A posted 0 does not tick the answer, so q1 still counts as unanswered.
    Post(*doc, 0, 0, "0");
    doc->PostAnswer("0", "x", "1");
    doc->NextPage();
    // Nothing posted so far counted, so NEXT shows q1 again under the same number.
    EXPECT_EQ(Shows(doc->Page), "s1[q1#1]");
    EXPECT_FALSE(doc->Questions.Items(1).Answered);

    Post(*doc, 0, 1);
    doc->NextPage();
    EXPECT_EQ(Shows(doc->Page), "s1[q2#2]") << "the run is not stuck";
    // The answer posted for q2 while it was off the page was dropped, not saved up for its turn.
    EXPECT_EQ(doc->Questions.Items(1).Answers.Items(0).Given, "");
}

TEST_F(TestDocRun, AnswersPostedOnAMessagePageAreIgnored)
{
    doc->StartTest(kStepMsg, kAutoLevel);
    Post(*doc, 0, 1);
    doc->NextPage();
    ASSERT_EQ(Shows(doc->Page), "message Верно!");
    // These are the right answers to q2, which is the next question but not yet on the page. If
    // they were kept, q2 would be answered before the examinee saw it.
    Post(*doc, 1, 0);
    Post(*doc, 1, 2);
    doc->NextPage();
    EXPECT_EQ(Shows(doc->Page), "s1[q2#2]");
    EXPECT_FALSE(doc->Questions.Items(1).Answered);
}

TEST_F(TestDocRun, QuestionIndexThatIsNoNumberIsRefused)
{
    doc->StartTest(kStep, kAutoLevel);
    // The last value has only digits but is too large for a 32-bit int.
    for (const char* index : {"", "q1", "1x", "99999999999"})
        EXPECT_THROW(doc->PostAnswer(index, "0", "1"), EConvertError) << index;
    // The index is converted before anything is stored, so a refused post leaves no entry behind.
    EXPECT_EQ(doc->AnswerBuf.Count(), 0);
}

// The texts of every element named `name` below `node`, in document order.
void CollectTexts(const xmlNode* node, std::string_view name, std::vector<std::string>& texts)
{
    // A match is added before its own children are searched, which gives document order and also
    // finds matches nested in one another.
    for (const xmlNode* child : xml::ChildElements(node)) {
        if (xml::Name(child) == name)
            texts.push_back(xml::Text(child));
        CollectTexts(child, name, texts);
    }
}

TEST_F(TestDocRun, PostedValuesKeepOnlyWhatAPageCanCarry)
{
    doc->StartTest(kList, kMiddleLevel);
    // XML 1.0 does not allow the control characters 01 and 0B, FF is never valid in UTF-8, and ED
    // A0 80 encodes a lone surrogate. All are cut out and the letters around them close up.
    Post(*doc, 2, 0, "\x01Пар\xFFиж\x0B\xED\xA0\x80");
    // Markup characters are legal text once escaped, so they must come through unchanged.
    Post(*doc, 4, 0, "<Россия & \"Co\">");
    // EF BF BE is U+FFFE, well-formed UTF-8 but a character that XML excludes.
    Post(*doc, 4, 1, "Франция\xEF\xBF\xBE");
    doc->NextPage();
    EXPECT_EQ(doc->Questions.Items(2).Answers.Items(0).Given, "Париж");
    // The value is cleaned before it is judged, so q3 still earns its 2 points.
    EXPECT_EQ(doc->Questions.Items(2).Current, 2);

    doc->BuildReport();
    // Parsing the report proves that it is well-formed and undoes the escaping, so the texts can
    // be compared with the plain values. The nodes belong to this document and are read while it
    // is alive.
    const xml::DocPtr report = testing::ParsePage(doc->Page);
    ASSERT_TRUE(report);
    std::vector<std::string> given;
    CollectTexts(xmlDocGetRootElement(report.get()), "answ-output", given);
    EXPECT_EQ(given, (std::vector<std::string>{"Париж", "<Россия & \"Co\">", "Франция"}));
}

}  // namespace
}  // namespace zelmora
