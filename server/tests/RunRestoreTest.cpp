#include "platform/FileNames.h"
#include "platform/Utf8Text.h"
#include "platform/XmlDocument.h"
#include "server/AboutFrm.h"
#include "server/RunningTest.h"
#include "server/journal/RunJournal.h"
#include "server/tests/RunFixture.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The demonstration test: three sections, the last one adaptive with a pool per level, question
// and section messages; here with every answer order shuffled too, so that a run taken up with
// other draws would show.
std::string ShuffledDemo()
{
    return ReplaceAll(ReadFileBytes(fs::path(ZELMORA_SOURCE_DIR) / "data/Samples/demo/content.xml"), "random=\"n\"",
                      "random=\"y\"");
}

// A server that is killed and started again, one run at a time: the run before the kill and the
// run taken up from what the journal had on disk then go on side by side with the same answers.
class RunRestoreTest : public testing::RunFixture {
protected:
    RunRestoreTest() : clock_(ToLocal(Clock::Instance().Now()))
    {
        journal_ = OpenJournal(root_.Path() / "journal");
        journal_->Open();
    }
    ~RunRestoreTest() override
    {
        WaitForRecords();
        for (auto& journal : taken_)
            journal->Stop();
        journal_->Stop();
    }

    std::unique_ptr<journal::TRunJournal> OpenJournal(const fs::path& folder)
    {
        journal::TJournalTiming timing;
        timing.heartbeat = std::chrono::milliseconds(5);
        return std::make_unique<journal::TRunJournal>(folder, "tsdat.db", serverLog_, [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       Clock::Instance().Monotonic().time_since_epoch())
                .count();
        }, timing);
    }
    TServerModules Journaled(journal::TRunJournal& journal)
    {
        TServerModules modules = Modules();
        modules.Journal = &journal;
        return modules;
    }

    int AddDemo(TViewRunMode mode, int timeSeconds = 0)
    {
        TViewProfile profile;
        profile.RunMode = mode;
        profile.AllowQuestionSkip = true;
        const std::string name = "mode" + std::to_string(static_cast<int>(mode)) + ".xml";
        WriteViewProfile(name, profile);
        const std::string folder = "demo" + std::to_string(++tests_);
        return AddStoredTest(Test("Демо").Folder(folder).ViewProfile(name).TimeSeconds(timeSeconds), ShuffledDemo());
    }
    std::unique_ptr<TRunningTest> StartRun(int testId)
    {
        auto run = std::make_unique<TRunningTest>(userId_, Journaled(*journal_));
        run->Start(testId);
        return run;
    }

    // The folder of the journal as a server killed now leaves it: what is on disk, once the
    // run's last change is.
    fs::path Kill(const TRunningTest& run)
    {
        EXPECT_TRUE(testing::Eventually([durable = run.ChangesDurable()] { return durable.Done(); }));
        // A heartbeat after the last change, as a live server writes every second.
        const auto file = root_.Path() / "journal" / journal::TRunJournal::kFileName;
        const auto size = fs::file_size(file);
        EXPECT_TRUE(testing::Eventually([&] { return fs::file_size(file) > size; }));
        const fs::path copy = root_.Path() / ("killed" + std::to_string(++kills_));
        fs::copy(root_.Path() / "journal", copy, fs::copy_options::recursive);
        return copy;
    }
    // The run started last that the next server takes up from (a copy of) that folder.
    std::unique_ptr<TRunningTest> TakeUp(const fs::path& killed, TRunningTest::TRestored expected)
    {
        const fs::path folder = root_.Path() / ("started" + std::to_string(taken_.size()));
        fs::copy(killed, folder, fs::copy_options::recursive);
        taken_.push_back(OpenJournal(folder));
        journal::TRunJournal& journal = *taken_.back();
        auto runs = journal.TakeLeftRuns();
        EXPECT_FALSE(runs.empty());
        auto run = std::make_unique<TRunningTest>(userId_, Journaled(journal));
        EXPECT_EQ(run->Restore(runs.at(runs.size() - 1)), expected);
        journal.Open();
        return run;
    }

    // The answers an examinee gives to the page: the first choice of a single choice, every other
    // box of a multiple choice, and fixed words and numbers.
    static TPostedFields Answers(TRunningTest& run)
    {
        TPostedFields fields;
        std::map<std::string, bool> chosen;
        std::string text;
        for (const std::string& line : run.Doc().Page)
            text += line + "\n";
        const xml::DocPtr page = xml::ParseMemory(text, "page");
        const std::string prefix = "ANSW/" + run.AnswerCode() + "/";
        std::function<void(xmlNode*)> visit = [&](xmlNode* node) {
            for (; node != nullptr; node = node->next) {
                if (node->type == XML_ELEMENT_NODE && xml::Name(node) == "answ-input") {
                    const std::string type = xml::Attribute(node, "type").value_or("");
                    const std::string owner = xml::Attribute(node, "owner-id").value_or("");
                    const std::string id = xml::Attribute(node, "id").value_or("");
                    if (type == "single" && !chosen[owner]) {
                        chosen[owner] = true;
                        fields.emplace_back(prefix + owner, id);
                    } else if (type == "check" && std::stoi(id) % 2 == 0)
                        fields.emplace_back(prefix + owner + "/" + id, "1");
                    else if (type == "text")
                        fields.emplace_back(prefix + owner + "/" + id, "сумма");
                    else if (type == "number")
                        fields.emplace_back(prefix + owner + "/" + id, "4");
                    else if (type == "box") {
                        for (const xmlNode* value = node->children; value != nullptr; value = value->next) {
                            if (value->type == XML_ELEMENT_NODE) {
                                fields.emplace_back(prefix + owner + "/" + id, xml::Text(value));
                                break;
                            }
                        }
                    }
                }
                visit(node->children);
            }
        };
        visit(xmlDocGetRootElement(page.get()));
        return fields;
    }
    static void Turn(TRunningTest& run)
    {
        TPostedFields fields = Answers(run);
        fields.emplace_back("CMD/NEXT", "");
        run.ApplyInput(fields);
    }
    static std::string PageOf(const TRunningTest& run)
    {
        std::string text;
        for (const std::string& line : run.Doc().Page)
            text += line + "\n";
        return text;
    }
    std::string LastReportFile() { return ReadFileBytes(Programs() / "data/Reports" / Reports().back().repFile); }

    testing::ScopedFixedClock clock_;
    testing::TempFolder root_;
    std::unique_ptr<journal::TRunJournal> journal_;
    std::vector<std::unique_ptr<journal::TRunJournal>> taken_;
    int tests_ = 0;
    int kills_ = 0;
};

// Killed at any point of any kind of run, the run comes back on the same page with the same
// answers and draws, and ends with the result an unbroken run with the same answers gets.
TEST_F(RunRestoreTest, ARunTakenUpGoesOnAsIfTheServerHadNeverStopped)
{
    struct Case {
        const char* name;
        TViewRunMode mode;
        int timeSeconds;
        int turns;
        // Answers of the next page sent without a page move before the kill.
        bool answersWaiting;
    };
    const std::vector<Case> cases{
        {"step with messages, adaptive section", TViewRunMode::StepWithMessages, 0, 9, false},
        {"all questions on one page", TViewRunMode::List, 0, 0, true},
        {"step with a time limit", TViewRunMode::Step, 900, 5, false},
        {"answers sent, no page move yet", TViewRunMode::Step, 0, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int testId = AddDemo(c.mode, c.timeSeconds);
        const auto unbroken = StartRun(testId);
        for (int turn = 0; turn < c.turns && unbroken->IsRunning(); ++turn) {
            Clock::Instance().Advance(std::chrono::seconds(7));
            Turn(*unbroken);
        }
        if (c.answersWaiting)
            unbroken->ApplyInput(Answers(*unbroken));
        ASSERT_TRUE(unbroken->IsRunning());
        const auto taken = TakeUp(Kill(*unbroken), TRunningTest::TRestored::Going);
        unbroken->Resume();
        EXPECT_EQ(PageOf(*taken), PageOf(*unbroken));
        EXPECT_EQ(taken->AnswerCode(), unbroken->AnswerCode());
        EXPECT_EQ(taken->Doc().AnswerBuf.Count(), unbroken->Doc().AnswerBuf.Count());

        for (int turn = 0; unbroken->IsRunning(); ++turn) {
            ASSERT_LT(turn, 40);
            ASSERT_TRUE(taken->IsRunning());
            Clock::Instance().Advance(std::chrono::seconds(5));
            Turn(*unbroken);
            Turn(*taken);
            EXPECT_EQ(PageOf(*taken), PageOf(*unbroken));
        }
        EXPECT_FALSE(taken->IsRunning());
        const auto rows = Reports();
        ASSERT_GE(rows.size(), 2u);
        const auto& a = rows[rows.size() - 2];
        const auto& b = rows.back();
        EXPECT_EQ(std::tie(a.questCount, a.qAnswered, a.sectCount, a.sAnswered, a.timeSpend, a.maxRating, a.rating,
                           a.percent, a.testTime, a.mark),
                  std::tie(b.questCount, b.qAnswered, b.sectCount, b.sAnswered, b.timeSpend, b.maxRating, b.rating,
                           b.percent, b.testTime, b.mark));
        EXPECT_EQ(ReadFileBytes(Programs() / "data/Reports" / a.repFile),
                  ReadFileBytes(Programs() / "data/Reports" / b.repFile));
    }
}

// The time a run had left when the server died is what it has when it comes back: the time the
// server was down is nobody's.
TEST_F(RunRestoreTest, TheTimeTheServerWasDownIsNotCharged)
{
    const int testId = AddDemo(TViewRunMode::Step, 600);
    const auto run = StartRun(testId);
    Clock::Instance().Advance(std::chrono::seconds(100));
    Turn(*run);
    // Twenty seconds more on the page; then the server dies, and is down for an hour.
    Clock::Instance().Advance(std::chrono::seconds(20));
    const fs::path killed = Kill(*run);
    Clock::Instance().Advance(std::chrono::hours(1));
    const auto taken = TakeUp(killed, TRunningTest::TRestored::Going);
    EXPECT_EQ(taken->Doc().PassTime, std::chrono::seconds(120));
    EXPECT_EQ(taken->Doc().LeftTime, std::chrono::seconds(480));
    Clock::Instance().Advance(std::chrono::seconds(30));
    taken->Tick();
    EXPECT_EQ(taken->Doc().LeftTime, std::chrono::seconds(450));
}

TEST_F(RunRestoreTest, ARunThatRanOutOfTimeBeforeTheServerDiedIsRecordedAsOutOfTime)
{
    const int testId = AddDemo(TViewRunMode::Step, 60);
    const auto run = StartRun(testId);
    Clock::Instance().Advance(std::chrono::seconds(20));
    Turn(*run);
    Clock::Instance().Advance(std::chrono::seconds(45));
    const auto taken = TakeUp(Kill(*run), TRunningTest::TRestored::Ended);
    EXPECT_EQ(taken->Doc().StopReason, "time-out");
    const auto rows = Reports();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].qAnswered, 1);
    EXPECT_EQ(rows[0].timeSpend, 60);
    EXPECT_THAT(RecorderLog(), HasSubstr("Прохождение теста «Демо» (№ " + std::to_string(testId) +
                                         ") пользователем «anna» (№ " + std::to_string(userId_) +
                                         "): время теста истекло еще до остановки сервера"));
}

TEST_F(RunRestoreTest, ARunWhoseTestChangedWhileTheServerWasDownEndsWithWhatWasAnswered)
{
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "changed");
        const int testId = AddDemo(TViewRunMode::Step);
        const auto run = StartRun(testId);
        Turn(*run);
        Turn(*run);
        const fs::path killed = Kill(*run);
        const fs::path content = Programs() / "cache" / ("demo" + std::to_string(tests_)) / "Content.xml";
        if (removed)
            fs::remove_all(content.parent_path());
        else
            std::ofstream(content, std::ios::binary | std::ios::trunc) << ShuffledDemo() << "\n";
        const auto taken = TakeUp(killed, TRunningTest::TRestored::Ended);
        EXPECT_EQ(Reports().back().qAnswered, 2);
        EXPECT_THAT(RecorderLog(), HasSubstr(std::string("пока сервер не работал, тест в папке «demo") +
                                             std::to_string(tests_) + "» хранилища тестов был " +
                                             (removed ? "удален" : "изменен")));
    }
}

// A run that ended before the kill is recorded once: by the next server when it was not stored,
// and not again when it was.
// A class killed together is taken up together, on every processor: each examinee finds his own
// run, on the page where he was, and nobody finds another's or none.
TEST_F(RunRestoreTest, AClassTakenUpTogetherGivesEveryExamineeHisOwnRun)
{
    const int testId = AddDemo(TViewRunMode::Step);
    AppointToAll(testId);
    constexpr int kExaminees = 300;  // enough for the take-up to share them out
    std::map<int, std::string> pages;
    std::vector<std::unique_ptr<TRunningTest>> runs;
    for (int i = 0; i < kExaminees; ++i) {
        const int user = AddUser("examinee" + std::to_string(i));
        runs.push_back(std::make_unique<TRunningTest>(user, Journaled(*journal_)));
        runs.back()->Start(testId);
        for (int turn = 0; turn < i % 4; ++turn)
            Turn(*runs.back());
        pages[user] = PageOf(*runs.back());
    }
    const fs::path killed = Kill(*runs.back());
    const fs::path folder = root_.Path() / "class";
    fs::copy(killed, folder, fs::copy_options::recursive);
    taken_.push_back(OpenJournal(folder));
    TAboutFrm commands(Journaled(*taken_.back()));
    EXPECT_EQ(commands.TakeUpRuns(*taken_.back()), static_cast<std::size_t>(kExaminees));

    const std::lock_guard lock(commands.RequestLock());
    std::map<int, std::string> taken;
    for (const auto& line : commands.Sessions().Lines())
        taken[line->UserId] = PageOf(*line->Test);
    EXPECT_EQ(taken, pages);
}

TEST_F(RunRestoreTest, ARunThatEndedIsRecordedOnceWhateverTheKillInterrupted)
{
    const int testId = AddDemo(TViewRunMode::List);
    Sql() << "CREATE TRIGGER refuse BEFORE INSERT ON Reports BEGIN SELECT RAISE(ABORT, 'disk full'); END";
    const auto run = StartRun(testId);
    Turn(*run);
    ASSERT_FALSE(run->IsRunning());
    const fs::path unstored = Kill(*run);
    Sql() << "DROP TRIGGER refuse";
    WaitForRecords();
    ASSERT_EQ(Reports().size(), 1u) << "the first server stored it in the end";

    // Its "stored" mark had not reached the disk: the next server finds the row and leaves it.
    TakeUp(unstored, TRunningTest::TRestored::StoredBefore);
    EXPECT_EQ(Reports().size(), 1u);

    // Not stored at all: the next server stores it.
    Sql() << "DELETE FROM Reports";
    TakeUp(unstored, TRunningTest::TRestored::Ended);
    EXPECT_EQ(Reports().size(), 1u);
}

}  // namespace
}  // namespace zelmora
