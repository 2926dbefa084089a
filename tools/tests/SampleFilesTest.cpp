/*
 * Checks the sample test and the profiles in the data folder against the code that reads, runs and
 * writes them. The SampleTest fixture loads content.xml into a new document for each test; some
 * tests inspect its questions, pools and messages, and one runs it page by page with answers made
 * up by Given. The SampleProfiles tests need no document and work on the mark and view profiles
 * directly. Editing the sample's ids, sections or texts means adjusting the expectations here.
 */
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "platform/FileNames.h"
#include "platform/Utf8Text.h"
#include "profiles/ViewProfile.h"
#include "tools/tests/ToolsTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

const fs::path kSample = testing::AssembledData() / "Samples/demo";
const fs::path kProfiles = testing::AssembledData() / "Programs/data";

// The sample test loaded as the server loads it, with the schemas the build installs.
class SampleTest : public ::testing::Test {
protected:
    // Runs before each test, so RegisterQuestionKinds may be called several times in one process.
    // The new document keeps the answers and the mark profile of one test out of the others.
    void SetUp() override
    {
        RegisterQuestionKinds();
        TTestParserObj().LoadFromFile(kSample / "content.xml", doc_);
    }

    // Built before SetUp runs, so the schemas in Shared, beside this Programs folder, can be found
    // when the document is loaded.
    testing::ScopedHome home_{testing::AssembledData() / "Programs"};
    TTestDoc doc_;
};

TEST_F(SampleTest, ShowsEveryKindInBothLayoutsWithItsPicture)
{
    EXPECT_EQ(doc_.Name, "Математика: демонстрационный тест");
    // An assertion rather than an expectation, because the next line indexes the first element.
    ASSERT_EQ(doc_.Abstract.size(), 1u);
    EXPECT_TRUE(Trim(doc_.Abstract[0]).starts_with("Тест для знакомства с Zelmora.")) << doc_.Abstract[0];

    std::set<std::string> kinds, freeKinds;
    for (const TQuestion& question : doc_.Questions) {
        kinds.emplace(question.KindName());
        if (question.FreeLayout)
            freeKinds.emplace(question.KindName());
        EXPECT_GT(question.MaxRating(), 0) << question.Id;
    }
    // Comparing sets fails on a kind that is missing and also on a new one the list does not name.
    EXPECT_EQ(kinds, (std::set<std::string>{"single", "check", "text", "number", "box"}));
    EXPECT_EQ(freeKinds, (std::set<std::string>{"text", "number"}));

    // Every picture a question names lies beside content.xml, as the test storage serves it.
    const TQuestion& hypotenuse = doc_.Questions.Items(doc_.Questions.IndexByRef("hypotenuse"));
    EXPECT_NE(hypotenuse.Content.GetText().find("<img src=\"triangle.png\""), std::string::npos);
    EXPECT_TRUE(FindInFolderNoCase(kSample, "triangle.png"));
    // These eight bytes are the PNG signature, so a file of another format under this name fails.
    EXPECT_EQ(ReadFileBytes(kSample / "triangle.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(SampleTest, TheLastSectionDrawsByLevelAndEveryQuestionIsInAPool)
{
    ASSERT_EQ(doc_.Sections.Count(), 3);
    // Multisets keep repeats: a question in two pools would appear twice and one in no pool would
    // be missing, so equality with the full list of indexes means each question is in exactly one
    // pool.
    std::multiset<int> pooled;
    for (const TSection& section : doc_.Sections) {
        EXPECT_FALSE(section.Name.empty());
        for (const TSectionPool* pool : section.Pools())
            pooled.insert(pool->Indexes.begin(), pool->Indexes.end());
    }
    std::multiset<int> all;
    for (int i = 0; i < doc_.Questions.Count(); ++i)
        all.insert(i);
    EXPECT_EQ(pooled, all);

    const TSection& levels = doc_.Sections.Items(2);
    // With an empty base pool, this section has nothing to draw but the two questions of each
    // level.
    EXPECT_EQ(levels.BasePool.Indexes.Count(), 0);
    for (int level : {kMaximumLevel, kMiddleLevel, kMinimumLevel})
        EXPECT_EQ(levels.LevelPool(level).Indexes.Count(), 2) << level;
}

TEST_F(SampleTest, HasMessagesForQuestionsAndSectionsOfEveryResult)
{
    std::set<std::pair<TMessageTarget, int>> covered;
    for (const TTestMessage& message : doc_.Messages) {
        EXPECT_FALSE(message.Text.empty());
        // A message without results counts for all three, while one that lists just result 1 adds
        // a single pair. The six pairs expected are three results for questions and three for
        // sections.
        for (int result : {0, 1, 2}) {
            if (message.Results.Count() == 0 || message.Results.IndexOf(result) >= 0)
                covered.insert({message.TargetKind, result});
        }
    }
    EXPECT_EQ(covered.size(), 6u);
}

// What an examinee types or chooses for one answer of the sample, rightly or wrongly.
std::string Given(const TQuestion& question, int answer, bool right)
{
    const TAnswer& a = question.Answers.Items(answer);
    const std::string_view kind = question.KindName();
    if (kind == "single" || kind == "check") {
        // Finds the first answer that earns nothing; the loop has no bound, so the question must
        // have such an answer. With ratings 0, 1, 0 the right reply is "", "1", "" and the wrong
        // one "1", "", "".
        int firstWrong = 0;
        while (question.Answers.Items(firstWrong).Rating > 0)
            ++firstWrong;
        return (right ? a.Rating > 0 : answer == firstWrong) ? "1" : "";
    }
    // The sequence of a backslash and a star is cut out of the stored answer before it is given,
    // so "abc\*" is sent as "abc".
    if (kind == "text")
        return right ? ReplaceAll(a.Right, "\\*", "") : "не знаю";
    // A range is answered with its lower bound: "3..5" gives "3". Without ".." the search returns
    // npos and the whole text is taken.
    if (kind == "number")
        return right ? a.Right.substr(0, a.Right.find("..")) : "-1";
    // A matching question answered wrongly takes every answer's neighbour's value.
    return right ? a.Right : question.Answers.Items((answer + 1) % question.Answers.Count()).Right;
}

// The sample's adaptive design: the geometry section's result decides from which pool the last
// section draws, and a run in messages mode says so between the pages.
TEST_F(SampleTest, TheGeometryResultChoosesTheLevelOfTheLastSection)
{
    // Added before the runs so that the first case can expect a mark; this profile gives "отлично"
    // at 100 percent.
    doc_.MarkProfiles.Add(TTestParserObj().LoadMarkProfile(testing::AssembledData() /
                                                           "Programs/data/MarkProfiles/five-point.xml"));
    const std::set<std::string> geometry = {"polygons", "hypotenuse", "units", "fractions"};
    struct Case {
        const char* name;
        int mode;
        std::set<std::string> wrong;
        int level;
        const char* message;
        const char* mark;
    };
    // Two of the four geometry questions wrong lead to the middle level, all four to the lowest.
    // Messages are looked for in the runs with mode 2, and a null message or mark is not checked.
    const Case cases[] = {
        {"all right", 0, {}, kMaximumLevel, nullptr, "отлично"},
        {"geometry partly wrong", 2, {"units", "fractions"}, kMiddleLevel, "среднего уровня", nullptr},
        {"geometry all wrong", 2, geometry, kMinimumLevel, "Геометрия далась трудно", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same document is started again for each case, so StartTest has to clear the answers
        // and the selection of the run before.
        doc_.StartTest(c.mode, kAutoLevel);
        std::string pages;
        // The limit of 100 pages turns a run that does not end into a failed assertion below
        // instead of an endless loop. The page's text is collected before NextPage moves on.
        for (int page = 0; doc_.Running && page < 100; ++page) {
            for (const std::string& line : doc_.Page)
                pages += line;
            // Answers for questions off the page are ignored, so every question gets its answer.
            for (const TQuestion& question : doc_.Questions) {
                for (int answer = 0; answer < question.Answers.Count(); ++answer)
                    doc_.PostAnswer(std::to_string(question.Index), std::to_string(answer),
                                    Given(question, answer, !c.wrong.contains(question.Id)));
            }
            doc_.NextPage();
        }
        ASSERT_FALSE(doc_.Running);
        EXPECT_EQ(doc_.StopReason, "test-end");

        const TSection& levels = doc_.Sections.Items(2);
        EXPECT_EQ(levels.Level, c.level);
        // The drawn questions must be the whole pool of the chosen level, so one from another
        // level fails as surely as one left out.
        std::set<int> drawn, pool(levels.LevelPool(c.level).Indexes.begin(), levels.LevelPool(c.level).Indexes.end());
        for (const TQuestion& question : levels.Selection)
            drawn.insert(question.Index);
        EXPECT_EQ(drawn, pool);
        if (c.message != nullptr) {
            EXPECT_NE(pages.find(c.message), std::string::npos);
        }
        // Full marks must come to 100 percent although the four questions of the two other levels
        // were not drawn.
        if (c.mark != nullptr) {
            EXPECT_EQ(doc_.Percent, 100);
            EXPECT_EQ(doc_.Mark, c.mark);
        }
    }
}

// The sample profiles are the files their own writers make, so the console reads them as its own.
TEST(SampleProfiles, AreWrittenAsTheirWritersWriteThem)
{
    // The copies go to a scratch folder and are compared byte for byte, so spacing and attribute
    // order count too. A profile edited by hand must keep the form its writer gives it.
    testing::TempFolder scratch;
    const TTestParserObj parser;
    const std::unique_ptr<TMarkProfile> marks = parser.LoadMarkProfile(kProfiles / "MarkProfiles/five-point.xml");
    ASSERT_TRUE(marks);
    parser.SaveMarkProfile(*marks, scratch.Path() / "marks.xml");
    EXPECT_EQ(ReadFileBytes(scratch.Path() / "marks.xml"), ReadFileBytes(kProfiles / "MarkProfiles/five-point.xml"));

    for (const char* name : {"step.xml", "list.xml", "stepmsg.xml"}) {
        TViewProfile view;
        view.LoadFromFile(kProfiles / "ViewProfiles" / name);
        view.SaveToFile(scratch.Path() / name);
        EXPECT_EQ(ReadFileBytes(scratch.Path() / name), ReadFileBytes(kProfiles / "ViewProfiles" / name)) << name;
    }
}

TEST(SampleProfiles, GiveRussianMarksAndTheThreeDisplayModes)
{
    const std::unique_ptr<TMarkProfile> marks =
        TTestParserObj().LoadMarkProfile(kProfiles / "MarkProfiles/five-point.xml");
    ASSERT_TRUE(marks);
    // The pairs 49 and 50, and 84 and 85, stand on both sides of a threshold, which shows that 50
    // and 85 already earn the better mark.
    const std::pair<int, const char*> marksByPercent[] = {
        {0, "неудовлетворительно"}, {49, "неудовлетворительно"}, {50, "удовлетворительно"},
        {70, "хорошо"},             {84, "хорошо"},              {85, "отлично"},
        {100, "отлично"},
    };
    for (const auto& [percent, mark] : marksByPercent)
        EXPECT_EQ(marks->GetMark(percent), mark) << percent;

    const std::tuple<const char*, TViewRunMode, bool> views[] = {
        {"step.xml", TViewRunMode::Step, true},
        {"list.xml", TViewRunMode::List, false},
        {"stepmsg.xml", TViewRunMode::StepWithMessages, false},
    };
    for (const auto& [name, mode, skip] : views) {
        // A new profile for each file keeps a value read from one from passing the checks of the
        // next.
        TViewProfile view;
        view.LoadFromFile(kProfiles / "ViewProfiles" / name);
        EXPECT_EQ(view.RunMode, mode) << name;
        EXPECT_EQ(view.AllowQuestionSkip, skip) << name;
        EXPECT_TRUE(view.ShowResults && view.ShowReport) << name;
    }
}

}  // namespace
}  // namespace zelmora
