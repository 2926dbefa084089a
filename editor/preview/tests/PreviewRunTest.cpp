#include "editor/preview/PostFields.h"
#include "editor/preview/PreviewRun.h"

#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace zelmora::editor {
namespace {

// Two single-choice questions in one section, nothing shuffled: answer 1 of each is right.
constexpr std::string_view kTwoQuestions = R"(<test><name>Проба</name><questions>
<single id="first" random="n" format="custom"><p>Первый?</p><answer rating="0">нет</answer><answer rating="1">да</answer></single>
<single id="second" random="n" format="custom"><p>Второй?</p><answer rating="0">нет</answer><answer rating="1">да</answer></single>
</questions><selector><section id="only"><name>Единственная</name><allout random="n" idref="first second"></allout></section></selector></test>)";

// A warm-up question, then a section that draws by level: "hard" at the maximum level, "middle" at
// the middle one, "easy" at the minimum.
constexpr std::string_view kLevels = R"(<test><name>Уровни</name><questions>
<single id="warm" random="n" format="custom"><p>Разминка?</p><answer rating="0">нет</answer><answer rating="1">да</answer></single>
<single id="hard" random="n" format="custom"><p>Трудный</p><answer rating="1">да</answer></single>
<single id="middle" random="n" format="custom"><p>Средний</p><answer rating="1">да</answer></single>
<single id="easy" random="n" format="custom"><p>Лёгкий</p><answer rating="1">да</answer></single>
</questions><selector>
<section id="first"><name>Первая</name><allout random="n" idref="warm"></allout></section>
<section id="second"><name>Вторая</name><goodout idref="hard"></goodout><midlout idref="middle"></midlout><badout idref="easy"></badout></section>
</selector></test>)";

// The same questions without a section of their own: the run makes one.
constexpr std::string_view kNoSections = R"(<test><name>Без секций</name><questions>
<single id="first" random="n" format="custom"><p>Первый?</p><answer rating="1">да</answer></single>
</questions></test>)";

class PreviewRunTest : public ::testing::Test {
protected:
    testing::ScopedTestSchemas schemas;
    TTestDoc doc;

    static void SetUpTestSuite() { RegisterQuestionKinds(); }
    void Load(std::string_view body) { TTestParserObj().LoadFromMemory(testing::TestFileText(body), doc); }
    std::string PageText() const
    {
        std::string text;
        for (const std::string& line : doc.Page)
            text += line + "\n";
        return text;
    }
    bool Shows(std::string_view fragment) const { return PageText().find(fragment) != std::string::npos; }
    // A post as the page's form sends it, taken the way the window takes it.
    bool Post(TPreviewRun& run, std::string_view body) { return run.HandlePost(ReadPost(DecodePostFields(body))); }
};

// The level choice decides the second section's questions: fixed levels whatever the first
// section's result, "Авто" (and a hand-edited value out of range) by that result.
TEST_F(PreviewRunTest, LevelChoicesDrawTheirPools)
{
    Load(kLevels);
    struct Case {
        int settingsLevel;
        const char* answer;  // to the warm-up question: "1" right, "0" wrong
        const char* shown;
    };
    for (const Case c : {Case{0, "1", "hard"}, Case{0, "0", "easy"}, Case{1, "1", "easy"}, Case{2, "1", "middle"},
                         Case{2, "0", "middle"}, Case{3, "0", "hard"}, Case{7, "1", "hard"}, Case{-2, "0", "easy"}}) {
        TPreviewRun run(doc, 0, c.settingsLevel);
        run.Reload();
        Post(run, std::string("ANSW%2F0=") + c.answer + "&CMD%2FNEXT=1");
        EXPECT_TRUE(Shows(std::string("id=\"") + c.shown + "\"")) << c.settingsLevel << " " << c.answer;
    }
}

TEST_F(PreviewRunTest, ModesGiveTheirPagesAndAChoiceLastsUntilChangedAgain)
{
    Load(kLevels);
    TPreviewRun run(doc, 9, 0);  // out of range: the first mode
    struct Case {
        int mode;  // -1: no new choice
        const char* root;
    };
    for (const Case c : {Case{-1, "<test-out mode=\"step\">"}, Case{1, "<test-out mode=\"list\">"},
                         Case{-1, "<test-out mode=\"list\">"}, Case{2, "<test-out mode=\"stepmsg\">"},
                         Case{0, "<test-out mode=\"step\">"}}) {
        if (c.mode >= 0)
            run.Choose(c.mode, 1);
        run.Reload();
        EXPECT_TRUE(Shows(c.root)) << c.mode;
        EXPECT_EQ(run.PreviewMode(), c.mode >= 0 ? c.mode : run.PreviewMode());
    }
}

TEST_F(PreviewRunTest, AnswersPostedInLowerCaseAreAppliedOnNext)
{
    Load(kTwoQuestions);
    TPreviewRun run(doc, 0, 0);
    run.Reload();
    ASSERT_TRUE(Shows("<question-out number=\"1\" id=\"first\">"));
    EXPECT_TRUE(Post(run, "answ%2F0=1&cmd%2Fnext=x"));
    EXPECT_TRUE(Shows("<question-out number=\"2\" id=\"second\">"));
    EXPECT_EQ(doc.Questions.Items(0).Answers.Items(1).Given, "1");
    EXPECT_EQ(doc.AnswerBuf.Count(), 0);
}

TEST_F(PreviewRunTest, PostsWithoutACommandStayBufferedAndLeaveThePage)
{
    Load(kTwoQuestions);
    TPreviewRun run(doc, 0, 0);
    run.Reload();
    const std::vector<std::string> before = doc.Page;
    EXPECT_FALSE(Post(run, "ANSW%2F0=1&CMD%2FSTOP=1"));
    EXPECT_FALSE(Post(run, ""));
    EXPECT_EQ(doc.Page, before);
    EXPECT_EQ(doc.AnswerBuf.Count(), 1);
    // The buffered answer counts once a later post moves on.
    EXPECT_TRUE(Post(run, "CMD%2FNEXT=1"));
    EXPECT_TRUE(Shows("id=\"second\""));
}

TEST_F(PreviewRunTest, SkipThenNextInOnePostMovesOnAsNext)
{
    Load(kTwoQuestions);
    TPreviewRun run(doc, 0, 0);
    run.Reload();
    EXPECT_TRUE(Post(run, "ANSW%2F0=1&CMD%2FSKIP=1&CMD%2FNEXT=1"));
    EXPECT_EQ(doc.Questions.Items(0).Answers.Items(1).Given, "1");
    // Skipping would have dropped the answer and shown the second question unanswered as well, so
    // the report tells the two apart.
    run.Report();
    EXPECT_TRUE(Shows("<test-out mode=\"report\">"));
    EXPECT_TRUE(Shows("id=\"first\""));
    EXPECT_FALSE(Shows("id=\"second\""));
}

TEST_F(PreviewRunTest, ReportShowsTheRightAnswersAndReloadHidesThemAgain)
{
    Load(kTwoQuestions);
    TPreviewRun run(doc, 0, 0);
    run.Reload();
    Post(run, "ANSW%2F0=0&CMD%2FNEXT=1");
    run.Report();
    EXPECT_TRUE(Shows("right=\"1\""));
    run.Reload();
    EXPECT_FALSE(doc.ShowRight);
    EXPECT_FALSE(Shows("right="));
    EXPECT_TRUE(Shows("id=\"first\""));
}

TEST_F(PreviewRunTest, AQuestionNamedByNoNumberIsRefused)
{
    Load(kTwoQuestions);
    TPreviewRun run(doc, 0, 0);
    run.Reload();
    EXPECT_THROW(Post(run, "ANSW%2Fx=1&CMD%2FNEXT=1"), EConvertError);
}

TEST_F(PreviewRunTest, ClosingLeavesTheSectionsAsTheTestHadThem)
{
    for (const auto& [body, sections] : {std::pair{kNoSections, 0}, std::pair{kTwoQuestions, 1}}) {
        TTestDoc doc;
        TTestParserObj().LoadFromMemory(testing::TestFileText(body), doc);
        TPreviewRun run(doc, 0, 0);
        run.Show();
        run.Reload();
        EXPECT_EQ(doc.Sections.Count(), 1);
        run.Close();
        EXPECT_EQ(doc.Sections.Count(), sections);
    }
}

}  // namespace
}  // namespace zelmora::editor
