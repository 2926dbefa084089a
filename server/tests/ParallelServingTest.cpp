#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <thread>
#include <vector>

namespace zelmora {
namespace {

using ::testing::HasSubstr;
using testing::Browser;
using testing::Eventually;
using testing::Location;
using testing::PageKind;
using testing::TestResponse;

// Examinees served side by side over real HTTP: each gets his own pages and his own recorded run,
// one examinee's requests take turns, and an examinee held up in his start holds up nobody else.
class ParallelServingTest : public testing::CommandServer {
protected:
    ParallelServingTest() { testId_ = AddStoredTest(Test("Столицы").Folder("capitals")); }

    Browser Started(const std::string& login)
    {
        Browser browser = NewBrowser();
        LogIn(browser, login);
        browser.Get("/runtest?id=" + std::to_string(testId_));
        return browser;
    }

    // Answers every page with its first or its second choice and turns it, until the end page;
    // returns the answer codes of the pages seen.
    static std::vector<std::string> TurnToTheEnd(Browser& browser, int choice)
    {
        static const std::regex kChoice(R"re(name="(ANSW/(\d+)/\d+)" value="(\d+)")re");
        std::vector<std::string> codes;
        for (int page = 0; page < 10; ++page) {
            const TestResponse view = browser.Get("/testview");
            std::vector<std::smatch> choices;
            for (auto it = std::sregex_iterator(view.body.begin(), view.body.end(), kChoice);
                 it != std::sregex_iterator(); ++it)
                choices.push_back(*it);
            if (PageKind(view) != "test-page" || choices.size() <= static_cast<std::size_t>(choice))
                break;
            const std::smatch& chosen = choices[static_cast<std::size_t>(choice)];
            codes.push_back(chosen[2].str());
            browser.Post("/testinput", {{chosen[1].str(), chosen[3].str()}, {"CMD/NEXT", "1"}});
        }
        return codes;
    }

    int Rating(int userId)
    {
        int rating = -1;
        Sql() << "SELECT RATING FROM Reports WHERE USERID=:u", soci::use(userId, "u"), soci::into(rating);
        return rating;
    }

    int testId_ = 0;
};

TEST_F(ParallelServingTest, ManyExamineesTurningPagesAtOnceEachGetTheirOwnPagesAndRecordedScore)
{
    constexpr int kExaminees = 12;
    std::vector<int> userIds;
    for (int i = 0; i < kExaminees; ++i)
        userIds.push_back(AddExaminee("examinee" + std::to_string(i), testId_));
    StartServer();

    std::vector<std::future<std::vector<std::string>>> runs;
    for (int i = 0; i < kExaminees; ++i) {
        runs.push_back(std::async(std::launch::async, [this, i] {
            Browser browser = Started("examinee" + std::to_string(i));
            return TurnToTheEnd(browser, i % 2);
        }));
    }
    std::vector<std::vector<std::string>> codes;
    for (auto& run : runs)
        codes.push_back(run.get());

    // Every page an examinee saw carried the answer code of his own run, and no two runs share one.
    std::set<std::string> runCodes;
    for (const std::vector<std::string>& seen : codes) {
        ASSERT_EQ(seen.size(), codes[0].size());
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 1u);
        runCodes.insert(seen[0]);
    }
    EXPECT_EQ(runCodes.size(), static_cast<std::size_t>(kExaminees));

    ASSERT_TRUE(Eventually([&] {
        for (const int userId : userIds) {
            if (ReportCount(userId) != 1)
                return false;
        }
        return true;
    })) << Log();
    const int firstChoice = Rating(userIds[0]);
    const int secondChoice = Rating(userIds[1]);
    EXPECT_NE(firstChoice, secondChoice);
    for (int i = 0; i < kExaminees; ++i)
        EXPECT_EQ(Rating(userIds[i]), i % 2 == 0 ? firstChoice : secondChoice) << "examinee" << i;
}

// Password checks and page turns share the processors: while examinees already in keep turning
// pages without a pause, every examinee who logs in meanwhile is let in.
TEST_F(ParallelServingTest, EveryLoginIsAnsweredUnderAStreamOfPageTurns)
{
    constexpr int kTurners = 2;
    constexpr int kLogins = 8;
    for (int i = 0; i < kTurners; ++i)
        AddExaminee("turner" + std::to_string(i), testId_);
    for (int i = 0; i < kLogins; ++i)
        AddExaminee("newcomer" + std::to_string(i), testId_);
    StartServer();

    std::atomic<bool> loginsDone{false};
    std::vector<std::atomic<int>> turns(kTurners);
    std::vector<std::future<std::set<std::string>>> turners;
    for (int i = 0; i < kTurners; ++i) {
        turners.push_back(std::async(std::launch::async, [&, i] {
            Browser browser = Started("turner" + std::to_string(i));
            std::set<std::string> kinds;
            while (!loginsDone) {
                kinds.insert(PageKind(browser.Get("/testview")));
                ++turns[i];
            }
            return kinds;
        }));
    }
    ASSERT_TRUE(Eventually([&] { return turns[0] > 0 && turns[1] > 0; }));

    std::vector<std::future<std::string>> logins;
    for (int i = 0; i < kLogins; ++i) {
        logins.push_back(std::async(std::launch::async, [this, i] {
            Browser browser = NewBrowser();
            const std::string where = Location(LogIn(browser, "newcomer" + std::to_string(i)));
            return where + " " + PageKind(browser.Get("/home"));
        }));
    }
    std::vector<std::string> answered;
    for (auto& login : logins)
        answered.push_back(login.get());
    const int turnsAtEnd = turns[0] + turns[1];
    loginsDone = true;

    for (const std::string& answer : answered)
        EXPECT_EQ(answer, "home main-page");
    EXPECT_GT(turnsAtEnd, 2);
    for (auto& turner : turners)
        EXPECT_EQ(turner.get(), std::set<std::string>{"test-page"});
}

// An examinee whose start is held up (his test file comes through a pipe that nobody writes yet):
// another examinee's pages, login and start come meanwhile; his own second request waits for the
// start and then sees its first page.
TEST_F(ParallelServingTest, AnExamineeHeldUpInHisStartHoldsUpOnlyHisOwnRequests)
{
    const std::filesystem::path capitals = Programs() / "cache/capitals/Content.xml";
    std::string content;
    {
        std::ifstream in(capitals, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), {});
    }
    const int slowId = AddStoredTest(Test("Медленный").Folder("slow"));
    const std::filesystem::path pipe = Programs() / "cache/slow/Content.xml";
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    AddExaminee("boris", testId_);
    AddExaminee("vera", testId_);
    StartServer();

    Browser anna = NewBrowser();
    LogIn(anna, "anna");
    Browser annaAgain = NewBrowser();
    annaAgain.UseSession(anna.Session());
    Browser boris = Started("boris");

    auto start = std::async(std::launch::async, [&] { return anna.Get("/runtest?id=" + std::to_string(slowId)); });
    // The server opened the pipe to read it: anna's start holds her line until it is written.
    int writer = -1;
    ASSERT_TRUE(Eventually([&] { return (writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }));
    const auto feed = [&] {
        fcntl(writer, F_SETFL, 0);
        for (std::size_t done = 0; done < content.size();) {
            const ssize_t wrote = write(writer, content.data() + done, content.size() - done);
            if (wrote <= 0)
                break;
            done += static_cast<std::size_t>(wrote);
        }
        close(writer);
    };
    auto view = std::async(std::launch::async, [&] { return annaAgain.Get("/testview"); });

    // Everybody else is served while anna's start waits.
    auto others = std::async(std::launch::async, [&] {
        const std::vector<std::string> borisPages = TurnToTheEnd(boris, 0);
        Browser vera = Started("vera");
        return std::make_pair(borisPages.size(), PageKind(vera.Get("/testview")));
    });
    const auto done = [](auto& future) { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    const bool othersServed = Eventually([&] { return done(others); });
    const bool startWaited = !done(start);
    const bool viewWaited = !done(view);
    feed();

    ASSERT_TRUE(othersServed) << "the others waited for anna's start";
    const auto [borisPages, veraPage] = others.get();
    EXPECT_GT(borisPages, 0u);
    EXPECT_EQ(veraPage, "test-page");
    EXPECT_TRUE(startWaited);
    EXPECT_TRUE(viewWaited) << "anna's second request was served while her first one was";
    EXPECT_EQ(Location(start.get()), "/testview");
    const TestResponse annaPage = view.get();
    EXPECT_EQ(PageKind(annaPage), "test-page") << annaPage.body;
    EXPECT_THAT(annaPage.body, HasSubstr("Медленный"));
}

}  // namespace
}  // namespace zelmora
