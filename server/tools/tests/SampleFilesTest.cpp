/*
 * Loads the demo test and the sample profiles from the assembled data folder through the program's
 * own parsers, then checks what they hold. SampleTest parses content.xml afresh for each of its
 * tests, which look at question kinds and pictures, at the section pools and at the result
 * messages. The SampleProfiles tests need no fixture: one saves each profile again and compares
 * bytes, the other checks marks and display modes.
 */
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "platform/FileNames.h"
#include "platform/Utf8Text.h"
#include "profiles/ViewProfile.h"
#include "server/tools/tests/ToolsTestSupport.h"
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
    void SetUp() override
    {
        // The kinds are registered before the parse, so they are known when the questions are
        // read. SetUp runs once per test, so this call is repeated within one process and has to
        // bear that.
        RegisterQuestionKinds();
        TTestParserObj().LoadFromFile(kSample / "content.xml", doc_);
    }

    // Declared before doc_, so the home folder is set before the document exists and stays set
    // until the document is gone.
    testing::ScopedHome home_{testing::AssembledData() / "Programs"};
    TTestDoc doc_;
};

TEST_F(SampleTest, ShowsEveryKindInBothLayoutsWithItsPicture)
{
    EXPECT_EQ(doc_.Name, "Математика: демонстрационный тест");
    // ASSERT stops the test here on a wrong size, because the next line reads element 0.
    ASSERT_EQ(doc_.Abstract.size(), 1u);
    EXPECT_TRUE(Trim(doc_.Abstract[0]).starts_with("Тест для знакомства с Zelmora.")) << doc_.Abstract[0];

    // Sets drop repeats, so the comparisons below fail on a missing kind as well as on an
    // unexpected one, however many questions share a kind.
    std::set<std::string> kinds, freeKinds;
    for (const TQuestion& question : doc_.Questions) {
        kinds.emplace(question.KindName());
        if (question.FreeLayout)
            freeKinds.emplace(question.KindName());
        EXPECT_GT(question.MaxRating(), 0) << question.Id;
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"single", "check", "text", "number", "box"}));
    EXPECT_EQ(freeKinds, (std::set<std::string>{"text", "number"}));

    // Every picture a question names lies beside content.xml, as the test storage serves it.
    const TQuestion& hypotenuse = doc_.Questions.Items(doc_.Questions.IndexByRef("hypotenuse"));
    EXPECT_NE(hypotenuse.Content.GetText().find("<img src=\"triangle.png\""), std::string::npos);
    EXPECT_TRUE(FindInFolderNoCase(kSample, "triangle.png"));
    // These are the eight signature bytes of a PNG file. They include both CR LF and a lone LF, so
    // a copy whose line ends were converted fails here.
    EXPECT_EQ(ReadFileBytes(kSample / "triangle.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(SampleTest, TheLastSectionDrawsByLevelAndEveryQuestionIsInAPool)
{
    ASSERT_EQ(doc_.Sections.Count(), 3);
    // A multiset keeps repeats, so a question placed in two pools fails as surely as one in none.
    // Pools {0, 1} and {1, 2} would give {0, 1, 1, 2} against the expected {0, 1, 2}.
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

    // Index 2 is the last section; the ASSERT on three sections above makes it valid.
    const TSection& levels = doc_.Sections.Items(2);
    EXPECT_EQ(levels.BasePool.Indexes.Count(), 0);
    for (int level : {kMaximumLevel, kMiddleLevel, kMinimumLevel})
        EXPECT_EQ(levels.LevelPool(level).Indexes.Count(), 2) << level;
}

TEST_F(SampleTest, HasMessagesForQuestionsAndSectionsOfEveryResult)
{
    std::set<std::pair<TMessageTarget, int>> covered;
    for (const TTestMessage& message : doc_.Messages) {
        EXPECT_FALSE(message.Text.empty());
        for (int result : {0, 1, 2}) {
            // A message with an empty Results list counts for all three results. Several messages
            // for the same target and result add one pair only.
            if (message.Results.Count() == 0 || message.Results.IndexOf(result) >= 0)
                covered.insert({message.TargetKind, result});
        }
    }
    // Six pairs are two target kinds times the three results, so one uncovered combination brings
    // the size down to five.
    EXPECT_EQ(covered.size(), 6u);
}

// The sample profiles are the files their own writers make, so the console reads them as its own.
TEST(SampleProfiles, AreWrittenAsTheirWritersWriteThem)
{
    testing::TempFolder scratch;
    const TTestParserObj parser;
    const std::unique_ptr<TMarkProfile> marks = parser.LoadMarkProfile(kProfiles / "MarkProfiles/five-point.xml");
    ASSERT_TRUE(marks);
    parser.SaveMarkProfile(*marks, scratch.Path() / "marks.xml");
    // Comparing bytes rather than parsed values also catches differences in indentation, attribute
    // order and line ends.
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
    // The pairs 49 and 50, and 84 and 85, sit on either side of a change of mark, so a threshold
    // moved by one percent there fails. 0 and 100 check the ends of the scale.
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
        TViewProfile view;
        view.LoadFromFile(kProfiles / "ViewProfiles" / name);
        EXPECT_EQ(view.RunMode, mode) << name;
        EXPECT_EQ(view.AllowQuestionSkip, skip) << name;
        EXPECT_TRUE(view.ShowResults && view.ShowReport) << name;
    }
}

}  // namespace
}  // namespace zelmora
