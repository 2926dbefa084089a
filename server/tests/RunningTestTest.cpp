/*
 * Drives one examinee's run from start to stored result by posting form fields and moving the
 * clock, then checks the page, the Reports row and the report file. The fixture's helpers name
 * each answer field with the run's current answer code, post it, and reduce the resulting page to
 * a few words to compare. Starting again goes through the same run object, so many cases run one
 * after another in a single test and count the rows recorded so far. Where storing has to wait, a
 * database trigger or a blocked folder is put in place before the run ends and removed afterwards.
 * Stored data read straight from the database needs WaitForRecords first, because a run is stored
 * apart from its end.
 */
#include "server/RunningTest.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "server/ServerException.h"
#include "server/tests/RunFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using testing::NodeXml;

// The capitals fixture: question 0 "capital" (answer 0 right, 1 point), question 1 "river"
// (answer 1 right, 2 points), one section with a message for every section.
constexpr int kCapital = 0;
// These numbers are both the index in Doc().Questions and the question part of an answer field's
// name. Both questions answered right give 1 + 2 = 3 points, the maximum the tests expect.
constexpr int kRiver = 1;

// The inherited members are made public because the case tables hold lambdas that get the fixture
// as a RunningTestTest&. A test body is a class derived from it, and C++ does not let it reach
// protected members through a reference to the base.
class RunningTestTest : public testing::RunFixture {
public:
    using RunFixture::Reports;
    using RunFixture::Run;
    using RunFixture::Sql;

    int AddCapitals(const TestRow& row) { return AddStoredTest(row); }
    // Each call adds a test with its own id, even over the same folder, so the runs of one do not
    // use up the runs of another.
    int AddCapitals() { return AddCapitals(Test("Столицы").Folder("capitals")); }

    // The answer field of a single choice on the current run's page.
    std::pair<std::string, std::string> Choice(int question, const std::string& answer) const
    {
        // The code is read when the field is built, so a choice has to be made after the Start
        // whose page it answers. With the code 12345, question 1 and answer "0" become the field
        // "ANSW/12345/1" with the value "0".
        return {"ANSW/" + run_->AnswerCode() + "/" + std::to_string(question), answer};
    }
    // Sends the fields as the page would. A null command leaves the answers waiting in the buffer,
    // and an empty field list with a command is a bare page move.
    void Post(TPostedFields fields, const char* command = "CMD/NEXT")
    {
        // The command goes behind the answers and needs no value: the name of the field is what
        // moves the page.
        if (command != nullptr)
            fields.emplace_back(command, "");
        Run().ApplyInput(fields);
    }
    // Needs a profile that shows one question per page, hence two posts. It ends the run with 3
    // points, unless the profile shows messages: then the run is left on the section's message and
    // needs one more move.
    void AnswerBothRight()
    {
        Post({Choice(kCapital, "0")});
        Post({Choice(kRiver, "1")});
    }

    // What the current page shows: "capital", "message", "stop test-end" ...
    std::string Shows()
    {
        // The lines are taken from the document itself and not through GetHtml, which lets go of a
        // stored run's document. Looking at the page here therefore changes nothing in the run.
        const std::string page = [this] {
            std::string text;
            for (const std::string& line : Run().Doc().Page)
                text += line + "\n";
            return text;
        }();
        const xml::DocPtr doc = xml::ParseMemory(page, "page");
        std::string shown;
        // Goes down the tree in document order and does not enter an element it recognises, so
        // nothing inside a question is counted. A page with both questions gives "capital river";
        // a test-stop element whose first child is time-out gives "stop time-out". It is a
        // std::function because it calls itself.
        std::function<void(const xmlNode*)> walk = [&](const xmlNode* node) {
            for (const xmlNode* child : xml::ChildElements(node)) {
                if (xml::Name(child) == "question-out")
                    shown += (shown.empty() ? "" : " ") + xml::Attribute(child, "id").value_or("?");
                else if (xml::Name(child) == "message-out")
                    shown += "message";
                else if (xml::Name(child) == "test-stop")
                    shown += "stop " + std::string(xml::Name(xml::ChildElements(child).at(0)));
                else
                    walk(child);
            }
        };
        walk(xmlDocGetRootElement(doc.get()));
        return shown;
    }

    // Sets only the mode and the skip permission; the rest keeps the defaults of TViewProfile.
    static TViewProfile Profile(TViewRunMode mode, bool skip = false)
    {
        TViewProfile profile;
        profile.RunMode = mode;
        profile.AllowQuestionSkip = skip;
        return profile;
    }
};

TEST_F(RunningTestTest, StartShowsTheFirstPageWithAFreshAnswerCode)
{
    const int testId = AddCapitals();
    Run().Start(testId);
    EXPECT_TRUE(Run().IsRunning());
    EXPECT_EQ(Shows(), "capital");
    // The whole code has to match, so exactly five digits, leading zeros included.
    EXPECT_TRUE(std::regex_match(Run().AnswerCode(), std::regex("[0-9]{5}"))) << Run().AnswerCode();
    EXPECT_EQ(Run().TestId(), testId);
    EXPECT_EQ(Run().TestName(), "Столицы");
    EXPECT_EQ(Run().TestFolder(), "capitals");
    // Right values belong to the report alone, so the flag must be off while the examinee sees
    // pages.
    EXPECT_FALSE(Run().Doc().ShowRight);
}

// A start that fails has still ended the run before it. Each case first starts a good run, so each
// adds exactly one row, whatever the reason the second start is refused for.
TEST_F(RunningTestTest, AFailedStartRecordsTheLastRunAndLeavesNothingToShow)
{
    const int good = AddCapitals();
    const int usedUp = AddCapitals(Test("Исчерпан").Folder("capitals").RunCount(2));
    // Two rows for a test that allows two runs leave none, which is what makes the start fail with
    // code 104.
    AddReport(userId_, usedUp);
    AddReport(userId_, usedUp);
    const int missingFolder = AddTest(Test("Без папки").Folder("gone"));
    AppointToUser(missingFolder, userId_);
    const int outsideFolder = AddTest(Test("Снаружи").Folder("../data"));
    AppointToUser(outsideFolder, userId_);
    // Added without an appointment to the user. The answer is the same as for a missing folder, so
    // an examinee cannot tell the two apart.
    const int notAppointed = AddTest(Test("Чужой").Folder("capitals"));
    const int invalid = AddStoredTest(Test("Битый").Folder("invalid"), "<test><name>x</name>");

    struct Case {
        const char* name;
        int testId;
        const char* code;     // of an EServerException, or null
        const char* message;  // of the failure, or null when it is the reader's own
    };
    const Case cases[] = {
        {"runs used up", usedUp, "104", nullptr},
        {"folder missing", missingFolder, "100", "Тест не найден"},
        {"folder outside the storage", outsideFolder, "100", "Тест не найден"},
        {"not appointed", notAppointed, "100", "Тест не найден"},
        {"test file not well-formed", invalid, nullptr, nullptr},
    };
    // The two rows added above are already there, so the count starts from them and not from zero.
    std::size_t recorded = Reports().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run().Start(good);
        ASSERT_TRUE(Run().IsRunning());
        try {
            Run().Start(c.testId);
            ADD_FAILURE() << "started";
        } catch (const EServerException& e) {
            // A null expected code does not match a string here, so the file that is not
            // well-formed fails the test if it is reported as an EServerException.
            EXPECT_STREQ(c.code, e.Code().c_str());
            if (c.message != nullptr) {
                EXPECT_STREQ(e.what(), c.message);
            }
        } catch (const Error& e) {
            // Reached by errors of another type than EServerException, which is right only for the
            // case that expects no code.
            EXPECT_TRUE(c.code == nullptr) << e.what();
            if (c.message != nullptr) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
        EXPECT_FALSE(Run().IsRunning());
        EXPECT_TRUE(Run().Doc().Page.empty());
        // With no page left there is nothing to render, and asking for it is an error rather than
        // an empty answer.
        EXPECT_THROW(Run().GetHtml(), Error);
        // The run that was going when the other test was asked for.
        const auto rows = Reports();
        ASSERT_EQ(rows.size(), ++recorded);
        EXPECT_EQ(rows.back().testFile, "capitals");
    }
}

// The test's content is kept between runs under a stamp of the file's time and size. The first
// case pins down the limit of that: new content with the same time and size is not noticed, and
// the old question is still shown.
TEST_F(RunningTestTest, AStoredTestIsReadAgainOnlyWhenItsFileChangesTimeOrSize)
{
    const int testId = AddCapitals();
    const fs::path file = Programs() / "cache/capitals/Content.xml";
    const std::string original = ReadFileBytes(file);
    // Another question id of the same length, so that only the file's time tells the change.
    const std::string renamed = std::regex_replace(original, std::regex("capital"), "kapital");
    ASSERT_EQ(renamed.size(), original.size());
    const fs::file_time_type time = fs::last_write_time(file);
    // The stream is a temporary, closed at the end of its statement. The time has to be set after
    // that, or closing the file would stamp it with the present time.
    const auto write = [&](const std::string& content, fs::file_time_type at) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        fs::last_write_time(file, at);
    };
    struct Case {
        const char* change;
        std::string content;
        bool keepsTime;
        const char* shows;
    };
    const Case cases[] = {
        {"nothing the stamp shows", renamed, true, "capital"},
        {"the time", renamed, false, "kapital"},
        {"the size", renamed + "<!-- -->", true, "kapital"},
        {"to a file that does not read", std::string(original.size(), '<'), false, nullptr},
    };
    // Every round puts the original back with its original time and starts once, so the kept copy
    // is known to be the original before the file changes. After a case that moved the time, this
    // start itself reads the file again, since the stamp differs once more.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        write(original, time);
        Run().Start(testId);
        ASSERT_EQ(Shows(), "capital");
        write(c.content, c.keepsTime ? time : time + std::chrono::seconds(10));
        if (c.shows == nullptr) {
            EXPECT_THROW(Run().Start(testId), Error);
            continue;
        }
        Run().Start(testId);
        EXPECT_EQ(Shows(), c.shows);
    }
}

// Both runs come from one stored test, so answers written into anything they share would show up
// in the other run or in its rating.
TEST_F(RunningTestTest, TwoRunsOfOneStoredTestKeepTheirOwnAnswersAndPages)
{
    const int testId = AddCapitals();
    const int otherUser = AddUser("other");
    AppointToUser(testId, otherUser);
    TRunningTest other(otherUser, Modules());
    Run().Start(testId);
    other.Start(testId);

    Post({Choice(kCapital, "0")});
    EXPECT_EQ(Shows(), "river");
    EXPECT_TRUE(Run().Doc().Questions.Items(kCapital).Answered);
    EXPECT_FALSE(other.Doc().Questions.Items(kCapital).Answered);
    EXPECT_TRUE(other.IsRunning());

    // Choice would put in the code of the fixture's own run, so the other run's fields are written
    // out by hand. Both answers are wrong: 1 for the capital and 0 for the river.
    other.ApplyInput({{"ANSW/" + other.AnswerCode() + "/0", "1"}, {"CMD/NEXT", ""}});
    other.ApplyInput({{"ANSW/" + other.AnswerCode() + "/1", "0"}, {"CMD/NEXT", ""}});
    Post({Choice(kRiver, "1")});
    // The rows below are read straight from the database, so both runs must have been stored by
    // now.
    WaitForRecords();
    std::vector<std::pair<int, int>> ratings;
    // A row comes as one text with a bar between the columns: "5|3" is user 5 with a rating of 3.
    for (const auto& row : testing::Rows(Sql(), "SELECT USERID,RATING FROM Reports ORDER BY USERID"))
        ratings.emplace_back(std::stoi(row.substr(0, row.find('|'))), std::stoi(row.substr(row.find('|') + 1)));
    EXPECT_EQ(ratings, (std::vector<std::pair<int, int>>{{userId_, 3}, {otherUser, 0}}));
}

// An ended run must hold its questions and report until they are stored, since the recorder may
// still need another attempt. After that a tick drops them, and the end page must remain exactly
// as it was.
TEST_F(RunningTestTest, AnEndedRunKeepsOnlyItsEndPageOnceStored)
{
    const int testId = AddCapitals();
    // The recorder cannot store the run until the trigger goes.
    Sql() << "CREATE TRIGGER refuse BEFORE INSERT ON Reports BEGIN SELECT RAISE(ABORT, 'disk full'); END";
    Run().Start(testId);
    AnswerBothRight();
    ASSERT_FALSE(Run().IsRunning());
    // The same call that drops the document further down must leave it alone here, because the
    // trigger is still refusing the row.
    Run().Tick();
    EXPECT_EQ(Run().Doc().Questions.Count(), 2) << "kept while the run is not stored";
    EXPECT_FALSE(Run().ReportLines().empty());

    Sql() << "DROP TRIGGER refuse";
    WaitForRecords();
    const std::string endPage = Run().GetHtml();
    Run().Tick();
    EXPECT_EQ(Run().Doc().Questions.Count(), 0);
    EXPECT_EQ(Run().Doc().Sections.Count(), 0);
    EXPECT_TRUE(Run().ReportLines().empty());
    EXPECT_FALSE(Run().IsRunning());
    // The first round does nothing of its own and checks the state after the tick above. The other
    // two make sure that neither resuming nor a late post brings the run back or changes its page.
    for (const char* step : {"tick", "resume", "post"}) {
        SCOPED_TRACE(step);
        if (std::string(step) == "resume")
            Run().Resume();
        if (std::string(step) == "post")
            Post({Choice(kCapital, "1")});
        EXPECT_EQ(Shows(), "stop test-end");
        EXPECT_EQ(Run().GetHtml(), endPage);
    }
    EXPECT_EQ(Reports().size(), 1u);
    Run().Start(testId);
    EXPECT_EQ(Shows(), "capital") << "the next run starts afresh";
}

// The counterpart of the test before: here GetHtml alone, with no tick, has to drop the document.
// The list profile puts both questions on one page, so a single post ends the run.
TEST_F(RunningTestTest, ShowingTheEndPageOfAStoredRunLetsGoOfItsDocumentWithoutWaitingForTheTick)
{
    const int testId = AddCapitals(Test("Столицы").Folder("capitals").ViewProfile("list.xml"));
    WriteViewProfile("list.xml", Profile(TViewRunMode::List));
    Run().Start(testId);
    Post({Choice(kCapital, "0"), Choice(kRiver, "1")});
    ASSERT_FALSE(Run().IsRunning());
    WaitForRecords();

    const std::string endPage = Run().GetHtml();
    EXPECT_EQ(Run().Doc().Questions.Count(), 0);
    EXPECT_TRUE(Run().ReportLines().empty());
    EXPECT_EQ(Shows(), "stop test-end");
    // The report of every question was written into the same lines before the end page.
    EXPECT_EQ(Run().Doc().Page.capacity(), Run().Doc().Page.size()) << "room of the report kept";
    // The renderer has to give the same end page after the document is gone, so it cannot depend
    // on the questions or the report.
    EXPECT_EQ(Run().PageRenderer()(), endPage);
    Run().Tick();
    EXPECT_EQ(Run().GetHtml(), endPage);
}

TEST_F(RunningTestTest, RunsWithOneViewProfileShareItUntilItsFileChanges)
{
    WriteViewProfile("list.xml", Profile(TViewRunMode::List, true));
    const int testId = AddCapitals(Test("Столицы").Folder("capitals").ViewProfile("list.xml"));
    const int otherUser = AddUser("other");
    AppointToUser(testId, otherUser);
    TRunningTest other(otherUser, Modules());
    Run().Start(testId);
    other.Start(testId);
    EXPECT_EQ(other.ViewProfile(), Run().ViewProfile());
    // The addresses are compared, not the contents: two equal copies would fail. What is shared is
    // one set of parameters for both runs.
    EXPECT_EQ(&other.XslParams(), &Run().XslParams());

    // Written a while later, so that the file's time tells the change even on a coarse clock.
    WriteViewProfile("list.xml", Profile(TViewRunMode::Step));
    const fs::path file = Programs() / "data/ViewProfiles/list.xml";
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(10));
    // Only a start looks at the file again. The other run gets the new profile, while the first
    // one keeps the old object, list mode and both questions on its page included.
    other.Start(testId);
    EXPECT_EQ(other.ViewProfile()->RunMode, TViewRunMode::Step);
    EXPECT_EQ(other.XslParams()[0], (std::pair<std::string, std::string>("skipbtn", "0")));
    EXPECT_EQ(Run().ViewProfile()->RunMode, TViewRunMode::List) << "a run keeps the profile it started with";
    EXPECT_EQ(Shows(), "capital river");
}

// The run given up by a new start is recorded with what had been answered by then: one question,
// worth 1 point.
TEST_F(RunningTestTest, StartingAgainRecordsTheRunningRunAsStoppedByTheUser)
{
    const int testId = AddCapitals();
    Run().Start(testId);
    const std::string firstCode = Run().AnswerCode();
    Post({Choice(kCapital, "0")});
    Run().Start(testId);

    const auto rows = Reports();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].qAnswered, 1);
    EXPECT_EQ(rows[0].rating, 1);
    EXPECT_NE(ReadFileBytes(Programs() / "data/Reports" / rows[0].repFile).find("<test-out mode=\"report\">"),
              std::string::npos);
    EXPECT_TRUE(Run().IsRunning());
    EXPECT_EQ(Shows(), "capital") << "a fresh run";

    // The page of the first run is stale now; its answers do not count.
    ASSERT_NE(Run().AnswerCode(), firstCode);
    // The post also carries CMD/NEXT, but the old code in the field's name is enough to keep the
    // answer out of the new run.
    Post({{"ANSW/" + firstCode + "/0", "0"}});
    EXPECT_FALSE(Run().Doc().Questions.Items(kCapital).Answered);
}

// An unreadable mark profile costs the run its mark and nothing else: it still starts, ends and is
// recorded. The file is written in capitals while the tests name it in small letters, so the name
// must be found whatever its case.
TEST_F(RunningTestTest, MarkProfileThatDoesNotReadLeavesTheRunWithoutMark)
{
    // Every stored test names "marks.xml".
    const int testId = AddCapitals();
    struct Case {
        const char* name;
        const char* file;  // null: no file
        const char* mark;  // after answering both questions right
    };
    // In the readable profile, 3 points of 3 reach the threshold of 50, so the threshold is not
    // held against the bare points. The text for the minimum would show if it were.
    const Case cases[] = {
        {"no file", nullptr, ""},
        {"not XML", "<mark-profile>", ""},
        {"another root", "<view-profile/>", ""},
        {"threshold not a number", "<mark-profile><for-result value=\"x\">5</for-result></mark-profile>", ""},
        {"readable", "<mark-profile><for-minimum>незачёт</for-minimum><for-result value=\"50\">зачёт</for-result>"
                     "</mark-profile>",
         "зачёт"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the round before, so that "no file" and each bad content are seen
        // alone. Removing a file that is not there is no error.
        fs::remove(Programs() / "data/MarkProfiles/MARKS.XML");
        if (c.file != nullptr)
            WriteMarkProfile("MARKS.XML", c.file);
        Run().Start(testId);
        AnswerBothRight();
        EXPECT_EQ(Shows(), "stop test-end");
        EXPECT_EQ(Reports().back().mark, c.mark);
    }
}

// A profile that is missing, unreadable or named by a path out of its folder falls back to one
// question per page without skipping. The last case does lead to an existing file with list mode,
// so the defaults there show that the name was refused and not merely unmatched.
TEST_F(RunningTestTest, ViewProfileChoosesModeAndParametersOrLeavesTheDefaults)
{
    WriteViewProfile("list.xml", Profile(TViewRunMode::List, true));
    folder_.Folder().Write("Programs/data/ViewProfiles/broken.xml", "<view-profile><base-params>");
    struct Case {
        const char* name;
        const char* profile;
        const char* shows;
        const char* skipbtn;
    };
    const Case cases[] = {
        {"list mode with skipping", "LIST.xml", "capital river", "1"},
        {"no file", "missing.xml", "capital", "0"},
        {"not XML", "broken.xml", "capital", "0"},
        {"name leaving the folder", "../ViewProfiles/list.xml", "capital", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run().Start(AddCapitals(Test(c.name).Folder("capitals").ViewProfile(c.profile)));
        EXPECT_EQ(Shows(), c.shows);
        ASSERT_EQ(Run().XslParams().size(), 22u);
        // The position matters too: skipbtn is the first of the 22 parameters.
        EXPECT_EQ(Run().XslParams()[0], (std::pair<std::string, std::string>("skipbtn", c.skipbtn)));
    }
}

TEST_F(RunningTestTest, AnswerFieldsAreBufferedUntilACommandMovesThePage)
{
    Run().Start(AddCapitals());
    const std::string code = Run().AnswerCode();
    // Three of the six fields are answers, and the case of "ANSW" does not matter. With only a
    // question in the name, the value is also the answer id: "/0" with "1" gives id "1" and value
    // "1". With an answer in the name, as in "/0/1", the id comes from the name and the value is
    // the text.
    Post({{"answ/" + code + "/0", "1"}, {"Answ/" + code + "/0/1", "текст"}, {"ANSW/" + code + "/1", "0"},
          {"ANSW/" + code, "0"}, {"ANSW/" + code + "0/0", "0"}, {"other", "x"}},
         nullptr);
    const TAnswerBuf& buffered = Run().Doc().AnswerBuf;
    ASSERT_EQ(buffered.Count(), 3) << "a field without question or with a longer code is no answer";
    EXPECT_EQ(buffered.Items(0).QuestionIndex, 0);
    EXPECT_EQ(buffered.Items(0).AnswerId, "1");
    EXPECT_EQ(buffered.Items(0).Value, "1");
    EXPECT_EQ(buffered.Items(1).AnswerId, "1");
    EXPECT_EQ(buffered.Items(1).Value, "текст");
    EXPECT_EQ(buffered.Items(2).QuestionIndex, 1);
    EXPECT_EQ(Shows(), "capital") << "nothing moves without a command";

    // A question that is not a number is an error, unlike the fields above, which are passed over.
    EXPECT_THROW(Post({{"ANSW/" + code + "/x", "0"}}, nullptr), EConvertError);
}

// The last known command decides alone. A skip throws away the answers sent with it, so "next,
// then skip" moves on with the capital unanswered. A skip the profile does not allow still
// replaces the next before it, so the page stays and the answer is not taken.
TEST_F(RunningTestTest, TheLastCommandFieldMovesThePageAndOnlyTheCurrentPageTakesAnswers)
{
    WriteViewProfile("skipping.xml", Profile(TViewRunMode::Step, true));
    const int skipping = AddCapitals(Test("Столицы").Folder("capitals").ViewProfile("skipping.xml"));
    const int noSkipping = AddCapitals();
    struct Case {
        const char* name;
        int testId;
        std::vector<const char*> commands;
        const char* shows;
        bool capitalAnswered;
    };
    const Case cases[] = {
        {"next", skipping, {"CMD/NEXT"}, "river", true},
        {"lower case", skipping, {"cmd/next"}, "river", true},
        {"next, then skip", skipping, {"CMD/NEXT", "CMD/SKIP"}, "river", false},
        {"skip, then next", skipping, {"CMD/SKIP", "CMD/NEXT"}, "river", true},
        {"unknown command keeps the last", skipping, {"CMD/NEXT", "CMD/BACK"}, "river", true},
        {"no command", skipping, {}, "capital", false},
        {"skip the profile does not allow", noSkipping, {"CMD/SKIP"}, "capital", false},
        {"next, then a skip not allowed", noSkipping, {"CMD/NEXT", "CMD/SKIP"}, "capital", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run().Start(c.testId);
        // The river question is not on this page: its answer is dropped, not kept for later.
        TPostedFields fields{Choice(kCapital, "0"), Choice(kRiver, "1")};
        for (const char* command : c.commands)
            fields.emplace_back(command, "1");
        // The null keeps Post from adding a CMD/NEXT of its own, which would be the last command
        // in every case.
        Post(fields, nullptr);
        EXPECT_EQ(Shows(), c.shows);
        EXPECT_EQ(Run().Doc().Questions.Items(kCapital).Answered, c.capitalAnswered);
        EXPECT_FALSE(Run().Doc().Questions.Items(kRiver).Answered);
    }
}

// Each way for a run to end gives one row, one report file and its own end page. The calls made
// after the end would show as an extra row if one of them recorded the run again.
TEST_F(RunningTestTest, EveryEndOfARunIsRecordedOnce)
{
    WriteViewProfile("messages.xml", Profile(TViewRunMode::StepWithMessages, true));
    const int plain = AddCapitals(Test("Столицы").Folder("capitals").TimeSeconds(60));
    const int withMessages = AddCapitals(Test("Столицы").Folder("capitals").ViewProfile("messages.xml"));
    struct Case {
        const char* name;
        int testId;
        std::function<void(RunningTestTest&)> end;
        const char* shows;
        int answered, rating, timeSpend;
    };
    const Case cases[] = {
        {"next on the last page", plain, [](RunningTestTest& t) { t.AnswerBothRight(); }, "stop test-end", 2, 3, 0},
        {"skip past the last message", withMessages,
         [](RunningTestTest& t) {
             t.AnswerBothRight();
             // A failed ASSERT leaves only this lambda, so the loop below goes on and reports the
             // case through its own checks.
             ASSERT_EQ(t.Shows(), "message");
             t.Post({}, "CMD/SKIP");
         },
         "stop test-end", 2, 3, 0},
        {"stopped by the user", plain,
         [](RunningTestTest& t) {
             // A wrong answer counts as answered but earns nothing, which gives the 1 answered, 0
             // points and 1 second of this case.
             t.Post({t.Choice(kCapital, "1")});
             Clock::Instance().Advance(std::chrono::seconds(1));
             t.Run().Tick();
             t.Run().StopByUser();
         },
         "stop user-stop", 1, 0, 1},
        {"out of time", plain,
         [](RunningTestTest& t) {
             // Three steps around the limit of 60 s: at 59 s and at 60 s the run goes on, and at
             // 60 s plus the grace a tick ends it. The time spent is recorded as 60, without the
             // grace.
             Clock::Instance().Advance(std::chrono::seconds(59));
             t.Run().Tick();
             ASSERT_TRUE(t.Run().IsRunning());
             // At the limit the page may still send its answers for a while.
             Clock::Instance().Advance(std::chrono::seconds(1));
             t.Run().Tick();
             ASSERT_TRUE(t.Run().IsRunning());
             Clock::Instance().Advance(TRunningTest::kAnswerGrace);
             t.Run().Tick();
         },
         "stop time-out", 0, 0, 60},
    };
    // The clock stands still unless a case moves it, so the times spent can be compared exactly: 0
    // for the cases that never advance it.
    testing::ScopedFixedClock clock(ToLocal(Clock::Instance().Now()));
    std::size_t recorded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run().Start(c.testId);
        c.end(*this);
        EXPECT_FALSE(Run().IsRunning());
        EXPECT_EQ(Shows(), c.shows) << "the end page, not the report";
        // Nothing that comes after the end records the run again.
        Run().Tick();
        Run().StopByUser();
        Post({Choice(kCapital, "0")});
        Post({}, "CMD/SKIP");
        const auto rows = Reports();
        ASSERT_EQ(rows.size(), ++recorded);
        EXPECT_EQ(ReportFiles().size(), recorded);
        const auto& row = rows.back();
        EXPECT_EQ(row.questCount, 2);
        EXPECT_EQ(row.qAnswered, c.answered);
        EXPECT_EQ(row.sectCount, 1);
        EXPECT_EQ(row.maxRating, 3);
        EXPECT_EQ(row.rating, c.rating);
        EXPECT_EQ(row.timeSpend, c.timeSpend);
        // The time limit of the test goes into the row, or 0 when the test has none.
        EXPECT_EQ(row.testTime, c.testId == plain ? 60 : 0);
        EXPECT_EQ(row.testFile, "capitals");
    }
}

TEST_F(RunningTestTest, ReportFileHoldsTheRunWithItsRightValues)
{
    const int testId = AddCapitals();
    Run().Start(testId);
    Post({Choice(kCapital, "1")});
    Post({Choice(kRiver, "1")});

    const auto rows = Reports();
    ASSERT_EQ(rows.size(), 1u);
    // The name is the user id, the test id and three digits with nothing between them: user 1 and
    // test 2 give "12" and then, say, "045.xml".
    const std::string prefix = std::to_string(userId_) + std::to_string(testId);
    EXPECT_TRUE(std::regex_match(rows[0].repFile, std::regex(prefix + "[0-9]{3}\\.xml"))) << rows[0].repFile;
    EXPECT_EQ(ReportFiles(), std::vector<std::string>{rows[0].repFile}) << "no pending copy is left";

    const std::string report = ReadFileBytes(Programs() / "data/Reports" / rows[0].repFile);
    // The lines can be compared only because neither Tick nor GetHtml has been called since the
    // run was stored; either would have emptied them.
    EXPECT_EQ(report, Run().ReportLines());
    EXPECT_TRUE(report.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<test-out mode=\"report\">\r\n"))
        << report;
    // Looks for a line feed with something other than a carriage return before it.
    EXPECT_EQ(std::regex_search(report, std::regex("[^\r]\n")), false) << "every line ends in CR LF";
    const xml::DocPtr doc = xml::ParseMemory(report, "report");
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    EXPECT_EQ(xml::Name(xml::ChildElements(root).at(0)), "summary");
    EXPECT_EQ(xml::Name(xml::ChildElements(root).at(1)), "section-out");
    // Right values and points, and what was given, for every answer of both questions.
    const std::string text = NodeXml(root);
    EXPECT_NE(text.find("<answ-output type=\"single\" owner-id=\"0\" id=\"0\" number=\"1\" right=\"1\" "
                        "maxrating=\"1\"/>"),
              std::string::npos)
        << text;
    // What the examinee chose is the text of the element. Answer 1 was given for the capital, so
    // it holds "1" with right="0", while the right answer above is empty.
    EXPECT_NE(text.find("<answ-output type=\"single\" owner-id=\"0\" id=\"1\" number=\"2\" right=\"0\" "
                        "maxrating=\"0\">1</answ-output>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("owner-id=\"1\" id=\"1\" number=\"2\" right=\"1\" maxrating=\"2\">1</answ-output>"),
              std::string::npos)
        << text;
    // Right values are switched on for the report only and must be off again, or the next page
    // built would show them.
    EXPECT_FALSE(Run().Doc().ShowRight);
}

TEST_F(RunningTestTest, ExhaustedReportNamesGiveALongerName)
{
    const int testId = AddCapitals();
    const std::string prefix = std::to_string(userId_) + std::to_string(testId);
    // Takes all the three-digit names from 000 to 999, so the run can get a name only by making it
    // longer. The buffer holds three digits and the closing zero.
    for (int i = 0; i < 1000; ++i) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%03d", i);
        folder_.Folder().Write("Programs/data/Reports/" + prefix + digits + ".xml", "старый");
    }
    Run().Start(testId);
    Run().StopByUser();

    const auto rows = Reports();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(std::regex_match(rows[0].repFile, std::regex(prefix + "[0-9]{6}\\.xml"))) << rows[0].repFile;
    EXPECT_EQ(ReportFiles().size(), 1001u);
    // A file already there must keep its content, however short of names the folder is.
    EXPECT_EQ(ReadFileBytes(Programs() / "data/Reports" / (prefix + "000.xml")), "старый");
}

// Storing a run may fail in the database or in the file system. Either way the examinee's run is
// over, the page says that the result is not saved, no row is left behind, and a later attempt
// stores it once.
TEST_F(RunningTestTest, ARunThatCannotBeStoredIsKeptAndStoredOnceItCanBe)
{
    struct Case {
        const char* name;
        std::function<void(RunningTestTest&)> fail;
        std::function<void(RunningTestTest&)> mend;
        const char* logged;
    };
    const fs::path reports = Programs() / "data/Reports";
    const Case cases[] = {
        {"the database refuses the row",
         [](RunningTestTest& t) {
             t.Sql() << "CREATE TRIGGER refuse BEFORE INSERT ON Reports BEGIN SELECT RAISE(ABORT, 'disk full'); END";
         },
         [](RunningTestTest& t) { t.Sql() << "DROP TRIGGER refuse"; }, "disk full"},
        {"the report folder cannot be written",
         [&](RunningTestTest&) {
             // An ordinary file takes the place of the folder, so nothing can be created under
             // that path. The real folder, with the reports stored so far, is put back by the
             // other lambda.
             fs::rename(reports, reports.string() + ".aside");
             std::ofstream(reports) << "not a folder";
         },
         [&](RunningTestTest&) {
             fs::remove(reports);
             fs::rename(reports.string() + ".aside", reports);
         },
         "cannot write report file"},
    };
    // Two runs are allowed and there are two cases, so the start after the loop must be refused.
    const int testId = AddCapitals(Test("Столицы").Folder("capitals").RunCount(2));
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run().Start(testId);
        c.fail(*this);
        Run().StopByUser();
        EXPECT_FALSE(Run().IsRunning()) << "ended for the examinee all the same";
        // The recorder makes its attempt apart from the run's end, so the checks below have to
        // wait until the first failure is in the log.
        ASSERT_TRUE(testing::Eventually([&] { return RecorderLog().find(c.logged) != std::string::npos; })) << RecorderLog();
        const std::string run = "прохождения теста «Столицы» (№ " + std::to_string(testId) + ") пользователем «anna» (№ " +
                                std::to_string(userId_) + ")";
        EXPECT_THAT(RecorderLog(), ::testing::HasSubstr("Не удалось записать результат " + run + " (попытка 1)"));
        EXPECT_FALSE(Run().LastRecord()->Saved());
        EXPECT_THAT(xml::Serialize(Run().BuildPageXml().get()), ::testing::HasSubstr("result-saved=\"0\""));
        // Starts at -1 so that a query that fills in nothing cannot pass for zero rows. The rows
        // are counted directly while the run is still waiting to be stored.
        int rows = -1;
        Sql() << "SELECT COUNT(*) FROM Reports", soci::into(rows);
        EXPECT_EQ(rows, stored) << "nothing half stored";
        EXPECT_EQ(Recorder().PendingRuns(userId_, testId), 1) << "the waiting run counts against the test's runs";

        c.mend(*this);
        ++stored;
        EXPECT_EQ(Reports().size(), static_cast<std::size_t>(stored));
        EXPECT_EQ(ReportFiles().size(), static_cast<std::size_t>(stored));
        EXPECT_TRUE(Run().LastRecord()->Saved());
        // The page is built again from the same record, so the examinee sees the change without a
        // new run.
        EXPECT_THAT(xml::Serialize(Run().BuildPageXml().get()), ::testing::HasSubstr("result-saved=\"1\""));
        EXPECT_THAT(RecorderLog(), ::testing::HasSubstr("Результат " + run + " записан с попытки"));
    }
    // Both runs of the test are used up, the second one counted while it still waited.
    EXPECT_THROW(Run().Start(testId), EServerException);
}

TEST_F(RunningTestTest, TimeSpentIsMeasuredAndThePagesLastAnswersCountWithinTheGrace)
{
    testing::ScopedFixedClock clock(ToLocal(Clock::Instance().Now()));
    const int testId = AddCapitals(Test("На время").Folder("capitals").TimeSeconds(60));
    const auto grace = TRunningTest::kAnswerGrace;
    struct Case {
        const char* name;
        std::chrono::seconds postAfter;  // from the start
        bool posts;
        bool lastPage;  // the post answers the last page, the first one answered in time
        int answered;
        const char* ends;
    };
    // One second before the end of the grace, the latest whole second at which a post is still
    // taken.
    const auto withinGrace = std::chrono::seconds(60) + grace - std::chrono::seconds(1);
    const Case cases[] = {
        // A stalled server ticks once for all the time it lost: the time is still the time.
        {"a tick after a stall of 130 s", std::chrono::seconds(130), false, false, 0, "stop time-out"},
        {"a post just before the limit", std::chrono::seconds(59), true, false, 1, "stop time-out"},
        {"a post at the limit", std::chrono::seconds(60), true, false, 1, "stop time-out"},
        {"a post within the grace", withinGrace, true, false, 1, "stop time-out"},
        {"the last page posted within the grace", withinGrace, true, true, 2, "stop test-end"},
        {"a post after the grace", std::chrono::seconds(60) + grace, true, false, 0, "stop time-out"},
    };
    std::size_t recorded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run().Start(testId);
        if (c.lastPage)
            Post({Choice(kCapital, "0")});
        // For the last-page case the first question was answered at 0 s, so only the river's
        // answer arrives late. It completes the test, which then ends as test-end and not as
        // time-out.
        Clock::Instance().Advance(c.postAfter);
        if (c.posts)
            Post({c.lastPage ? Choice(kRiver, "1") : Choice(kCapital, "0")});
        // The page's countdown has sent the answers; the next tick finds the limit.
        if (Run().IsRunning()) {
            // From a post at 59 s this comes to 60 s plus the grace, the first moment at which a
            // tick ends the run. The later posts end up past it.
            Clock::Instance().Advance(std::chrono::seconds(1) + grace);
            Run().Tick();
        }
        EXPECT_FALSE(Run().IsRunning());
        EXPECT_EQ(Shows(), c.ends);
        const auto rows = Reports();
        ASSERT_EQ(rows.size(), ++recorded);
        EXPECT_EQ(rows.back().qAnswered, c.answered);
        // 60 in every case, the stall of 130 s included: time past the limit is not charged to the
        // examinee.
        EXPECT_EQ(rows.back().timeSpend, 60);
    }
}

TEST_F(RunningTestTest, ThePageShowsTheTimeLeftNowNotWhenItWasBuilt)
{
    testing::ScopedFixedClock clock(ToLocal(Clock::Instance().Now()));
    Run().Start(AddCapitals(Test("На время").Folder("capitals").TimeSeconds(600)));
    Clock::Instance().Advance(std::chrono::seconds(125));
    // No tick comes between the advance and this call, so building the page must work out the time
    // itself: 600 - 125 = 475 s, which is 7 min 55 s.
    const std::string page = xml::Serialize(Run().BuildPageXml().get());
    EXPECT_NE(page.find("<left><hour>00</hour><min>07</min><sec>55</sec></left>"), std::string::npos) << page;
}

// Without this rule an examinee could start again while the result waits, and end up with two runs
// of a test that allows one.
TEST_F(RunningTestTest, ARunWaitingToBeStoredCountsAgainstTheTestsRuns)
{
    const int testId = AddCapitals(Test("Одна попытка").Folder("capitals").RunCount(1));
    Sql() << "CREATE TRIGGER refuse BEFORE INSERT ON Reports BEGIN SELECT RAISE(ABORT, 'locked'); END";
    Run().Start(testId);
    Run().StopByUser();
    try {
        Run().Start(testId);
        ADD_FAILURE() << "started a second run of a one-run test";
    } catch (const EServerException& e) {
        EXPECT_EQ(e.Code(), "104");
    }
    Sql() << "DROP TRIGGER refuse";
    // The refused start has added nothing: the one row is the first run, stored once the trigger
    // is gone.
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(RunningTestTest, AnswerCodesUseEveryDigit)
{
    // A fixed seed makes the 200 digits of the 40 codes the same each time, so the test cannot
    // fail by chance.
    testing::SeedRandom(7);
    std::set<char> digits;
    for (int i = 0; i < 40; ++i) {
        Run().NewAnswerCode();
        ASSERT_TRUE(std::regex_match(Run().AnswerCode(), std::regex("[0-9]{5}")));
        digits.insert(Run().AnswerCode().begin(), Run().AnswerCode().end());
    }
    EXPECT_EQ(digits.size(), 10u);
}

TEST_F(RunningTestTest, TestPageWrapsTheRunsPageForTheStyleSheet)
{
    const int testId = AddCapitals();
    Run().Start(testId);
    const xml::DocPtr page = Run().BuildPageXml();
    const xmlNode* testPage = xml::FirstChildElement(xmlDocGetRootElement(page.get()), "test-page");
    ASSERT_NE(testPage, nullptr);
    EXPECT_EQ(xml::Attribute(testPage, "test-mode"), "step");
    const auto children = xml::ChildElements(testPage);
    // The style sheet depends on this order: the user and the test come first, then the content of
    // the run's own page.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(NodeXml(children[0]), "<user><first-name>Имя anna</first-name><last-name>Фамилия anna</last-name>"
                                    "<patronymic-name>Отчество anna</patronymic-name></user>");
    EXPECT_EQ(NodeXml(children[1]), "<test id=\"" + std::to_string(testId) + "\">Столицы</test>");
    EXPECT_EQ(xml::Name(children[2]), "summary");
    EXPECT_EQ(xml::Name(children[3]), "section-out");
    const std::string text = NodeXml(testPage);
    EXPECT_NE(text.find("<answ-input type=\"single\" owner-id=\"0\" id=\"0\" number=\"1\" se-id=\"" +
                        Run().AnswerCode() + "\"/>"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("right="), std::string::npos) << "no right values on a run's page";
    // Compares the structure with a stored sample page, here for a question and below for the end
    // page after a stop.
    testing::ExpectSameShape(page.get(), "test-step.xml");

    Run().StopByUser();
    testing::ExpectSameShape(Run().BuildPageXml().get(), "test-stop-user.xml");
}

TEST_F(RunningTestTest, TheUserNamesOfTheRunsPagesAreThoseItStartedWith)
{
    const int testId = AddCapitals();
    // The text is made before the page goes out of scope, because the nodes belong to the document
    // and are freed with it.
    const auto userOnPage = [this] {
        const xml::DocPtr page = Run().BuildPageXml();
        const xmlNode* testPage = xml::FirstChildElement(xmlDocGetRootElement(page.get()), "test-page");
        return NodeXml(xml::FirstChildElement(testPage, "user"));
    };
    const std::string before = "<user><first-name>Имя anna</first-name><last-name>Фамилия anna</last-name>"
                               "<patronymic-name>Отчество anna</patronymic-name></user>";
    Run().Start(testId);
    // Changes the names while the run is going. The running page and the end page must still show
    // the old ones; only the next start reads the row again, and an empty patronymic then gives an
    // empty element.
    Sql() << "UPDATE Users SET FIRSTNAME='Анна',LASTNAME='Петрова',PATRONYMIC='' WHERE USER_ID=" +
                 std::to_string(userId_);
    EXPECT_EQ(userOnPage(), before) << "a page of the running run";
    Run().StopByUser();
    EXPECT_EQ(userOnPage(), before) << "its end page";
    Run().Start(testId);
    EXPECT_EQ(userOnPage(), "<user><first-name>Анна</first-name><last-name>Петрова</last-name>"
                            "<patronymic-name/></user>")
        << "the next run";
}

TEST_F(RunningTestTest, TheRunsPageKeepsOnlyElementsAndTextWithoutNamespaces)
{
    const int testId = AddCapitals();
    struct Case {
        const char* kind;
        const char* lines;
        // An @ stands for the run's answer code, which is known only once the run has started and
        // is put in before the comparison.
        std::string content;  // of the page after its user and test
        const char* prolog = "";
    };
    const Case cases[] = {
        {"elements, text and attributes", "<q id=\"a\">Текст <b class=\"\">жирный</b> &amp; <answ-input id=\"1\"/></q>",
         "<q id=\"a\">Текст <b class=\"\">жирный</b> &amp; <answ-input id=\"1\" se-id=\"@\"/></q>"},
        {"a comment between texts", "<q>до<!-- заметка -->после</q><p/>", "<q>допосле</q><p/>"},
        {"a processing instruction", "<q><?pi x?><i>t</i></q>", "<q><i>t</i></q>"},
        {"CDATA", "<q>a<![CDATA[<x>]]></q>", "<q>a</q>"},
        {"namespaces", "<q xmlns:m=\"urn:m\"><m:i m:k=\"1\">t</m:i><answ-input xmlns=\"urn:d\"/></q>",
         "<q><i k=\"1\">t</i><answ-input se-id=\"@\"/></q>"},
        {"an attribute with a character reference", "<q t=\"a&#10;b\"/>", "<q t=\"a&#10;b\"/>"},
        {"a comment before the root", "<q/>", "<q/>", "<!-- перед -->"},
        {"a document type", "<q/>", "<q/>", "<!DOCTYPE test-out>"},
    };
    Run().Start(testId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Puts made-up lines in place of the page the run built, so that only the step from lines
        // to the final document is tested.
        Run().Doc().Page = {c.prolog, std::string("<test-out mode=\"step\">") + c.lines + "</test-out>"};
        const xml::DocPtr page = Run().BuildPageXml();
        const xmlNode* root = xmlDocGetRootElement(page.get());
        ASSERT_EQ(xml::Name(root), "tc-out");
        // The root is the document's only node, so whatever stood before it in the lines has been
        // dropped.
        EXPECT_EQ(page->children, root);
        EXPECT_EQ(root->next, nullptr);
        const xmlNode* testPage = xml::FirstChildElement(root, "test-page");
        ASSERT_NE(testPage, nullptr);
        EXPECT_EQ(xml::Attribute(testPage, "test-mode"), "step");
        std::string content;
        int element = 0;
        for (const xmlNode* child = testPage->children; child != nullptr; child = child->next) {
            // The first two elements, the user and the test, are left out. A text node meets the
            // first condition and is taken without being counted, so stray text would show up in
            // the comparison wherever it stood.
            if (child->type != XML_ELEMENT_NODE || ++element > 2)
                content += NodeXml(child);
        }
        EXPECT_EQ(content, std::regex_replace(c.content, std::regex("@"), Run().AnswerCode()));
        EXPECT_EQ(page->URL, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(page->encoding), "utf-8");
    }
}

TEST_F(RunningTestTest, TestPageHtmlCarriesTheAnswerFormAndPicturesOfTheTestFolder)
{
    // The folder name has a space and letters outside ASCII, so the picture's address is right
    // only if each of them is percent-encoded.
    const int testId = AddCapitals(Test("Столицы").Folder("Мои столицы"));
    Run().Start(testId);
    const std::string html = Run().GetHtml();
    EXPECT_EQ(html, Run().PageLines());
    EXPECT_NE(html.find("name=\"ANSW/" + Run().AnswerCode() + "/0\""), std::string::npos) << html;
    EXPECT_NE(html.find("CMD/NEXT"), std::string::npos);
    // The HTML writer escapes the backslash of a src attribute once more; the static server decodes it.
    EXPECT_NE(html.find("src=\"/cache/%D0%9C%D0%BE%D0%B8%20%D1%81%D1%82%D0%BE%D0%BB%D0%B8%D1%86%D1%8B%5C"
                        "%D1%84%D0%BB%D0%B0%D0%B3%201.gif\""),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("Столица <b>России</b>"), std::string::npos);

    Run().StopByUser();
    // A form on the end page would let the examinee send answers to a run that is already over.
    EXPECT_EQ(Run().GetHtml().find("ANSW/"), std::string::npos) << "the end page has no answer form";
}

}  // namespace
}  // namespace zelmora
