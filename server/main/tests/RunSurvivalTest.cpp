#include "platform/FileNames.h"
#include "platform/Utf8Text.h"
#include "server/host/tests/ChildProcess.h"
#include "server/host/tests/LoopbackSocket.h"
#include "server/main/tests/RelaybrookRun.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <thread>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::Browser;
using testing::ChildProcess;
using testing::Location;
using testing::PageKind;
using testing::TestResponse;
using testing::AsRead;
using testing::FirstChoices;
using testing::SecondsLeft;

// relaybrook started from the assembled program, as a person starts it, on a program folder with
// a real database and examinees in their tests over HTTP; then stopped or killed in the middle.
using RunSurvivalTest = testing::RelaybrookRun;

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
            EXPECT_THAT(server_->RestOf(true), HasSubstr("the run journal keeps 4 runs in progress"));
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
