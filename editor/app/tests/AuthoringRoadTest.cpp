// A teacher's whole road: a test authored only through quillary's windows, saved as .xtf, read back
// through the document type, then taken on the server over HTTP and scored as it was authored.
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "editor/app/QuillaryApp.h"
#include "editor/app/tests/EditorDriving.h"
#include "editor/main/MainFrm.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/archive/tests/ZipFixture.h"
#include "model/tests/TestFileSupport.h"
#include "platform/FileNames.h"
#include "profiles/ViewProfile.h"
#include "server/tests/CommandServer.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <regex>

namespace zelmora::editor {
namespace {

namespace fs = std::filesystem;
using desktop::TDialogs;
using testing::TAuthoredQuestion;
using testing::TEditorDriver;
using zelmora::testing::Browser;
using zelmora::testing::Eventually;
using zelmora::testing::Location;
using zelmora::testing::PageKind;
using zelmora::testing::TestResponse;

// A question as authored, and what an examinee posts for it: its fields after "ANSW/<code>/<n>".
struct Question {
    TAuthoredQuestion authored;
    // The points for answering as in `right`; `wrongPoints` is what the `wrong` fields still earn.
    int maxPoints;
    // The field part is empty for a single choice, whose value is the chosen answer's index. Other
    // kinds name the answer in the field, as "/0", and put "1" or the typed text in the value.
    std::vector<std::pair<std::string, std::string>> right, wrong;
    int wrongPoints;
};

// The position in this list is the question's number everywhere else: in the section's pools, the
// message's targets and the posted field names. Inserting or moving an entry means changing those
// too.
const std::vector<Question>& Road()
{
    // The maxima add up to 3 + 4 + 5 + 4 + 4 + 5 = 25. The wrong answers still earn 5: 2 for the
    // one prime ticked in "check" and 3 for the first slot of "free-layout".
    static const std::vector<Question> questions = {
        {{"single", kSingleKind, false, false, {"Столица России?"}, {}, {{"Москва", 3, ""}, {"Казань", 0, ""}}}, 3,
         {{"", "0"}}, {{"", "1"}}, 0},
        {{"check", kCheckKind, false, false, {"Отметьте простые числа"}, {},
          {{"два", 2, ""}, {"четыре", 0, ""}, {"три", 2, ""}}},
         4, {{"/0", "1"}, {"/2", "1"}}, {{"/0", "1"}}, 2},
        {{"text-with-a-mask", kTextKind, false, false, {"Животное в полоску?"}, {}, {{"Ответ:", 5, "зебр\\*"}}}, 5,
         {{"/0", "зебра"}}, {{"/0", "лошадь"}}, 0},
        {{"number-with-a-range", kNumberKind, false, false, {"Число между три и четыре?"}, {},
          {{"Число:", 4, "3,1..3,2"}}},
         4, {{"/0", "3,15"}}, {{"/0", "3,5"}}, 0},
        {{"box", kBoxKind, false, false, {"Кто как говорит?"}, {}, {{"Мяу", 2, "Кот"}, {"Гав", 2, "Собака"}}}, 4,
         {{"/0", "Кот"}, {"/1", "Собака"}}, {{"/0", "Собака"}, {"/1", "Кот"}}, 0},
        {{"free-layout", kTextKind, true, false, {"Столица России — ", ", столица Франции — ", "."}, {},
          {{"Москва", 3, "москва"}, {"Париж", 2, "париж"}}},
         5, {{"/0", "москва"}, {"/1", "париж"}}, {{"/0", "москва"}, {"/1", "лондон"}}, 3},
    };
    return questions;
}

// The runs of a question's text, answer slots as "#<answer>", tags and spaces around them left out.
std::vector<std::string> ContentOf(const TQuestion& question)
{
    // The free-layout question gives "Столица России —", "#0", ", столица Франции —", "#1", ".".
    std::vector<std::string> items;
    for (int i = 0; i < question.Content.Count(); ++i) {
        const TQuestContentItem& item = question.Content.Items(i);
        if (const auto* run = std::get_if<TStrItm>(&item)) {
            const std::string plain = std::regex_replace(run->Text, std::regex("<[^>]*>|\r|\n"), "");
            // The surface keeps a space before a slot as a non-breaking one.
            const QString trimmed = QString::fromStdString(plain).trimmed();
            // A run of only tags and blanks leaves no item. The test drops blank authored runs in
            // the same way, so the two lists line up.
            if (!trimmed.isEmpty())
                items.push_back(trimmed.toStdString());
        } else {
            items.push_back("#" + std::to_string(std::get<TAnswLinkItm>(item).AnswerIndex));
        }
    }
    return items;
}

std::string Plain(const std::string& html)
{
    // Removes the line end that the surface puts after an answer's text. Only ordinary spaces at
    // the end are cut, so a stray leading space would still fail the comparison.
    std::string text = std::regex_replace(html, std::regex("<[^>]*>|\r|\n"), "");
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

class AuthoringRoadTest : public zelmora::testing::CommandServer {
protected:
    // The base fixture is built first, so its folder already exists here. Settings and data go
    // under it, apart from the user's own.
    AuthoringRoadTest() : home_(folder_.Path() / "teacher")
    {
        app_ = std::make_unique<TQuillaryApp>(std::make_unique<TEditorSettings>(home_ / "config", home_ / "data"));
        app_->Start({});
        app_->MainFrm().resize(900, 560);
        driver_ = std::make_unique<TEditorDriver>(app_->MainFrm(), "road");
    }
    ~AuthoringRoadTest() override
    {
        // The driver works on the application's window, so it goes before the application.
        driver_.reset();
        app_.reset();
        // The dialog record belongs to a single shared instance and would otherwise carry over
        // into the next test.
        TDialogs::Instance().ClearRecord();
    }

    TMainFrm& Frm() { return app_->MainFrm(); }

    // One run of the stored test over HTTP: the answers posted on the list page, then on to the end.
    void TakeTest(int testId, bool right)
    {
        Browser browser = NewBrowser();
        ASSERT_EQ(Location(LogIn(browser, "anna")), "home");
        browser.Get("/runtest?id=" + std::to_string(testId));
        // A new report marks the end of the run, so the count is taken before any page is posted.
        const int before = ReportCount(userId_);
        // The limit of ten pages makes a run that never finishes fail instead of looping forever.
        for (int page = 0; page < 10 && ReportCount(userId_) == before; ++page) {
            const TestResponse view = browser.Get("/testview");
            ASSERT_EQ(PageKind(view), "test-page") << view.body;
            http::FieldList form;
            std::smatch code;
            // The answers go with the first page only, since the list mode shows every question
            // there; later pages just move on.
            if (page == 0) {
                // The code in the field names comes from the served page, so it is read from there
                // instead of being assumed.
                ASSERT_TRUE(std::regex_search(view.body, code, std::regex(R"re(name="ANSW/([^/"]+)/)re"))) << view.body;
                // For question 1 the field "/2" becomes "ANSW/<code>/1/2" with the value "1",
                // which ticks "три". Question 0 has no suffix, so "ANSW/<code>/0" carries the
                // chosen index itself.
                for (std::size_t q = 0; q < Road().size(); ++q)
                    for (const auto& [field, value] : right ? Road()[q].right : Road()[q].wrong)
                        form.emplace_back("ANSW/" + code[1].str() + "/" + std::to_string(q) + field, value);
            }
            form.emplace_back("CMD/NEXT", "1");
            ASSERT_EQ(browser.Post("/testinput", form).Header("Location"), "testview");
        }
        // Exactly one more report is expected: a run that stored none or two fails here.
        ASSERT_TRUE(Eventually([&] { return ReportCount(userId_) == before + 1; }));
    }

    fs::path home_;
    std::unique_ptr<TQuillaryApp> app_;
    std::unique_ptr<TEditorDriver> driver_;
};

TEST_F(AuthoringRoadTest, ATestAuthoredInTheWindowsIsSavedReadBackAndScoredAsAuthored)
{
    // Added in list order, so the indexes used by the section and the message below point at the
    // intended questions.
    for (const Question& question : Road())
        driver_->AddQuestion(question.authored, true);
    // The base pool: every question, drawn in order; the hard level: the two that weigh most.
    driver_->AddSection({"Всё подряд", {0, 1, 2, 3, 4, 5}, {}, {}, {2, 5}, false}, true);
    driver_->AddMessage({"Вы справились с вопросами о столицах!", true, {0, 5}, {0, 2}, false}, true);
    driver_->Picture(TItemKind::Question, "main");

    const fs::path saved = home_ / "Дорога.xtf";
    driver_->SaveAs(saved);

    // Read back through the document type, it is what the windows authored.
    const std::string content = zelmora::testing::ReadZip(saved).at("content.xml");
    // The parser reads a plain file, so the XML is taken out of the archive and written beside it.
    // The same string is later stored on the server, so both readers get identical content.
    const fs::path file = home_ / "content.xml";
    ReplaceFileAtomically(file, content);
    TTestDoc loaded;
    ASSERT_NO_THROW(TTestParserObj().LoadFromFile(file, loaded)) << content;
    // Line ends inside the HTML come back as spaces, which HTML does not tell apart.
    const auto spaced = [](const TTestDoc& doc) {
        // Every run of whitespace becomes one space on both sides, so this comparison cannot
        // notice a difference in spacing alone.
        return QString::fromStdString(zelmora::testing::DumpTestDoc(doc)).simplified().toStdString();
    };
    EXPECT_EQ(spaced(loaded), spaced(Frm().Document()));

    // The comparison above would miss something the windows themselves lost, as both documents
    // would lack it. From here the loaded test is held against the authored data instead.
    ASSERT_EQ(loaded.Questions.Count(), static_cast<int>(Road().size())) << content;
    int maxPoints = 0;
    int wrongPoints = 0;
    for (std::size_t q = 0; q < Road().size(); ++q) {
        const TAuthoredQuestion& authored = Road()[q].authored;
        SCOPED_TRACE(authored.Name.toStdString());
        const TQuestion& question = loaded.Questions.Items(static_cast<int>(q));
        EXPECT_EQ(question.KindCode(), authored.Kind);
        EXPECT_EQ(question.FreeLayout, authored.Free);
        std::vector<std::string> runs;
        for (std::size_t i = 0; i < authored.Runs.size(); ++i) {
            const std::string run = QString(authored.Runs[i]).trimmed().toStdString();
            if (!run.empty())
                runs.push_back(run);
            // Slots stand between runs and only in a free layout: three runs give "#0" and "#1",
            // with nothing after the last.
            if (authored.Free && i + 1 < authored.Runs.size())
                runs.push_back("#" + std::to_string(i));
        }
        EXPECT_EQ(ContentOf(question), runs);
        // Stops the test on a mismatch, because the loop below indexes the loaded answers by the
        // authored count.
        ASSERT_EQ(question.Answers.Count(), static_cast<int>(authored.Answers.size()));
        for (std::size_t a = 0; a < authored.Answers.size(); ++a) {
            const TAnswer& answer = question.Answers.Items(static_cast<int>(a));
            EXPECT_EQ(Plain(answer.Text), authored.Answers[a].Text.toStdString());
            EXPECT_EQ(answer.Rating, authored.Answers[a].Points);
            EXPECT_EQ(answer.Right, authored.Answers[a].Right.toStdString());
        }
        maxPoints += Road()[q].maxPoints;
        wrongPoints += Road()[q].wrongPoints;
    }
    ASSERT_EQ(loaded.Sections.Count(), 1);
    const TSection& section = loaded.Sections.Items(0);
    EXPECT_EQ(section.Name, "Всё подряд");
    EXPECT_EQ(section.BasePool.Indexes, TIntegerList({0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(section.BasePool.Shuffle);
    EXPECT_EQ(section.GoodPool.Indexes, TIntegerList({2, 5}));
    ASSERT_EQ(loaded.Messages.Count(), 1);
    const TTestMessage& message = loaded.Messages.Items(0);
    EXPECT_EQ(Plain(message.Text), "Вы справились с вопросами о столицах!");
    EXPECT_EQ(message.TargetKind, TMessageTarget::Questions);
    EXPECT_EQ(message.Targets, TIntegerList({0, 5}));
    EXPECT_EQ(message.Results, TIntegerList({0, 2}));

    // The server runs the saved test, every question on one page, and scores it as authored.
    TViewProfile list;
    list.RunMode = TViewRunMode::List;
    WriteViewProfile("list.xml", list);
    // Two runs are allowed because the test is taken twice, once right and once wrong.
    const int testId = AddStoredTest(Test("Дорога").Folder("road").RunCount(2).ViewProfile("list.xml"), content);
    StartServer();
    // A fatal failure inside TakeTest ends only that function, so the wrapper is needed to stop
    // the test here. The right run goes first, as reports[0] is expected to be its report.
    ASSERT_NO_FATAL_FAILURE(TakeTest(testId, true));
    ASSERT_NO_FATAL_FAILURE(TakeTest(testId, false));
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    // The full run should reach 25 of 25.
    EXPECT_EQ(reports[0].maxRating, maxPoints);
    EXPECT_EQ(reports[0].rating, maxPoints);
    EXPECT_EQ(reports[0].questCount, static_cast<int>(Road().size()));
    // Partial credit must survive the whole road: 5 points, not 0.
    EXPECT_EQ(reports[1].rating, wrongPoints);
}

}  // namespace
}  // namespace zelmora::editor

int main(int argc, char** argv)
{
    // Comes before the QApplication, which chooses its platform plugin while being constructed.
    // The program has its own main because the widgets in these tests need that application to
    // exist.
    zelmora::desktop::testing::PrepareOffscreenEnvironment();
    QApplication application(argc, argv);
    zelmora::desktop::InstallRussianTranslations(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
