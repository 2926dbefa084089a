#include "platform/Database.h"
#include "platform/FileNames.h"
#include "platform/Utf8Text.h"
#include "server/host/tests/ChildProcess.h"
#include "server/host/tests/LoopbackSocket.h"
#include "server/main/tests/RelaybrookRun.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <fstream>
#include <regex>
#include <thread>
#include <utility>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::Browser;
using testing::ChildProcess;
using testing::Location;
using testing::PageKind;
using testing::TestResponse;
using testing::AsRead;
using testing::FirstChoices;
using testing::SecondsLeft;

// A connection that asks for one page and then stays open, doing nothing.
class FloodConnection {
public:
    explicit FloodConnection(unsigned short port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const std::string_view request = "GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n";
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return;
        pollfd readable{fd_, POLLIN, 0};
        char buffer[256];
        answered_ = ::poll(&readable, 1, 2000) == 1 && ::recv(fd_, buffer, sizeof buffer, 0) > 0;
    }
    FloodConnection(FloodConnection&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), answered_(other.answered_)
    {
    }
    FloodConnection(const FloodConnection&) = delete;
    FloodConnection& operator=(const FloodConnection&) = delete;
    ~FloodConnection()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool Answered() const { return answered_; }

private:
    int fd_;
    bool answered_ = false;
};

// relaybrook started from the assembled program, as a person starts it, on a program folder with
// a real database and examinees in their tests over HTTP; then stopped or killed in the middle.
class RunSurvivalTest : public testing::RelaybrookRun {
protected:
    // Starts relaybrook with the open-file limit that a shell's ulimit gives it.
    void LaunchWithOpenFiles(int openFiles)
    {
        server_.reset();
        server_ = std::make_unique<ChildProcess>(
            "/bin/sh",
            std::vector<std::string>{"-c", "ulimit -n " + std::to_string(openFiles) + " && exec \"$0\"", RELAYBROOK},
            std::map<std::string, std::string>{{"ZELMORA_HOME", Programs().string()}});
        ASSERT_EQ(server_->FirstLine(), "relaybrook: Сервер тестирования принимает запросы на порту " +
                                            std::to_string(port_) + " (HTTP).");
    }
    // The report files of a user's runs in a test.
    std::vector<std::string> ReportsOf(int userId, int testId) const
    {
        const std::string prefix = std::to_string(userId) + std::to_string(testId);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Programs() / "data/Reports")) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix))
                names.push_back(name);
        }
        return names;
    }
    // The REPFILE of each Reports row of the user in the database file `file`.
    static std::vector<std::string> RowsIn(const fs::path& file, int userId)
    {
        db::Database database = db::Database::Open(file);
        std::vector<std::string> names;
        const soci::rowset<std::string> rows =
            (database.Session().prepare << "SELECT REPFILE FROM Reports WHERE USERID=:u", soci::use(userId, "u"));
        for (const std::string& name : rows)
            names.push_back(name);
        return names;
    }
    fs::path DatabaseFile() const { return Programs() / "data/tsdat.db"; }
};

TEST_F(RunSurvivalTest, ExamineesFindTheirRunsAsTheyLeftThemAfterAKillOrAStop)
{
    const std::string demo = ReadFileBytes(fs::path(ZELMORA_SOURCE_DIR) / "data/Samples/demo/content.xml");
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "stopped");
        const std::string round = signal == SIGKILL ? "k" : "t";
        const int timed = AddRunTest("timed" + round, TViewRunMode::Step, 600);
        const int list = AddRunTest("list" + round, TViewRunMode::List, 0);
        const int adaptive = AddRunTest("adaptive" + round, TViewRunMode::StepWithMessages, 0, demo);
        struct Examinee {
            std::string login;
            int test;
            int turns;
            // Sends the answers of his page last: without a page move, or with one but no look at
            // the next page.
            bool answersLast;
            bool moveLast;
            int userId = 0;
            std::string page;
        };
        std::vector<Examinee> examinees{
            {"timed" + round, timed, 1, false, false},
            {"list" + round, list, 0, true, false},
            {"adaptive" + round, adaptive, 5, false, false},
            {"posted" + round, adaptive, 2, true, true},
        };
        Launch();
        std::vector<Browser> browsers;
        for (Examinee& e : examinees) {
            e.userId = AddExaminee(e.login, e.test);
            Browser& browser = browsers.emplace_back(Open());
            ASSERT_EQ(Location(LogIn(browser, e.login)), "home");
            ASSERT_EQ(Location(browser.Get("/runtest?id=" + std::to_string(e.test))), "/testview");
            for (int turn = 0; turn < e.turns; ++turn)
                Answer(browser);
            e.page = browser.Get("/testview").body;
            if (e.answersLast)
                Answer(browser, e.moveLast);
        }
        // What each shows just before the server goes, but for the one who never looked at his page.
        for (std::size_t i = 0; i < examinees.size(); ++i) {
            if (!examinees[i].moveLast)
                examinees[i].page = browsers[i].Get("/testview").body;
        }
        server_->Signal(signal);
        if (signal == SIGTERM) {
            EXPECT_EQ(server_->ExitStatus(std::chrono::seconds(20)), 0);
            EXPECT_THAT(server_->RestOf(true), HasSubstr("остаются незавершенные прохождения: 4."));
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));  // down for a while
        Launch();
        for (Examinee& e : examinees) {
            SCOPED_TRACE(e.login);
            Browser browser = Open();
            ASSERT_EQ(Location(LogIn(browser, e.login)), "testview");
            const std::string page = browser.Get("/testview").body;
            ASSERT_EQ(PageKind(TestResponse{200, {}, page}), "test-page");
            if (e.moveLast) {
                EXPECT_NE(AsRead(page), AsRead(e.page)) << "the page he answered last is behind him";
            } else {
                EXPECT_EQ(AsRead(page), AsRead(e.page));
                if (SecondsLeft(e.page) >= 0)
                    EXPECT_NEAR(SecondsLeft(page), SecondsLeft(e.page), 2) << "the time down is not charged";
            }
            Finish(browser);
            EXPECT_TRUE(testing::Eventually([&] { return ReportCount(e.userId) == 1; }));
        }
        server_->Signal(SIGTERM);
        EXPECT_EQ(server_->ExitStatus(std::chrono::seconds(20)), 0);
        for (const Examinee& e : examinees)
            EXPECT_EQ(ReportCount(e.userId), 1) << e.login << ": stored once, not again at the next start";
    }
}

// A server killed after it wrote a run's report file but before its row: started again, it stores
// the run under the same file, and no report without a row is left behind.
TEST_F(RunSurvivalTest, ARunKilledBetweenItsReportAndItsRowKeepsOneReport)
{
    const int testId = AddRunTest("capitals", TViewRunMode::Step, 0);
    const int userId = AddExaminee("olga", testId);
    Launch();
    Browser browser = Open();
    ASSERT_EQ(Location(LogIn(browser, "olga")), "home");
    ASSERT_EQ(Location(browser.Get("/runtest?id=" + std::to_string(testId))), "/testview");
    Answer(browser);

    // The database's write lock held elsewhere (a backup, the console): the row waits, its report
    // file is written already.
    db::Database other = db::Database::Open(DatabaseFile());
    other.Session() << "BEGIN IMMEDIATE";
    std::thread last([&] {
        try {
            Browser late = Open();
            late.UseSession(browser.Session());
            Answer(late);
        } catch (const std::exception&) {
            // the server is killed before it answers
        }
    });
    const bool written = testing::Eventually([&] { return !ReportsOf(userId, testId).empty(); });
    server_->Signal(SIGKILL);
    last.join();
    ASSERT_TRUE(written) << server_->RestOf(true);
    ASSERT_EQ(server_->ExitStatus(), -1);
    other.Session() << "ROLLBACK";

    Launch();
    ASSERT_TRUE(testing::Eventually([&] { return ReportCount(userId) == 1; }));
    const std::vector<std::string> rows = RowsIn(DatabaseFile(), userId);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(ReportsOf(userId, testId), rows) << "one report file, the one its row names";
}

// Connections never take the descriptors the server's own files need: with a flood of them held
// open up to the open-file limit, a finished run is stored at once, and an examinee already in
// goes on; the flood's newest connections are the ones refused.
TEST_F(RunSurvivalTest, AFloodOfConnectionsCannotMakeAStoreFail)
{
    constexpr int kServerFiles = 400;
    constexpr int kFlood = 1000;
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_cur < kFlood + 200) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, kFlood + 200);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < kFlood + 200)
        GTEST_SKIP() << "too few file descriptors allowed";

    const int testId = AddRunTest("capitals", TViewRunMode::Step, 0);
    const int userId = AddExaminee("olga", testId);
    LaunchWithOpenFiles(kServerFiles);
    Browser browser = Open();
    ASSERT_EQ(Location(LogIn(browser, "olga")), "home");
    ASSERT_EQ(Location(browser.Get("/runtest?id=" + std::to_string(testId))), "/testview");
    Answer(browser);

    // Connections held open, each answered once first so that the server has surely taken it
    // before the next comes, until a run of them gets no answer.
    std::vector<FloodConnection> flood;
    int answered = 0;
    for (int unanswered = 0; unanswered < 20 && flood.size() < kFlood;) {
        if (flood.emplace_back(port_).Answered()) {
            ++answered;
            unanswered = 0;
        } else {
            ++unanswered;
        }
    }
    EXPECT_GT(answered, 50);
    EXPECT_LT(answered, kServerFiles) << "the newest connections are refused";

    Answer(browser);
    EXPECT_TRUE(testing::Eventually([&] { return ReportCount(userId) == 1; }));
    EXPECT_THAT(browser.Get("/testview").body, Not(HasSubstr("результат ещё не сохранён")));
    flood.clear();
    server_->Signal(SIGTERM);
    EXPECT_EQ(server_->ExitStatus(std::chrono::seconds(20)), 0);
    const std::string log = server_->RestOf(true);
    EXPECT_THAT(log, Not(HasSubstr("Не удалось записать результат")));
}

// A database file removed or replaced under the running server is written no more: the finished
// run waits (its end page says it is not stored yet), the log says what to do, and once the file
// is back in its place the run is stored there, once.
TEST_F(RunSurvivalTest, ADatabaseFileRemovedOrReplacedUnderTheServerGetsNoResults)
{
    const int testId = AddRunTest("capitals", TViewRunMode::Step, 0);
    struct Case {
        const char* login;
        bool replaced;
        const char* logged;
    };
    for (const Case& c : {Case{"removed", false, "удален или перемещен"}, Case{"replaced", true, "заменен другим"}}) {
        SCOPED_TRACE(c.login);
        const int userId = AddExaminee(c.login, testId);
        Launch();
        Browser browser = Open();
        ASSERT_EQ(Location(LogIn(browser, c.login)), "home");
        ASSERT_EQ(Location(browser.Get("/runtest?id=" + std::to_string(testId))), "/testview");
        Answer(browser);

        // The test's own connection stays with the file the server opened, and tells whether it
        // was written.
        const fs::path kept = Programs() / "data/kept.db";
        fs::rename(DatabaseFile(), kept);
        if (c.replaced) {
            const fs::path copy = Programs() / "data/copy.db";
            Sql() << "VACUUM INTO '" + copy.string() + "'";
            fs::rename(copy, DatabaseFile());
        }
        Answer(browser);
        EXPECT_THAT(browser.Get("/testview").body, HasSubstr("результат ещё не сохранён"));
        std::this_thread::sleep_for(std::chrono::seconds(1));  // attempts to store it come and go
        EXPECT_EQ(ReportCount(userId), 0);

        if (c.replaced)
            fs::remove(DatabaseFile());
        fs::rename(kept, DatabaseFile());
        EXPECT_TRUE(testing::Eventually([&] { return ReportCount(userId) == 1; }));
        server_->Signal(SIGTERM);
        EXPECT_EQ(server_->ExitStatus(std::chrono::seconds(20)), 0);
        const std::string log = server_->RestOf(true);
        EXPECT_THAT(log, HasSubstr(c.logged));
        EXPECT_THAT(log, HasSubstr("tsdat.db-wal"));
        EXPECT_THAT(log, HasSubstr("» снова на месте: ожидавшие результаты в него записаны."));
        EXPECT_EQ(ReportCount(userId), 1);
        EXPECT_EQ(ReportsOf(userId, testId).size(), 1u);
    }
}

// A server that is not running (stopped by a signal, its machine frozen) charges no examinee for
// that time, and a post sent meanwhile counts once the server goes on.
TEST_F(RunSurvivalTest, TimeInWhichTheServerIsStoppedIsNotCharged)
{
    const int testId = AddRunTest("capitals", TViewRunMode::Step, 600);
    AddExaminee("olga", testId);
    Launch();
    Browser browser = Open();
    ASSERT_EQ(Location(LogIn(browser, "olga")), "home");
    ASSERT_EQ(Location(browser.Get("/runtest?id=" + std::to_string(testId))), "/testview");
    const std::string before = browser.Get("/testview").body;
    http::FieldList form = FirstChoices(before);
    form.emplace_back("CMD/NEXT", "1");

    server_->Signal(SIGSTOP);
    std::thread post([&] { EXPECT_EQ(Location(browser.Post("/testinput", form)), "testview"); });
    std::this_thread::sleep_for(std::chrono::seconds(6));
    server_->Signal(SIGCONT);
    post.join();
    const std::string after = browser.Get("/testview").body;
    EXPECT_THAT(after, HasSubstr("Отвечено </span>1 из 2"));
    EXPECT_NEAR(SecondsLeft(after), SecondsLeft(before), 2);
}

// Answers beyond what a page can hold, sent again and again, are refused with a page the examinee
// reads, change nothing, and leave the server's memory where it was.
TEST_F(RunSurvivalTest, OverSizeAnswersAreRefusedAndCostNoMemory)
{
    const int testId = AddRunTest("capitals", TViewRunMode::Step, 0);
    AddExaminee("olga", testId);
    Launch();
    Browser browser = Open();
    ASSERT_EQ(Location(LogIn(browser, "olga")), "home");
    ASSERT_EQ(Location(browser.Get("/runtest?id=" + std::to_string(testId))), "/testview");
    const std::string page = browser.Get("/testview").body;
    const http::FieldList answers = FirstChoices(page);
    ASSERT_FALSE(answers.empty());
    const std::string field = answers.front().first;
    const long before = server_->ResidentKiB();

    struct Case {
        const char* name;
        http::FieldList form;
    };
    const std::vector<Case> cases{
        {"one answer longer than any answer is", {{field, std::string(100 * 1024, 'x')}}},
        {"more answers than a page holds", http::FieldList(5000, {field, "0"})},
        {"a body beyond the limit", {{field, std::string(3 * 1024 * 1024, 'x')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int post = 0; post < 30; ++post) {
            Browser attacker = Open();
            attacker.UseSession(browser.Session());
            const TestResponse refused = attacker.Post("/testinput", c.form);
            ASSERT_EQ(refused.status, 413);
            ASSERT_THAT(refused.body, HasSubstr("Ответов слишком много или они слишком длинные"));
        }
    }
    // Answers that fit, sent without a page move, again and again: they pile up to the page's
    // bound, and no further.
    http::FieldList fitting{{field, std::string(60 * 1024, 'y')}};
    int taken = 0;
    for (int post = 0; post < 200; ++post) {
        const TestResponse sent = browser.Post("/testinput", fitting);
        if (sent.status == 413)
            break;
        ASSERT_EQ(Location(sent), "testview");
        ++taken;
    }
    EXPECT_LT(taken, 10);
    const long after = server_->ResidentKiB();
    EXPECT_LT(after - before, 32 * 1024) << before << " KiB before, " << after << " KiB after";

    // The run is as it was: the page, then the run to its end.
    EXPECT_EQ(AsRead(browser.Get("/testview").body), AsRead(page));
    Finish(browser);
}

}  // namespace
}  // namespace zelmora
