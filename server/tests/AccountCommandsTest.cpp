#include "platform/Database.h"
#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <regex>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::Browser;
using testing::ErrorCode;
using testing::Location;
using testing::PageKind;
using testing::TestResponse;

constexpr const char* kWrongLogin = "101 Неверное имя пользователя или пароль";

// "<code> <text>" of an error page, or "" for any other answer.
std::string Refusal(const TestResponse& response)
{
    static const std::regex kError(R"re(<p class="error-text">(?:<bdi>)?([^<]*)(?:</bdi>)?</p><p class="error-code">Код ошибки: (\d+)<)re");
    std::smatch match;
    if (PageKind(response) != "error-page" || !std::regex_search(response.body, match, kError))
        return {};
    return match[2].str() + " " + match[1].str();
}

std::string Wait(int seconds)
{
    return "101 Слишком много неудачных попыток входа под этим именем. Повторите попытку через " +
           std::to_string(seconds) + " с.";
}

int Mode(const fs::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

// Logging in, registering and the database of the server, over HTTP with the clock held still.
class AccountCommandsTest : public testing::CommandServer {
protected:
    TestResponse Try(Browser& browser, const std::string& login, const std::string& password)
    {
        return browser.Post("/autch", {{"user", login}, {"password", password}});
    }

    int UserCount()
    {
        int count = 0;
        Sql() << "SELECT COUNT(*) FROM Users", soci::into(count);
        return count;
    }

    testing::ScopedFixedClock clock_{{2024, 5, 6, 9, 0, 0}};
};

TEST_F(AccountCommandsTest, GuessingAPasswordWaitsLongerAfterEachFailureUntilASuccess)
{
    StartServer();
    Browser browser = NewBrowser();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Refusal(Try(browser, "anna", "guess" + std::to_string(i))), kWrongLogin) << "failure " << i;
    // Too early even with the right password, which is not looked at; the same account however typed.
    EXPECT_EQ(Refusal(LogIn(browser, "anna")), Wait(1));
    EXPECT_EQ(Refusal(Try(browser, " ANNA ", "secret")), Wait(1));

    Clock::Instance().Advance(1s);
    EXPECT_EQ(Refusal(Try(browser, "anna", "guess")), kWrongLogin);
    EXPECT_EQ(Refusal(LogIn(browser, "anna")), Wait(2));
    Clock::Instance().Advance(2s);
    EXPECT_EQ(Location(LogIn(browser, "anna")), "home");

    // The success started the count afresh.
    Browser other = NewBrowser();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Refusal(Try(other, "anna", "guess")), kWrongLogin) << "failure " << i;
    EXPECT_EQ(Refusal(LogIn(other, "anna")), Wait(1));
}

// A guesser behind the hall's router tries made-up logins, opening the login page anew whenever his
// browser must wait. He holds up only himself: past the address's free failures its new login
// pages come one a second, while a classmate whose login page is open logs in at once.
TEST_F(AccountCommandsTest, ManyFailuresFromOneAddressHoldUpOnlyTheGuesser)
{
    std::ofstream(Programs() / "relaybrook.ini") << "[LIMITS]\nLoginFailuresPerAddress=50\n";
    StartServer();
    Browser classmate = NewBrowser();
    ASSERT_EQ(PageKind(classmate.Get("/")), "index-page");

    int failures = 0;
    std::optional<Browser> guesser;
    for (int page = 0; failures <= 50; ++page) {
        guesser.emplace(server_->Port());
        ASSERT_EQ(PageKind(guesser->Get("/")), "index-page") << "page " << page;
        for (int i = 0; i < 5 && failures <= 50; ++i, ++failures)
            ASSERT_EQ(Refusal(Try(*guesser, "made-up" + std::to_string(failures), "guess")), kWrongLogin);
        if (failures % 5 == 0)
            EXPECT_EQ(Refusal(Try(*guesser, "made-up", "guess")),
                      "101 Слишком много неудачных попыток входа в этом браузере. Повторите попытку через 1 с.");
    }
    // Past the free failures: one new session now, the next a second later.
    Browser next(server_->Port());
    EXPECT_EQ(PageKind(next.Get("/")), "index-page");
    Browser tooSoon(server_->Port());
    const TestResponse refused = tooSoon.Get("/");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.Header("Retry-After"), "1");
    EXPECT_EQ(Refusal(refused), "101 С вашего сетевого адреса было слишком много неудачных попыток входа, поэтому "
                                "новые страницы входа с него открываются по очереди. Откройте страницу входа "
                                "снова через 1 с.");
    EXPECT_FALSE(refused.Header("Set-Cookie")) << "no session goes with the refusal";

    EXPECT_EQ(Location(classmate.Post("/autch", {{"user", "anna"}, {"password", "secret"}})), "home");
    Clock::Instance().Advance(1s);
    EXPECT_EQ(PageKind(tooSoon.Get("/")), "index-page");
}

TEST_F(AccountCommandsTest, RegistrationsFromOneAddressAreBoundedAndRefilledSteadily)
{
    std::ofstream(Programs() / "relaybrook.ini") << "[LIMITS]\nRegistrationsPerAddress=100\n";
    StartServer();
    const auto form = [](const std::string& login, const std::string& confirmation = "pw") {
        return http::FieldList{{"SYSLOGIN", login},
                               {"SYSPASSWORD", "pw"},
                               {"SYSPASSWORD2", confirmation},
                               {"GROOP", "по умолчанию"}};
    };
    const int before = UserCount();
    Browser browser = NewBrowser();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Location(browser.Post("/adduser", form("pupil" + std::to_string(i)))), "home") << i;

    const std::string tooMany = "103 Слишком много регистраций с этого адреса. Повторите попытку позже.";
    EXPECT_EQ(Refusal(browser.Post("/adduser", form("pupil100"))), tooMany);
    EXPECT_EQ(UserCount(), before + 100);
    EXPECT_EQ(Data().CheckLogin("pupil100", "pw"), -1);

    // One more a second; a form refused for a typo takes none.
    Clock::Instance().Advance(1s);
    EXPECT_EQ(Refusal(browser.Post("/adduser", form("pupil100", "typo"))), "103 Неверно заполнено поле Пароль");
    EXPECT_EQ(Location(browser.Post("/adduser", form("pupil100"))), "home");
    EXPECT_EQ(Refusal(browser.Post("/adduser", form("pupil101"))), tooMany);
    EXPECT_EQ(UserCount(), before + 101);
}

TEST_F(AccountCommandsTest, ALoginTypedWithBlanksAroundFindsItsUser)
{
    StartServer();
    Browser browser = NewBrowser();
    EXPECT_EQ(Location(Try(browser, "  Anna\t", "secret")), "home");
    EXPECT_EQ(PageKind(browser.Get("/home")), "main-page");
}

// A login that would look the same as another on every page is not registered; one stored before
// still logs in.
TEST_F(AccountCommandsTest, ALookAlikeLoginIsNotRegisteredAndAnOldOneStillLogsIn)
{
    const std::string oldLookAlike = "p\u0435tr";  // with a Cyrillic "е"
    AddUser(oldLookAlike, "secret");
    StartServer();
    const auto form = [](const std::string& login) {
        return http::FieldList{{"SYSLOGIN", login}, {"SYSPASSWORD", "pw"}, {"SYSPASSWORD2", "pw"}, {"GROOP", "по умолчанию"}};
    };
    const struct {
        std::string login;
        std::string refusal;
    } cases[] = {
        {"an\u200Bna", "103 В логине есть невидимые или служебные знаки, из-за которых он выглядит так же, как другой "
                       "логин: U+200B ZERO WIDTH SPACE. Наберите логин заново, без этих знаков."},
        {"\u0430nna", "103 В логине смешаны латинские и русские буквы, и он выглядит так же, как другой логин: русские "
                      "«а» (U+0430) среди латинских. Наберите логин буквами одного алфавита."},
    };
    const int before = UserCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        Browser browser = NewBrowser();
        browser.Get("/register");
        EXPECT_EQ(Refusal(browser.Post("/adduser", form(c.login))), c.refusal);
        EXPECT_EQ(Data().CheckLogin(c.login, "pw"), -1);
    }
    EXPECT_EQ(UserCount(), before);

    Browser registers = NewBrowser();
    EXPECT_EQ(Location(registers.Post("/adduser", form("анна"))), "home");
    Browser old = NewBrowser();
    EXPECT_EQ(Location(Try(old, oldLookAlike, "secret")), "home");
}

TEST_F(AccountCommandsTest, AUserOfGroupZeroCanNeitherSeeNorStartATestOfAnotherUser)
{
    const int testId = AddStoredTest(Test("Личный тест").Folder("capitals"));
    // How an appointment to one user is stored: no group, group key 0.
    Sql() << "UPDATE Appoint SET GROOPID=0";
    AddUser("loner", "secret", 0);
    StartServer();

    Browser loner = NewBrowser();
    ASSERT_EQ(Location(LogIn(loner, "loner")), "home");
    EXPECT_THAT(loner.Get("/home").body, Not(HasSubstr("Личный тест")));
    EXPECT_EQ(Refusal(loner.Get("/runtest?id=" + std::to_string(testId))), "100 Тест не найден");
    EXPECT_EQ(Location(loner.Get("/testview")), "/index") << "no run was started";

    Browser anna = NewBrowser();
    ASSERT_EQ(Location(LogIn(anna, "anna")), "home");
    EXPECT_THAT(anna.Get("/home").body, HasSubstr("Личный тест"));
}

TEST_F(AccountCommandsTest, AMissingDatabaseIsShownOnEveryPageAndNeverMadeAfresh)
{
    const fs::path file = Programs() / "data/tsdat.db";
    data_.reset();
    // As "rm data/tsdat.db*" takes them: the database, its journal files and whatever else begins so.
    testing::RemoveFilesStartingWith(file.parent_path(), "tsdat.db");
    StartServer();
    ASSERT_FALSE(program_->HasDatabase());

    Browser browser = NewBrowser();
    for (const char* target : {"/", "/register", "/autch"}) {
        SCOPED_TRACE(target);
        const TestResponse response = browser.Get(target);
        // The examinee is sent to the administrator; the cause and the path are for the log only.
        EXPECT_THAT(Refusal(response), HasSubstr("Сервер не может открыть базу данных"));
        EXPECT_THAT(response.body, Not(HasSubstr(file.string())));
    }
    EXPECT_FALSE(fs::exists(file));
    const std::string marker = (file.parent_path() / "database-made.txt").string();
    EXPECT_THAT(Log(), HasSubstr("relaybrook: Файл базы данных «" + file.string() +
                                 "» отсутствует, хотя база в этой папке уже была (об этом говорит файл «" + marker +
                                 "»), и сервер не создает новую. Восстановите файл из резервной копии или, чтобы "
                                 "начать с пустой базы, удалите файл «" + marker + "» и перезапустите сервер."));
    EXPECT_THAT(Log(), HasSubstr("\ncannot open database '" + file.string() +
                                 "': the file is missing (it was there before, as '" + marker +
                                 "' notes; restore it from a backup, or remove that file to start with an empty "
                                 "database)"));
}

// A database file that is there but does not open is named in the log with what to do; SQLite's own
// words follow on the next line.
TEST_F(AccountCommandsTest, ADatabaseThatDoesNotOpenIsNamedInTheLogWithWhatToDo)
{
    const fs::path file = Programs() / "data/tsdat.db";
    data_.reset();
    testing::RemoveFilesStartingWith(file.parent_path(), "tsdat.db");
    std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
    StartServer();
    ASSERT_FALSE(program_->HasDatabase());
    EXPECT_THAT(Log(), HasSubstr("relaybrook: Не удается открыть базу данных «" + file.string() +
                                 "». Проверьте файл базы данных и права учетной записи сервера на него и на его "
                                 "папку, затем перезапустите сервер. До перезапуска сервер отвечает экзаменуемым, что "
                                 "база данных недоступна.\n"));
    EXPECT_THAT(Log(), HasSubstr("file is not a database"));
}

TEST_F(AccountCommandsTest, TheDatabaseAndTheReportsOfRunsAreReadableByTheServersUserOnly)
{
    const int testId = AddStoredTest(Test("Столицы").Folder("capitals"));
    StartServer();
    Browser browser = NewBrowser();
    ASSERT_EQ(Location(LogIn(browser, "anna")), "home");
    browser.Get("/runtest?id=" + std::to_string(testId));
    FinishRun(browser, userId_);
    std::string report;
    Sql() << "SELECT REPFILE FROM Reports WHERE USERID=:u", soci::use(userId_, "u"), soci::into(report);

    const fs::path data = Programs() / "data";
    EXPECT_EQ(Mode(data / "Reports" / report), 0600);
    EXPECT_EQ(Mode(data / "Reports"), 0700);
    for (const char* file : {"tsdat.db", "tsdat.db-wal", "tsdat.db-shm"})
        EXPECT_EQ(Mode(data / file), 0600) << file;
}

}  // namespace
}  // namespace zelmora
