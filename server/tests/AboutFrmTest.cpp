/*
 * Runs the examinee's side of the server over HTTP and checks the answers: login, registration,
 * starting and ending a test, results, static files and a database that cannot be opened. Requests
 * go through Browser objects that carry their own session from one request to the next, and
 * replies are judged by status, redirect target, page class and error code. What a reply cannot
 * show is read from the database through Sql(), from the report folder or from the log. The main
 * fixture has the server running before a test body begins, so rows and files changed there change
 * under a live server. The server's own session and form tables are read under
 * Commands().RequestLock().
 */
#include "server/AboutFrm.h"

#include "platform/FileNames.h"
#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <thread>
#include <vector>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testing::Browser;
using testing::Eventually;
using testing::ErrorCode;
using testing::Location;
using testing::PageKind;
using testing::WithoutTokens;
using testing::TestResponse;

// The path follows the colon directly, with no blank between: a request for /Home gives "Файл не
// найден:/Home".
constexpr const char* kFileNotFound = "Файл не найден:";
constexpr const char* kRequestFailed =
    "Не удалось выполнить запрос. Попробуйте ещё раз; если ошибка повторится, обратитесь к администратору.";

class AboutFrmTest : public testing::CommandServer {
protected:
    AboutFrmTest()
    {
        // Stored before the server starts, so the test is there from the first request on. Tests
        // that need further rows add them while the server runs.
        testId_ = AddStoredTest(Test("Столицы").Folder("capitals"));
        StartServer();
    }

    // A browser logged in as anna: her main page, or her run's page when a run of hers goes on.
    Browser Anna(std::string_view sentTo = "home")
    {
        Browser browser = NewBrowser();
        // A mismatch is reported but does not stop the test: the browser is returned all the same,
        // and the caller goes on with whatever session the login left.
        EXPECT_EQ(Location(LogIn(browser, "anna")), sentTo);
        return browser;
    }

    int testId_ = 0;
};

TEST_F(AboutFrmTest, AnonymousSessionSeesTheLoginAndRegisterPagesAndIsSentToTheLoginOtherwise)
{
    struct Case {
        const char* target;
        int status;
        const char* location;  // empty: no redirect
        const char* page;      // class of the rendered page, empty: none
    };
    // Redirect targets are compared as exact strings, so "/index" and "index" are different
    // expectations: /results and /report answer with the relative form, the others with the
    // absolute one. One browser makes the requests in this order.
    const Case cases[] = {
        {"/", 200, "", "index-page"},
        {"/index", 200, "", "index-page"},
        {"/register", 200, "", "register-page"},
        {"/home", 302, "/index", ""},
        {"/runtest?id=1", 302, "/index", ""},
        {"/results", 302, "index", ""},
        {"/report?id=1", 302, "index", ""},
        {"/testview", 302, "/index", ""},
        {"/resumetest", 302, "/index", ""},
        {"/testinput", 302, "/index", ""},
        {"/exit", 302, "/index", ""},
        {"/terminate", 302, "/index", ""},
        // Command names count only exactly as written.
        {"/Home", 404, "", "error-page"},
    };
    Browser browser = NewBrowser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const TestResponse response = browser.Get(c.target);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(Location(response), c.location);
        EXPECT_EQ(PageKind(response), c.page);
        // Expected on each row, redirects and the 404 included, not just on rendered pages.
        EXPECT_EQ(response.Header("Cache-Control"), "no-store,no-cache,must-revalidate");
        EXPECT_EQ(response.Header("Pragma"), "no-cache");
        // Only the presence of these two is checked; the clock is not held in this test, so no
        // exact value is expected.
        EXPECT_TRUE(response.Header("Expires") && response.Header("Last-Modified"));
    }
    EXPECT_THAT(browser.Get("/Home").body, HasSubstr(std::string(kFileNotFound) + "/Home"));
}

// Answered from memory on the connection's own thread: a run's page and its posts, a login once
// its password is checked, and the login page while the one read lately is kept; whatever may wait
// for the database or a file is not.
TEST_F(AboutFrmTest, OnlyRequestsThatWaitOnNothingAreAnsweredFromMemory)
{
    // Asks the command object directly and sends nothing. The request holds only a method and a
    // target, so a true answer for /testview or /testinput needs neither a session nor a run.
    const auto atOnce = [this](const char* method, const char* target) {
        return Commands().AnswersAtOnce(http::HttpRequest::FromWire(method, target, {}, ""));
    };
    // With the clock standing still, the login page read below stays fresh for the whole table,
    // and the one-second step at the end is by itself enough to make it stale.
    testing::ScopedFixedClock clock({2026, 9, 1, 8, 0, 0});
    EXPECT_FALSE(atOnce("GET", "/")) << "no login page read yet";
    // This browser is gone at the end of the line; what remains is the login page the server has
    // read, which turns the answer for "/" from false to true.
    NewBrowser().Get("/");
    struct Case {
        const char* method;
        const char* target;
        bool atOnce;
    };
    const Case cases[] = {
        {"GET", "/", true},          {"GET", "/index", true},     {"GET", "/testview", true},
        {"POST", "/testinput", true}, {"POST", "/autch", true},    {"GET", "/home", false},
        {"GET", "/runtest", false},   {"GET", "/results", false},  {"GET", "/register", false},
        {"GET", "/style/x.css", false}, {"GET", "/nothing", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(atOnce(c.method, c.target), c.atOnce) << c.method << " " << c.target;
    Clock::Instance().Advance(1s);
    EXPECT_FALSE(atOnce("GET", "/")) << "the login page is read again";
}

TEST_F(AboutFrmTest, LoginBindsTheUserUnderANewSessionId)
{
    // A session of the server's that an attacker got for himself (a refused registration keeps
    // one) and planted in the examinee's browser.
    Browser browser = NewBrowser();
    // The two passwords differ, so no account is made and nobody is logged in, yet the browser
    // comes away with a session id.
    browser.Post("/adduser", {{"SYSLOGIN", "x"}, {"SYSPASSWORD", "a"}, {"SYSPASSWORD2", "b"}});
    const std::string planted = browser.Session();
    // An empty id would make the later comparison with the id after login pass without proving
    // anything.
    ASSERT_FALSE(planted.empty());

    const TestResponse wrong = browser.Post("/autch", {{"user", "anna"}, {"password", "guess"}});
    EXPECT_EQ(ErrorCode(wrong), "101");
    // A failed login must leave the id as it was. If it changed here, the difference found after
    // the right password would no longer show that the successful login replaced it.
    EXPECT_EQ(browser.Session(), planted);

    EXPECT_EQ(Location(LogIn(browser, "anna")), "home");
    EXPECT_NE(browser.Session(), planted);
    EXPECT_EQ(PageKind(browser.Get("/home")), "main-page");
    EXPECT_EQ(Location(browser.Get("/")), "/home");

    // Whoever planted the old id gets nothing from it.
    Browser attacker = NewBrowser();
    attacker.UseSession(planted);
    EXPECT_EQ(Location(attacker.Get("/home")), "/index");
}

TEST_F(AboutFrmTest, LoginFromASecondBrowserTakesOverTheLineWithItsRun)
{
    Browser first = Anna();
    EXPECT_EQ(Location(first.Get("/runtest?id=" + std::to_string(testId_))), "/testview");
    EXPECT_EQ(PageKind(first.Get("/testview")), "test-page");

    // The login itself is sent to testview instead of home, because the run started in the first
    // browser still belongs to anna's line.
    Browser second = Anna("testview");
    const TestResponse home = second.Get("/home");
    EXPECT_THAT(home.body, HasSubstr("href=\"/resumetest?token=")) << "the running test is marked active";
    EXPECT_EQ(PageKind(second.Get("/testview")), "test-page");
    EXPECT_EQ(Location(first.Get("/home")), "/index");
    EXPECT_EQ(Location(first.Get("/testview")), "/index");

    // Requests use this lock too, so it is taken after the last of them and keeps the table still
    // while it is counted. One entry means that the second login took over the line and did not
    // add another beside it.
    std::lock_guard lock(Commands().RequestLock());
    EXPECT_EQ(Commands().Sessions().Count(), 1u);
}

TEST_F(AboutFrmTest, AnExpiredSessionKeepsItsLineAndTheRunGoesOnAfterTheNextLogin)
{
    Browser browser = Anna();
    EXPECT_EQ(Location(browser.Get("/runtest?id=" + std::to_string(testId_))), "/testview");

    // The examinee walks away for longer than the session's idle time.
    testing::ScopedFixedClock clock(ToLocal(Clock::Instance().Now()));
    Clock::Instance().Advance(std::chrono::hours(2));
    const TestResponse expired = browser.Get("/testview");
    EXPECT_EQ(Location(expired), "/index") << "the old session is gone";
    EXPECT_EQ(expired.SessionId(), "") << "no new session for a request that changes nothing";

    // The line and its running test were kept: logging in again finds the run still going.
    EXPECT_EQ(Location(LogIn(browser, "anna")), "testview");
    EXPECT_THAT(browser.Get("/home").body, HasSubstr("href=\"/resumetest?token="));
    EXPECT_EQ(PageKind(browser.Get("/testview")), "test-page");
    std::lock_guard lock(Commands().RequestLock());
    // Still one entry: the new login took up the kept line and did not open a second one.
    EXPECT_EQ(Commands().Sessions().Count(), 1u);
}

TEST_F(AboutFrmTest, RegisterPageShowsEachSessionItsOwnLatestPostOnce)
{
    // Builds a form that is refused with error 103 because its passwords "a" and "b" differ. The
    // login and last name vary, so the register page shows whose post, and which one, it was
    // filled from.
    const auto refused = [](const std::string& login, const std::string& lastName) {
        return http::FieldList{{"SYSLOGIN", login},         {"SYSPASSWORD", "a"}, {"SYSPASSWORD2", "b"},
                               {"GROOP", "по умолчанию"}, {"LASTNAME", lastName}};
    };
    Browser one = NewBrowser();
    Browser two = NewBrowser();
    EXPECT_EQ(ErrorCode(one.Post("/adduser", refused("first", "Старая"))), "103");
    // Replaces what the first post of this session left: the page below must hold "second" and
    // "Новая" and nothing of "Старая".
    EXPECT_EQ(ErrorCode(one.Post("/adduser", refused("second", "Новая"))), "103");
    EXPECT_EQ(ErrorCode(two.Post("/adduser", refused("other", "Чужая"))), "103");

    const std::string page = one.Get("/register").body;
    EXPECT_THAT(page, HasSubstr("name=\"SYSLOGIN\" type=\"text\" value=\"second\""));
    EXPECT_THAT(page, HasSubstr("name=\"LASTNAME\" type=\"text\" value=\"Новая\""));
    EXPECT_THAT(page, Not(HasSubstr("Старая")));
    EXPECT_THAT(page, Not(HasSubstr("Чужая")));
    // The first showing used up the kept input, so the same page now comes with an empty login
    // field.
    EXPECT_THAT(one.Get("/register").body, HasSubstr("name=\"SYSLOGIN\" type=\"text\" value=\"\""));
    // The other session's input has outlived both showings to the first one; it goes with its own
    // showing here.
    EXPECT_THAT(two.Get("/register").body, HasSubstr("value=\"other\""));

    // A successful registration also logs the user in, so the id must change here just as it does
    // after a login.
    const std::string anonymous = two.Session();
    const TestResponse added = two.Post("/adduser", {{"SYSLOGIN", "boris"},
                                                     {"SYSPASSWORD", "pw"},
                                                     {"SYSPASSWORD2", "pw"},
                                                     {"GROOP", "по умолчанию"}});
    EXPECT_EQ(Location(added), "home");
    EXPECT_NE(two.Session(), anonymous);
    EXPECT_EQ(PageKind(two.Get("/home")), "main-page");
    // CheckLogin gives -1 when login and password match no user, so any other value means that the
    // account is stored.
    EXPECT_NE(Data().CheckLogin("boris", "pw"), -1);

    std::lock_guard lock(Commands().RequestLock());
    // Nothing may be left over: both sessions have been shown their input, and the registration
    // that succeeded keeps none.
    EXPECT_EQ(Commands().RegInputs().SessionCount(), 0u);
}

TEST_F(AboutFrmTest, RegistrationClosedSendsToTheLoginPage)
{
    // There is no WHERE, so no group is left open to registration. The server is already running
    // and must heed the change at its next request.
    Sql() << "UPDATE Groops SET AUTOREG=0";
    Browser browser = NewBrowser();
    EXPECT_EQ(Location(browser.Get("/register")), "index");
    // The form lacks its passwords and group, yet the answer is the redirect and not a field error
    // such as 103.
    EXPECT_EQ(Location(browser.Post("/adduser", {{"SYSLOGIN", "x"}})), "index");
    EXPECT_THAT(browser.Get("/").body, HasSubstr("<body class=\"index-page\""));
}

TEST_F(AboutFrmTest, HomeSendsToTheTestThatStartsByItself)
{
    const int autoRun = AddStoredTest(Test("Вступительный").Folder("entry").AutoRun());
    // Unlike the test above, this one is appointed in a separate step and has no files in its
    // folder, so the main page offers it but it cannot be started.
    const int lost = AddTest(Test("Потерянный").Folder("gone").AutoRun());
    AppointToAll(lost);
    Browser browser = Anna();

    const TestResponse home = browser.Get("/home");
    EXPECT_EQ(home.status, 302);
    // Two tests are due to start by themselves, and the one added first comes first. The link must
    // carry the token that the browser holds after this reply.
    EXPECT_EQ(Location(home), "/runtest?id=" + std::to_string(autoRun) + "&token=" + browser.Token());
    // The redirect still has the whole main page as its body, which is why a token can be read
    // from the body of the next redirect below.
    EXPECT_EQ(PageKind(home), "main-page");
    EXPECT_EQ(Location(browser.Get(Location(home))), "/testview");
    EXPECT_EQ(Location(browser.Get("/home")), "") << "no redirect while a test runs";
    FinishRun(browser, userId_);

    // The next one has lost its folder: the examinee sees why instead of going round in circles.
    const TestResponse again = browser.Get("/home");
    EXPECT_EQ(Location(again), "/runtest?id=" + std::to_string(lost) + "&token=" + testing::PageToken(again.body));
    const TestResponse start = browser.Get("/runtest?id=" + std::to_string(lost));
    // A refused command is an ordinary page with status 200; the failure shows only in the error
    // code on it.
    EXPECT_EQ(start.status, 200);
    EXPECT_EQ(ErrorCode(start), "100");
    EXPECT_THAT(start.body, HasSubstr("Тест не найден"));
}

TEST_F(AboutFrmTest, RunTestRefusesWhatTheMainPageDoesNotOfferAndKeepsTheRunningTest)
{
    // Shares its folder with the appointed test, so its files are there and only the missing
    // appointment can be the reason for the refusal.
    const int notAppointed = AddTest(Test("Не назначен").Folder("capitals"));
    const int deleted = AddStoredTest(Test("Удалён").Folder("deleted").Deleted());
    const int usedUp = AddStoredTest(Test("Одна попытка").Folder("once").RunCount(1));
    // One report against a limit of one run: no attempt is left.
    AddReport(userId_, usedUp);
    // Counted after the report added above, so the starting value already includes it; the rows
    // below compare with this number, not with zero.
    const int reports = ReportCount(userId_);

    Browser browser = Anna();
    browser.Get("/runtest?id=" + std::to_string(testId_));
    const std::string running = browser.Get("/testview").body;
    ASSERT_EQ(PageKind(browser.Get("/testview")), "test-page");

    struct Case {
        const char* name;
        std::string id;
        const char* code;  // empty: redirect to the login page
        const char* text;
    };
    // An id that is a number but names no offered test gets an error page, 99999 included. "2x"
    // and an empty id are not numbers and lead to the login page instead.
    const Case cases[] = {
        {"not appointed", std::to_string(notAppointed), "100", "Тест не найден"},
        {"deleted", std::to_string(deleted), "100", "Тест не найден"},
        {"no such test", "99999", "100", "Тест не найден"},
        {"runs used up", std::to_string(usedUp), "104", "Исчерпано колчичество попыток выполнения теста"},
        {"not a number", "2x", "", ""},
        {"no id", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestResponse response = browser.Get("/runtest?id=" + c.id);
        if (*c.code == '\0') {
            EXPECT_EQ(Location(response), "/index");
        } else {
            EXPECT_EQ(ErrorCode(response), c.code);
            EXPECT_THAT(response.body, HasSubstr(c.text));
        }
        // A run that is stopped gets a report, so a higher count would mean that the refused
        // request had ended it.
        EXPECT_EQ(ReportCount(userId_), reports) << "the running test was not stopped";
        // Tokens change from one rendering to the next and are taken out before comparing. The
        // rest must match the page seen before the table, which shows the same run at the same
        // question.
        EXPECT_EQ(WithoutTokens(browser.Get("/testview").body), WithoutTokens(running));
    }
}

TEST_F(AboutFrmTest, RunToTheEndIsRecordedOnceAndShownInTheResults)
{
    Browser browser = Anna();
    EXPECT_EQ(Location(browser.Get("/testview")), "/index") << "no test started yet";
    browser.Get("/runtest?id=" + std::to_string(testId_));
    EXPECT_EQ(Location(browser.Get("/resumetest")), "/testview");
    FinishRun(browser, userId_);

    int answered = 0;
    std::string file;
    Sql() << "SELECT QANSWERED,REPFILE FROM Reports WHERE USERID=:u", soci::use(userId_, "u"), soci::into(answered),
        soci::into(file);
    EXPECT_EQ(answered, 2);
    // REPFILE holds a name relative to data/Reports, not a full path.
    EXPECT_TRUE(fs::is_regular_file(Programs() / "data/Reports" / file));

    EXPECT_THAT(browser.Get("/testview").body, HasSubstr("Тест окончен"));
    // The run is already over, so this post must change nothing: the count stays at one.
    browser.Post("/testinput", {{"CMD/NEXT", "1"}});
    EXPECT_EQ(ReportCount(userId_), 1) << "an ended run is not recorded again";
    EXPECT_EQ(PageKind(browser.Get("/results")), "results-page");
}

// Pages are rendered in parallel once the request lock is released: each examinee must still get
// the page of his own run (its answer code, so that his answers count) and every run one record.
TEST_F(AboutFrmTest, ExamineesAtOnceGetTheirOwnPagesAndEveryRunIsRecordedOnce)
{
    constexpr int kExaminees = 6;
    constexpr int kRuns = 3;
    // The index ties things together: users[i] is the id of "examinee<i>", who is driven by thread
    // i and reports into failures[i].
    std::vector<int> users;
    for (int i = 0; i < kExaminees; ++i)
        users.push_back(AddExaminee("examinee" + std::to_string(i), testId_));

    // Sized before the threads start and never resized, and each thread writes only its own
    // element, so no lock is needed. The main thread reads them after joining.
    std::vector<std::string> failures(kExaminees);
    std::vector<std::thread> threads;
    for (int i = 0; i < kExaminees; ++i) {
        // The index is captured by copy, because the loop goes on changing its variable while the
        // threads run.
        threads.emplace_back([this, i, &failures] {
            // Initialized once, even when several threads get here together, and only read
            // afterwards. From name="ANSW/12345/1" value="0" it takes the field name ANSW/12345/1
            // and the value 0, ready to be posted back.
            static const std::regex kFirstChoice(R"re(name="(ANSW/\d+/\d+)" value="(\d+)")re");
            try {
                Browser browser = NewBrowser();
                LogIn(browser, "examinee" + std::to_string(i));
                for (int run = 0; run < kRuns; ++run) {
                    browser.Get("/runtest?id=" + std::to_string(testId_));
                    int pages = 0;
                    for (TestResponse view = browser.Get("/testview"); view.body.find("Тест окончен") == std::string::npos;
                         view = browser.Get("/testview")) {
                        // Ten question pages are allowed per run and the eleventh throws, so a run
                        // that never reaches its end fails instead of looping forever. A login or
                        // error page throws at once.
                        if (PageKind(view) != "test-page" || ++pages > 10)
                            throw std::runtime_error("run " + std::to_string(run) + " went astray: " + view.body);
                        http::FieldList form;
                        std::smatch choice;
                        // The first choice on the page is sent, right or wrong, since only the
                        // number of answered questions is checked. A page without such a field is
                        // passed by with CMD/NEXT alone.
                        if (std::regex_search(view.body, choice, kFirstChoice))
                            form.emplace_back(choice[1].str(), choice[2].str());
                        form.emplace_back("CMD/NEXT", "1");
                        browser.Post("/testinput", form);
                    }
                }
            } catch (const std::exception& error) {
                // An exception that left the thread function would end the whole test program
                // through std::terminate, so its text is kept and checked on the main thread.
                failures[i] = error.what();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Reports are recorded in the background and may still be on their way when the last page has
    // been read. Counting makes sense only once the recorder is idle, hence the ASSERT.
    ASSERT_TRUE(program_->Recorder()->WaitUntilIdle(10s));
    for (int i = 0; i < kExaminees; ++i) {
        EXPECT_EQ(failures[i], "") << "examinee " << i;
        int runs = 0;
        int leastAnswered = 0;
        // The minimum, and not a sum, shows that both answers counted in each of the three runs: a
        // single run that lost an answer would pull it down to 1.
        Sql() << "SELECT COUNT(*),MIN(QANSWERED) FROM Reports WHERE USERID=:u", soci::use(users[i], "u"),
            soci::into(runs), soci::into(leastAnswered);
        EXPECT_EQ(runs, kRuns) << "examinee " << i;
        EXPECT_EQ(leastAnswered, 2) << "examinee " << i;
    }
}

TEST_F(AboutFrmTest, ReportPageShowsOnlyTheUsersOwnResults)
{
    // Boris has the same test, so what keeps the report from him is only that the run was anna's.
    AddExaminee("boris", testId_);
    Browser anna = Anna();
    anna.Get("/runtest?id=" + std::to_string(testId_));
    FinishRun(anna, userId_);
    int annasReport = 0;
    Sql() << "SELECT REP_ID FROM Reports WHERE USERID=:u", soci::use(userId_, "u"), soci::into(annasReport);

    const std::string target = "/report?id=" + std::to_string(annasReport);
    EXPECT_EQ(PageKind(anna.Get(target)), "report-page");
    Browser other = NewBrowser();
    EXPECT_EQ(Location(LogIn(other, "boris")), "home");
    const TestResponse refused = other.Get(target);
    // Another user's report and an id that does not exist get the same status, 404. An id that is
    // not a number is sent to the login page instead.
    EXPECT_EQ(refused.status, 404);
    EXPECT_EQ(ErrorCode(refused), "404");
    EXPECT_THAT(refused.body, HasSubstr("Документ не найден"));
    EXPECT_EQ(other.Get("/report?id=99999").status, 404);
    EXPECT_EQ(Location(other.Get("/report?id=x")), "index");
}

TEST_F(AboutFrmTest, ExitWhileRunningIsRefusedAndTerminateRecordsTheRun)
{
    Browser browser = Anna();
    browser.Get("/runtest?id=" + std::to_string(testId_));

    const TestResponse exit = browser.Get("/exit");
    EXPECT_EQ(exit.status, 200);
    EXPECT_EQ(ErrorCode(exit), "105");
    EXPECT_EQ(PageKind(browser.Get("/testview")), "test-page") << "the line and its run stay";
    EXPECT_EQ(ReportCount(userId_), 0);

    EXPECT_EQ(Location(browser.Get("/terminate")), "/index");
    // The report may be written after the reply to /terminate, so the count is polled. It has to
    // be there before REPFILE is read below.
    ASSERT_TRUE(Eventually([&] { return ReportCount(userId_) == 1; }));
    std::string file;
    Sql() << "SELECT REPFILE FROM Reports WHERE USERID=:u", soci::use(userId_, "u"), soci::into(file);
    EXPECT_THAT(ReadFileBytes(Programs() / "data/Reports" / file), HasSubstr("<test-out mode=\"report\">"));
    EXPECT_EQ(Location(browser.Get("/home")), "/index") << "the line is gone";

    // Without a run, exit simply leaves.
    Browser again = Anna();
    EXPECT_EQ(Location(again.Get("/exit")), "/index");
    EXPECT_EQ(Location(again.Get("/home")), "/index");
}

TEST_F(AboutFrmTest, PostThatCannotBeReadSendsToTheLoginPageAndLeavesTheRun)
{
    Browser browser = Anna();
    browser.Get("/runtest?id=" + std::to_string(testId_));
    const std::string view = browser.Get("/testview").body;
    const std::size_t at = view.find("name=\"ANSW/");
    ASSERT_NE(at, std::string::npos);
    // The text name="ANSW/ is 11 characters long, so the run's answer code starts at offset 11;
    // its five characters are taken.
    const std::string code = view.substr(at + 11, 5);

    // The code is the right one, but "x" stands where a number belongs. The whole post is dropped,
    // including its valid CMD/NEXT: the last check finds the same question still open.
    EXPECT_EQ(Location(browser.Post("/testinput", {{"ANSW/" + code + "/x", "0"}, {"CMD/NEXT", "1"}})), "/index");
    // A command that is not known leads back to the test page and not to the login page, and it
    // does not move the run either.
    EXPECT_EQ(Location(browser.Post("/testinput", {{"CMD/NONE", "1"}})), "testview");
    EXPECT_EQ(WithoutTokens(browser.Get("/testview").body), WithoutTokens(view));
}

TEST_F(AboutFrmTest, TickRecordsTimeOutsAndOneFailingRecordStopsNoOther)
{
    const int timed = AddStoredTest(Test("На время").Folder("timed").TimeSeconds(1));
    const int refusedUser = AddExaminee("boris", timed);
    // Makes SQLite refuse reports of this one user, on the server's connection too, since the
    // trigger lives in the database. The id is put into the text because a trigger body cannot
    // hold bound parameters.
    Sql() << "CREATE TRIGGER refuse_boris BEFORE INSERT ON Reports WHEN NEW.USERID=" + std::to_string(refusedUser) +
                 " BEGIN SELECT RAISE(ABORT, 'disk full'); END";

    Browser boris = NewBrowser();
    LogIn(boris, "boris");
    Browser anna = Anna();
    // Neither browser sends anything more to end its run: both end when their one second is up.
    // Boris starts first, so his failing record does not come due after anna's.
    boris.Get("/runtest?id=" + std::to_string(timed));
    anna.Get("/runtest?id=" + std::to_string(timed));

    ASSERT_TRUE(Eventually([&] { return ReportCount(userId_) == 1; }));
    EXPECT_THAT(anna.Get("/testview").body, HasSubstr("Тест окончен"));
    int spent = 0, limit = 0;
    Sql() << "SELECT TIMESPEND,TESTTIME FROM Reports WHERE USERID=:u", soci::use(userId_, "u"), soci::into(spent),
        soci::into(limit);
    EXPECT_EQ(spent, 1);
    EXPECT_EQ(limit, 1);
    EXPECT_EQ(ReportCount(refusedUser), 0);
    // Names the test, the user and the attempt. It is looked for as a substring, so lines of
    // further attempts may follow without harm.
    EXPECT_THAT(Log(), HasSubstr("relaybrook: Не удалось записать результат прохождения теста «На время» (№ " +
                                 std::to_string(timed) + ") пользователем «boris» (№ " + std::to_string(refusedUser) +
                                 ") (попытка 1). Результат не потерян"));
    // The one file is anna's. Boris's insert failed, so his report file must not stay behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Programs() / "data/Reports"), fs::directory_iterator()), 1)
        << "no report file is left without its row";

    // Kept, not lost: once the database takes it, boris's run is stored after all.
    Sql() << "DROP TRIGGER refuse_boris";
    // No request triggers this: the server tries again by itself, and the run that could not be
    // stored gets its row after the trigger is gone.
    EXPECT_TRUE(Eventually([&] { return ReportCount(refusedUser) == 1; })) << Log();
}

TEST_F(AboutFrmTest, StaticFilesComeOnlyFromTheTestStorageAndTheStyleFolder)
{
    folder_.Folder().Write("Programs/cache/capitals/флаг 1.gif", "GIF capitals");
    Browser browser = Anna();
    browser.Get("/runtest?id=" + std::to_string(testId_));
    const std::string view = browser.Get("/testview").body;
    const std::size_t src = view.find("src=\"/cache/");
    ASSERT_NE(src, std::string::npos) << view;
    // Cuts the address out between the quotes; src=" is 5 characters. With src at 100 and the
    // closing quote at 117, it takes 117 - 100 - 5 = 12 characters from 105, the length of
    // "/cache/a.gif".
    const std::string picture = view.substr(src + 5, view.find('"', src + 5) - src - 5);
    EXPECT_EQ(browser.Get(picture).body, "GIF capitals") << picture;

    struct Case {
        std::string target;
        int status;
        const char* type;
    };
    // The first row is the percent-encoded name of the file written above; the second shows that
    // case does not matter, in Cyrillic letters either. The /cache/ rows with dots, plain or
    // encoded, lead to the database file that really is there, so their 404 is due to its place.
    const Case cases[] = {
        {"/cache/capitals/%D1%84%D0%BB%D0%B0%D0%B3%201.gif", 200, "image/gif"},
        {"/cache/CAPITALS/%D0%A4%D0%9B%D0%90%D0%93%201.GIF", 200, "image/gif"},
        {"/style/default-style.css", 200, "text/css"},
        {"/default-style.css", 200, "text/css"},
        {"/common.xsl", 404, ""},
        {"/cache/../data/tsdat.db", 404, ""},
        {"/cache/%2e%2e/data/tsdat.db", 404, ""},
        {"/style/../../../data/tsdat.db", 404, ""},
        {"/cache/capitals/", 404, ""},
        {"/data/tsdat.db", 404, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const TestResponse response = browser.Get(c.target);
        EXPECT_EQ(response.status, c.status);
        if (c.status == 404) {
            EXPECT_EQ(ErrorCode(response), "404");
        }
        if (*c.type != '\0') {
            // A missing header becomes an empty string and fails the match, so an empty optional
            // is never read.
            EXPECT_THAT(response.Header("Content-Type").value_or(""), HasSubstr(c.type));
        }
    }

    const TestResponse head = browser.Head("/cache/capitals/%D1%84%D0%BB%D0%B0%D0%B3%201.gif");
    EXPECT_EQ(head.status, 200);
    // The length of "GIF capitals", 12 bytes: HEAD announces the size that GET would send but
    // leaves the body out.
    EXPECT_EQ(head.Header("Content-Length"), "12");
    EXPECT_EQ(head.body, "");
}

TEST_F(AboutFrmTest, WithoutItsStyleSheetEveryPageIsABareServerError)
{
    // No page has been asked for yet, so none can have been kept from the time when the style
    // sheets were still there.
    fs::remove_all(Programs() / "XSLStyles");
    Browser browser = NewBrowser();
    // The second target would be a 404, but its error page needs the style sheets as well, so it
    // also ends as 500.
    for (const char* target : {"/", "/missing.css"}) {
        SCOPED_TRACE(target);
        const TestResponse response = browser.Get(target);
        EXPECT_EQ(response.status, 500);
    }
    EXPECT_EQ(Location(browser.Get("/home")), "/index") << "a redirect needs no page";
}

// Does not start the server by itself, because the test has to spoil the database file first.
class AboutFrmWithoutDatabaseTest : public testing::CommandServer {
};

TEST_F(AboutFrmWithoutDatabaseTest, CommandsSendToTheAdministratorAndFilesAreStillServed)
{
    fs::remove(Programs() / "data/tsdat.db");
    // A folder in the file's place: the path exists, so the database does not count as missing,
    // but it cannot be opened as one.
    fs::create_directories(Programs() / "data/tsdat.db");
    StartServer();
    ASSERT_FALSE(program_->HasDatabase());
    Browser browser = NewBrowser();

    for (const char* target : {"/", "/register", "/autch"}) {
        SCOPED_TRACE(target);
        const TestResponse response = browser.Get(target);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(ErrorCode(response), "100");
        EXPECT_THAT(response.body, HasSubstr("Сервер не может открыть базу данных. Обратитесь к администратору."));
        EXPECT_THAT(response.body, Not(HasSubstr("tsdat.db"))) << "the cause is for the log";
    }
    // A browser that is not logged in is sent to the login page here without the database being
    // needed, the same answer as with a working one.
    EXPECT_EQ(Location(browser.Get("/home")), "/index");
    EXPECT_EQ(browser.Get("/default-style.css").status, 200);
    const std::string log = Log();
    EXPECT_THAT(log, StartsWith("relaybrook: Не удается открыть базу данных «" +
                                (Programs() / "data/tsdat.db").string() + "». "));
    EXPECT_THAT(log, HasSubstr("\ncannot open database '" + (Programs() / "data/tsdat.db").string()));
    // Two lines in all, the Russian message and the technical one after it, although three pages
    // have been refused since the start: the failure is not logged again for each request.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << "said once: " << log;
}

}  // namespace
}  // namespace zelmora
