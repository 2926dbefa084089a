#include "model/tests/RunFixture.h"

#include "tests/support/TestSupport.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

using testing::GoldenTranscript;
using testing::Post;
using testing::Shows;

constexpr int kStep = 0;
constexpr int kList = 1;
constexpr int kStepMsg = 2;

const LocalDateTime kStart{2024, 3, 5, 9, 30, 0};

class TestDocRun : public ::testing::Test {
protected:
    TestDocRun() { testing::SeedRandom(7); }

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
    Post(*doc, 1, 0);
    Post(*doc, 1, 2);
    Post(*doc, 0, 1);
    doc->NextPage();
    pages.Add("NEXT: q2 fully right, q1 not on the page", doc->Page);
    Post(*doc, 0, 0);
    doc->NextPage();
    pages.Add("NEXT: q1 wrong, section 2 at level 1", doc->Page);
    for (int i = 0; i < 3; ++i)
        doc->Tick();
    Post(*doc, 2, 0, "  Париж ");
    doc->NextPage();
    pages.Add("three ticks, NEXT: q3 right", doc->Page);
    Post(*doc, 4, 0, "Россия");
    Post(*doc, 4, 1, "франция");
    doc->NextPage();
    const std::vector<std::string> endPage = doc->Page;
    pages.Add("NEXT: q5 right, the end", doc->Page);
    doc->ShowRight = true;
    doc->BuildReport();
    pages.Add("report with right values", doc->Page);
    pages.Check();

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
    doc->NextPage();
    pages.Add("NEXT", doc->Page);
    Post(*doc, 1, 0);
    Post(*doc, 1, 2);
    doc->NextPage();
    EXPECT_EQ(Shows(doc->Page), "message Верно!");
    doc->NextPage();
    pages.Add("NEXT: q2 right, NEXT", doc->Page);
    doc->NextPage();
    pages.Add("NEXT: section 2 at level 0", doc->Page);
    Post(*doc, 2, 0, "Лион");
    doc->NextPage();
    pages.Add("NEXT: q3 wrong, no message", doc->Page);
    Post(*doc, 3, 0, "4");
    doc->NextPage();
    EXPECT_EQ(Shows(doc->Page), "message Верно!");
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

}  // namespace
}  // namespace zelmora
