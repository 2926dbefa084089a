/*
 * Plays whole runs through browsers talking to a started server, and checks what happens to a
 * finished run while its row cannot be inserted into Reports. The fixture stores one test for two
 * users, Started() logs one of them in and opens the run, and Turn() answers a page at a time
 * until the run ends. The obstacle is either a second connection holding the write lock or a
 * trigger that aborts the insert. Results are read from the pages, the log and the Reports table,
 * with polling where the server stores a run beside its requests.
 */
#include "platform/Database.h"
#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <regex>

namespace zelmora {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::Browser;
using testing::Eventually;
using testing::PageKind;
using testing::WithoutTokens;
using testing::TestResponse;

// Finished runs over real HTTP while the database or the report folder refuses them for a while:
// the run ends for the examinee, is stored once it can be, and nobody else waits meanwhile.
class RecordingTest : public testing::CommandServer {
protected:
    RecordingTest()
    {
        testId_ = AddStoredTest(Test("Столицы").Folder("capitals"));
        borisId_ = AddExaminee("boris", testId_);
        StartServer();
    }

    // Another program's transaction that holds the database's write lock until released.
    class WriteLock {
    public:
        explicit WriteLock(const std::filesystem::path& file) : database_(db::Database::Open(file))
        {
            // BEGIN IMMEDIATE takes SQLite's write lock right away and not at the first write, so
            // the lock is held once the constructor returns.
            database_.Session() << "BEGIN IMMEDIATE";
            database_.Session() << "UPDATE Users SET NOTES=NOTES WHERE USER_ID=0";
        }
        // Ending the transaction frees the lock, though the connection itself stays open until the
        // object goes.
        void Release() { database_.Session() << "ROLLBACK"; }

    private:
        db::Database database_;
    };

    Browser Started(const std::string& login)
    {
        Browser browser = NewBrowser();
        LogIn(browser, login);
        browser.Get("/runtest?id=" + std::to_string(testId_));
        return browser;
    }

    // Answers the current page with its first choice and moves on.
    TestResponse Turn(Browser& browser)
    {
        // Captures the field name and value of a choice: name="ANSW/3/0" value="1" is posted as
        // ANSW/3/0=1. A page without such a choice posts CMD/NEXT alone.
        static const std::regex kFirstChoice(R"re(name="(ANSW/\d+/\d+)" value="(\d+)")re");
        const TestResponse view = browser.Get("/testview");
        EXPECT_EQ(PageKind(view), "test-page") << view.body;
        http::FieldList form;
        std::smatch choice;
        if (std::regex_search(view.body, choice, kFirstChoice))
            form.emplace_back(choice[1].str(), choice[2].str());
        form.emplace_back("CMD/NEXT", "1");
        return browser.Post("/testinput", form);
    }

    // How the log names anna's run.
    std::string AnnasRun() const
    {
        return "прохождения теста «Столицы» (№ " + std::to_string(testId_) + ") пользователем «anna» (№ " +
               std::to_string(userId_) + ")";
    }

    int testId_ = 0;
    int borisId_ = 0;
};

TEST_F(RecordingTest, ARunEndedWhileTheDatabaseIsWriteLockedIsStoredOnceTheLockGoes)
{
    Browser anna = Started("anna");
    Browser boris = Started("boris");
    Turn(anna);
    // Anna has one page left and boris two, so the next turn ends her run under the lock while his
    // is still going on.
    std::optional<WriteLock> lock(std::in_place, Programs() / "data/tsdat.db");

    Turn(anna);  // the last page: the run ends
    const TestResponse end = anna.Get("/testview");
    EXPECT_THAT(end.body, HasSubstr("run-end"));
    EXPECT_THAT(end.body, HasSubstr("результат ещё не сохранён"));
    // The lock shuts out other writers but not readers, so the count can be taken while it is
    // held.
    EXPECT_EQ(ReportCount(userId_), 0);
    EXPECT_TRUE(Eventually([&] { return Log().find("Не удалось записать результат " + AnnasRun()) != std::string::npos; }))
        << Log();
    EXPECT_THAT(Log(), HasSubstr("файл занят другой программой.")) << "the cause, in the words of the programs";

    // Meanwhile the others go on: pages, turns and files.
    EXPECT_EQ(PageKind(boris.Get("/home")), "main-page");
    EXPECT_EQ(Turn(boris).status, 302);
    EXPECT_EQ(PageKind(boris.Get("/testview")), "test-page");
    EXPECT_EQ(boris.Get("/style/default-style.css").status, 200);

    lock->Release();
    EXPECT_TRUE(Eventually([&] { return ReportCount(userId_) == 1; })) << Log();
    EXPECT_THAT(anna.Get("/testview").body, Not(HasSubstr("ещё не сохранён"))) << "the page that asks again";
    // The text stops before the attempt's number, which depends on how many retries fell within
    // the locked time.
    EXPECT_THAT(Log(), HasSubstr("Результат " + AnnasRun() + " записан с попытки"));
    // The second turn of boris ends his run too, now that the database takes writes again.
    Turn(boris);
    EXPECT_TRUE(Eventually([&] { return ReportCount(borisId_) == 1; })) << Log();
}

TEST_F(RecordingTest, AStoredRunKeepsOnlyItsEndPageAndThatPageStillShows)
{
    Browser anna = Started("anna");
    FinishRun(anna, userId_);
    const TestResponse end = anna.Get("/testview");
    EXPECT_THAT(end.body, HasSubstr("run-end"));
    // Reads the count under the session line's own lock, as the server's threads use the same
    // line. Without a line for anna it gives -1, so a lost session cannot pass for a run whose
    // questions were dropped.
    const auto questionsKept = [&] {
        for (const auto& line : Commands().Sessions().Lines()) {
            if (line->UserId == userId_) {
                const std::lock_guard lock(line->Lock);
                return line->Test->Doc().Questions.Count();
            }
        }
        return -1;
    };
    EXPECT_EQ(questionsKept(), 0);
    EXPECT_EQ(WithoutTokens(anna.Get("/testview").body), WithoutTokens(end.body));
    EXPECT_EQ(anna.Get("/resumetest").status, 302);
    EXPECT_EQ(WithoutTokens(anna.Get("/testview").body), WithoutTokens(end.body));
}

TEST_F(RecordingTest, ARunThatCannotBeStoredBeforeTheServerStopsIsWrittenToTheLog)
{
    // The trigger lets the rest of the database be written and aborts just the inserts into
    // Reports, so every attempt to store the run fails until the server stops.
    Sql() << "CREATE TRIGGER refuse BEFORE INSERT ON Reports BEGIN SELECT RAISE(ABORT, 'disk full'); END";
    Browser anna = Started("anna");
    Turn(anna);
    Turn(anna);
    StopServer();
    EXPECT_THAT(StoppedLog(), HasSubstr("Результат " + AnnasRun() + ", начатого "));
    EXPECT_THAT(StoppedLog(), HasSubstr("ЕЩЕ НЕ ЗАПИСАН"));
    EXPECT_THAT(StoppedLog(), HasSubstr("сервер запишет его при следующем запуске"));
    // Each of the two turns answered one question, and the log entry has to carry that result.
    EXPECT_THAT(StoppedLog(), HasSubstr("QANSWERED=2"));
    EXPECT_EQ(ReportCount(userId_), 0);
}

}  // namespace
}  // namespace zelmora
