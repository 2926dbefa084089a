/*
 * Runs the real server against a journal that is full, removed, damaged, foreign or impossible to
 * open, and checks what the examinee sees, what the log says and how many reports are stored. The
 * usual path is to launch the server, answer some pages, stop it with SIGKILL, launch it again and
 * compare the page shown with the one remembered. Cases of one test share the folder Programs(),
 * so what a case changes there is put back, or kept apart by an examinee of its own.
 */
#include "platform/Database.h"
#include "platform/FileNames.h"
#include "server/journal/JournalFrames.h"
#include "server/journal/RunRecords.h"
#include "server/main/tests/RelaybrookRun.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <map>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testing::AsRead;
using testing::Browser;
using testing::FirstChoices;
using testing::Location;
using testing::PageKind;
using testing::SecondsLeft;
using testing::TestResponse;

class JournalTroubleTest : public testing::RelaybrookRun {
protected:
    // An adaptive test with message pages: pages enough to answer some before and some after.
    int AddLongTest(const std::string& folder, int seconds = 0)
    {
        return AddRunTest(folder, TViewRunMode::StepWithMessages, seconds,
                          ReadFileBytes(fs::path(ZELMORA_SOURCE_DIR) / "data/Samples/demo/content.xml"));
    }
    Browser StartRun(const std::string& login, int testId)
    {
        Browser browser = Open();
        const TestResponse in = LogIn(browser, login);
        EXPECT_EQ(Location(in), "home") << in.body;
        EXPECT_EQ(Location(browser.Get("/runtest?id=" + std::to_string(testId))), "/testview");
        return browser;
    }
    // Logs in again, in a new browser, to the server started again; the page he is shown.
    std::string Back(Browser& browser, const std::string& login)
    {
        // The caller's browser is replaced, so whatever he does next, such as Finish, goes on in
        // the new login.
        browser = Open();
        // A login that leads straight to the test, not to home, shows that the server took the run
        // up.
        EXPECT_EQ(Location(LogIn(browser, login)), "testview");
        return browser.Get("/testview").body;
    }
    // SIGKILL cannot be caught, so the server gets no chance to write anything more: what the next
    // one knows is what was already in the files. The exit status is taken first so that the old
    // process is gone before the new one opens the journal.
    void KillAndLaunch(const fs::path& programs = {})
    {
        server_->Signal(SIGKILL);
        server_->ExitStatus();
        Launch(programs);
    }
    std::string Log(const std::string& until) { return server_->ErrorsUntil(until); }
    // Which page it is.
    static std::string Title(const std::string& page)
    {
        // The opening tag stays in the result, which does no harm in a comparison; a page without
        // a title gives an empty string.
        const std::size_t from = page.find("<title>");
        return from == std::string::npos ? std::string() : page.substr(from, page.find("</title>") - from);
    }
    static std::vector<fs::path> FilesNamed(const fs::path& folder, const std::string& prefix)
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with(prefix))
                found.push_back(entry.path());
        }
        return found;
    }
};

// While the journal's disk is full a page turn is not answered with the next page: the examinee is
// told his answer is not saved yet and why, and his page asks again. Whatever comes first, the kill
// or the space, nothing he was shown as answered is lost, and the run is stored once.
TEST_F(JournalTroubleTest, APageTurnIsAnsweredOnlyOnceItsAnswersAreOnDisk)
{
    testing::SmallDisk disk;
    // Mounted before the first Launch, so that the journal is created on the small disk. Where
    // mounting is not possible the test is skipped with the reason.
    if (const std::string why = disk.Mount(Programs() / "data/journal", "1m"); !why.empty())
        GTEST_SKIP() << why;
    const int testId = AddRunTest("capitals", TViewRunMode::Step, 600);
    struct Case {
        const char* name;
        bool spaceBeforeKill;
    };
    // Both cases use the same disk and the same test, so each has its own examinee and ends with
    // the server stopped and the space free.
    for (const Case& c : {Case{"killed while the disk is full", false}, Case{"space back before the kill", true}}) {
        SCOPED_TRACE(c.name);
        const std::string login = c.spaceBeforeKill ? "olga" : "ivan";
        const int userId = AddExaminee(login, testId);
        Launch();
        Browser browser = StartRun(login, testId);
        const std::string first = browser.Get("/testview").body;
        ASSERT_GT(SecondsLeft(first), 0);

        // Only now, so that the start of the run is already in the journal.
        disk.Fill();
        // The journal's last page still has room for a few records: answers posted without a page
        // move take it up, until one of them cannot be written.
        TestResponse posted;
        // 202 is the answer given while the journal cannot be written. The limit of 500 posts
        // keeps a server that never gives it from hanging the test; the assertion below then
        // fails.
        for (int post = 0; post < 500 && posted.status != 202; ++post)
            posted = browser.Post("/testinput", FirstChoices(first));
        ASSERT_EQ(posted.status, 202);
        http::FieldList form = FirstChoices(first);
        // This field makes the post a page move instead of answers alone.
        form.emplace_back("CMD/NEXT", "1");
        posted = browser.Post("/testinput", form);
        EXPECT_EQ(posted.status, 202);
        EXPECT_EQ(Location(posted), "");
        EXPECT_THAT(posted.body, HasSubstr("Ответ ещё не сохранён"));
        EXPECT_THAT(posted.body, HasSubstr("На диске сервера закончилось место"));
        EXPECT_THAT(posted.body, HasSubstr("http-equiv=\"refresh\" content=\"3;url=/testview\""));
        const TestResponse waiting = browser.Get("/testview");
        EXPECT_EQ(waiting.status, 202);
        EXPECT_THAT(waiting.body, HasSubstr("Ответ ещё не сохранён"));
        // Waits for the system's words, which come after the Russian line, so both are in the
        // text.
        const std::string full = Log("No space left on device");
        EXPECT_THAT(full, HasSubstr("Журнал прохождений «" + JournalFile().string() + "» не записывается: нет места на "
                                    "диске."));
        EXPECT_THAT(full, HasSubstr("\ncannot write the run journal '" + JournalFile().string() +
                                    "': No space left on device"))
            << "the system's words on a line of their own";

        std::string shown = first;
        // The page expected after the kill depends on the case: the first page while its move
        // never reached the disk, the next one once the space is back and the move is written.
        if (c.spaceBeforeKill) {
            disk.Free();
            ASSERT_TRUE(testing::Eventually([&] { return browser.Get("/testview").status == 200; }));
            shown = browser.Get("/testview").body;
            EXPECT_NE(AsRead(shown), AsRead(first)) << "the next page, once the answers are written";
            EXPECT_THAT(Log("снова записывается"), HasSubstr("«" + JournalFile().string() + "» снова записывается"));
        }
        // In the first case the new server starts on a disk that is still full and gets the space
        // only afterwards.
        KillAndLaunch();
        disk.Free();
        const std::string back = Back(browser, login);
        EXPECT_EQ(Title(back), Title(shown)) << "the page he was last shown, no other";
        Finish(browser);
        EXPECT_TRUE(testing::Eventually([&] { return ReportCount(userId) == 1; }));
        server_->Signal(SIGTERM);
        EXPECT_EQ(server_->ExitStatus(std::chrono::seconds(20)), 0);
        // Counted again after an orderly stop, which must not store the run a second time.
        EXPECT_EQ(ReportCount(userId), 1);
    }
}

// A journal removed or replaced while the server runs is written anew from the runs in progress:
// a kill after that takes nothing with it.
TEST_F(JournalTroubleTest, AJournalRemovedOrReplacedIsWrittenAnew)
{
    const int testId = AddLongTest("demo");
    struct Case {
        const char* login;
        std::function<void(const fs::path&)> spoil;
        const char* logged;
    };
    const std::vector<Case> cases{
        {"removed", [](const fs::path& file) { fs::remove(file); }, "удален"},
        {"replaced",
         [](const fs::path& file) {
             // The temporary stream is closed at the end of the statement, so the bytes are in
             // place before the rename. The rename puts another file under the journal's name
             // while the server is running.
             std::ofstream(file.string() + ".other") << "an old copy of something else";
             fs::rename(file.string() + ".other", file);
         },
         "заменен"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        const int userId = AddExaminee(c.login, testId);
        Launch();
        Browser browser = StartRun(c.login, testId);
        Answer(browser);
        c.spoil(JournalFile());
        EXPECT_THAT(Log("записан заново"), HasSubstr(std::string(c.logged) + " во время работы сервера: он записан "
                                                                       "заново (незавершенных прохождений: 1)"));
        // These moves come after the rewrite, so the page matches below only if they went into the
        // new file and not the lost one.
        Answer(browser);
        Answer(browser);
        const std::string page = browser.Get("/testview").body;
        KillAndLaunch();
        EXPECT_EQ(AsRead(Back(browser, c.login)), AsRead(page));
        Finish(browser);
        EXPECT_TRUE(testing::Eventually([&] { return ReportCount(userId) == 1; }));
    }
}

// Bytes damaged in the middle of the journal cost the records they hit and no more: the file is
// kept for the administrator, every other run comes back whole, and the run that lost a move goes
// on from the move before it.
TEST_F(JournalTroubleTest, DamageInTheMiddleCostsOnlyTheRecordsItHits)
{
    const int testId = AddLongTest("demo");
    const std::vector<std::string> logins{"anya", "boris", "vera", "gleb"};
    std::map<int, std::string> loginOf;
    std::vector<Browser> browsers;
    std::vector<std::string> afterFirst;
    std::vector<std::string> last;
    Launch();
    for (const std::string& login : logins) {
        loginOf[AddExaminee(login, testId)] = login;
        browsers.push_back(StartRun(login, testId));
        Answer(browsers.back());
        // The page vera must come back to; the one kept in last is for the others.
        afterFirst.push_back(browsers.back().Get("/testview").body);
        Answer(browsers.back());
        Answer(browsers.back());
        last.push_back(browsers.back().Get("/testview").body);
    }
    server_->Signal(SIGKILL);
    server_->ExitStatus();

    // The second move of vera's run is hit.
    std::string data = ReadFileBytes(JournalFile());
    std::size_t whole = 0;
    std::map<std::uint64_t, int> userOf;
    std::size_t hit = 0;
    // The frames are views into data, so a pointer difference gives the place in the file. With a
    // payload at 1008, hit is 1000, the byte the log is expected to name.
    for (const std::string_view frame : journal::JournalFrames::Read(data, whole)) {
        const std::optional<journal::TRunRecord> record = journal::TRunRecord::Decode(frame);
        ASSERT_TRUE(record);
        // A move carries only the run id, so the user is learned from the run's start, which
        // stands earlier in the file.
        if (record->RecordType == journal::TRunRecord::Type::Start)
            userOf[record->RunId] = record->Start.UserId;
        if (record->RecordType == journal::TRunRecord::Type::Move && record->Move.Number == 2 &&
            loginOf[userOf[record->RunId]] == "vera")
            hit = static_cast<std::size_t>(frame.data() - data.data()) - 8;
    }
    // 0 means the move was not found; it cannot be a real place, as an owner record opens the
    // file.
    ASSERT_GT(hit, 0u);
    // Eight bytes replace eight, so the records after it keep their places. With hit at 1000,
    // bytes 1003 to 1010 change, the last three of them in the payload.
    data.replace(hit + 3, 8, "\xDE\xAD\xBE\xEF\xDE\xAD\xBE\xEF");
    std::ofstream(JournalFile(), std::ios::binary | std::ios::trunc) << data;

    Launch();
    const std::string log = Log("продолжается с этого хода");
    EXPECT_THAT(log, HasSubstr("поврежден: с байта " + std::to_string(hit) + " ("));
    int vera = 0;
    for (const auto& [userId, login] : loginOf)
        vera = login == "vera" ? userId : vera;
    EXPECT_THAT(log, HasSubstr("Прохождение теста «demo» (№ " + std::to_string(testId) + ") пользователем «vera» (№ " +
                               std::to_string(vera) + ") потеряло ходы после хода 1 в поврежденной части журнала "
                               "прохождений"));
    const std::vector<fs::path> kept = FilesNamed(JournalFile().parent_path(), "runs.journal.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFileBytes(kept[0]), data);
    for (std::size_t i = 0; i < logins.size(); ++i) {
        SCOPED_TRACE(logins[i]);
        Browser browser = Open();
        const std::string page = Back(browser, logins[i]);
        // Vera's third move is undamaged but must not be replayed: move 3 would follow move 1, and
        // the gap ends the replay of her run there.
        EXPECT_EQ(AsRead(page), AsRead(logins[i] == "vera" ? afterFirst[i] : last[i]));
        Finish(browser);
    }
    server_->Signal(SIGTERM);
    EXPECT_EQ(server_->ExitStatus(std::chrono::seconds(20)), 0);
    for (const auto& [userId, login] : loginOf)
        EXPECT_EQ(ReportCount(userId), 1) << login;
}

// The journal of another database is set aside, kept and never replayed: nobody's result is written
// for somebody else.
TEST_F(JournalTroubleTest, AJournalOfAnotherDatabaseIsSetAside)
{
    const int testId = AddLongTest("demo");
    testing::TempFolder elsewhere;
    const fs::path other = elsewhere.Path() / "Programs";
    fs::copy(Programs(), other, fs::copy_options::recursive);
    struct Case {
        const char* login;
        // Makes the journal another database's; the program folder to start on.
        std::function<fs::path(int userId)> move;
        const char* why;
    };
    const std::vector<Case> cases{
        {"copied",
         [&](int) {
             // Cleared first, since a copy without an overwrite option fails on files that already
             // exist.
             fs::remove_all(other / "data/journal");
             fs::copy(Programs() / "data/journal", other / "data/journal", fs::copy_options::recursive);
             return other;
         },
         "он ведется для базы данных"},
        {"renamed",
         [&](int userId) {
             // The server is down here, so the journal still holds the old login.
             Sql() << "UPDATE Users SET SYSLOGIN='someone' WHERE USER_ID=:u", soci::use(userId, "u");
             return Programs();
         },
         "входит как «renamed», а в базе данных — как «someone»"},
        {"moved",
         [&](int) {
             Sql() << "UPDATE Tests SET TESTFILE='elsewhere' WHERE TEST_ID=:t", soci::use(testId, "t");
             return Programs();
         },
         "лежит в папке «demo», а в базе данных — в папке «elsewhere»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        const int userId = AddExaminee(c.login, testId);
        Launch();
        Browser browser = StartRun(c.login, testId);
        Answer(browser);
        Answer(browser);
        server_->Signal(SIGKILL);
        server_->ExitStatus();
        const fs::path programs = c.move(userId);
        Launch(programs);
        EXPECT_THAT(Log("отложен в файл"), HasSubstr(c.why));
        EXPECT_EQ(FilesNamed(programs / "data/journal", "runs.journal.other-").size(), 1u);
        server_->Signal(SIGKILL);
        server_->ExitStatus();
        int reports = 0;
        // Asks the database the last server ran on. No case finishes a run, so the whole table
        // must be empty.
        if (programs == Programs()) {
            Sql() << "SELECT COUNT(*) FROM Reports", soci::into(reports);
        } else {
            db::Database database = db::Database::Open(programs / "data/tsdat.db");
            database.Session() << "SELECT COUNT(*) FROM Reports", soci::into(reports);
        }
        EXPECT_EQ(reports, 0);
        // Puts back what the moved case changed, and drops the journal with its unfinished run, so
        // that the next case starts with a new one.
        Sql() << "UPDATE Tests SET TESTFILE='demo' WHERE TEST_ID=:t", soci::use(testId, "t");
        fs::remove_all(Programs() / "data/journal");
    }
}

// A journal the server cannot open stops its start with the file and the cause.
TEST_F(JournalTroubleTest, AJournalThatCannotBeOpenedStopsTheStart)
{
    struct Case {
        const char* name;
        // Spoils the journal's file; false when this file system cannot.
        std::function<bool(const fs::path&)> spoil;
        const char* cause;
    };
    const std::vector<Case> cases{
        {"a folder in its place", [](const fs::path& file) { return fs::create_directories(file); }, "Is a directory"},
        {"a file nobody may change",
         [](const fs::path& file) {
             std::ofstream(file) << "";
             const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
             int flags = 0;
             // Stops at the first call that fails, and otherwise adds the immutable flag to those
             // already set. Not every file system or user allows this, hence the false that skips
             // the case.
             const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                              (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
             ::close(fd);
             return set;
         },
         "Operation not permitted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(JournalFile().parent_path());
        if (!c.spoil(JournalFile()))
            continue;
        // Started directly, as this server is meant to end and not to come up.
        testing::ChildProcess server(RELAYBROOK, {}, {{"ZELMORA_HOME", Programs().string()}});
        EXPECT_EQ(server.FirstLine(), "");
        EXPECT_EQ(server.ExitStatus(), 1);
        const std::string log = server.RestOf(true);
        // The line main prints for EServerNotStarted, with exit status 1; other exceptions get a
        // different first sentence.
        EXPECT_THAT(log, StartsWith("relaybrook: Сервер не запущен: не удается открыть журнал прохождений в папке «" +
                                    JournalFile().parent_path().string() + "»"));
        EXPECT_THAT(log, HasSubstr("\ncannot open the run journal '" + JournalFile().string() + "': " + c.cause));
        const int fd = ::open(JournalFile().c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        // An immutable file cannot be deleted, even by root, so the flag comes off first; on the
        // folder of the other case this changes nothing.
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
        fs::remove_all(JournalFile());
    }
}

// A run the server cannot take up waits in the journal for the next one, charged no time of this
// one, and its test is not offered afresh meanwhile: the examinee is told to call the administrator.
TEST_F(JournalTroubleTest, ARunNotTakenUpIsChargedNoTimeAndNotOfferedAfresh)
{
    const int testId = AddLongTest("demo", 600);
    const int userId = AddExaminee("olga", testId);
    Launch();
    Browser browser = StartRun("olga", testId);
    Answer(browser);
    const std::string page = browser.Get("/testview").body;
    ASSERT_GT(SecondsLeft(page), 0);
    server_->Signal(SIGKILL);
    server_->ExitStatus();

    const fs::path copies = JournalFile().parent_path() / "tests";
    const fs::path aside = Programs() / "copies";
    // Without the journal's copy of the test the run cannot be taken up. The copies go to a folder
    // under Programs(), to be put back later.
    fs::rename(copies, aside);
    Launch();
    EXPECT_THAT(Log("Устраните причину"), HasSubstr("Не удалось продолжить прохождение теста «demo» (№ " +
                                                    std::to_string(testId) + ") пользователем «olga» (№ " +
                                                    std::to_string(userId) + ")"));
    browser = Open();
    EXPECT_EQ(Location(LogIn(browser, "olga")), "home");
    const TestResponse refused = browser.Get("/home");
    EXPECT_THAT(refused.body, HasSubstr("сохранён на сервере, но продолжить его сейчас нельзя"));
    EXPECT_THAT(refused.body, HasSubstr("обратитесь к администратору"));
    // Longer than the tolerance of 2 seconds at the end: were these 5 charged, 590 seconds left
    // would come back as 585 at most and fail.
    std::this_thread::sleep_for(std::chrono::seconds(5));  // this server's time, not the run's
    server_->Signal(SIGTERM);
    EXPECT_EQ(server_->ExitStatus(std::chrono::seconds(20)), 0);

    // The server in between may have made the folder again, and a rename onto a folder that is not
    // empty fails.
    fs::remove_all(copies);
    fs::rename(aside, copies);
    Launch();
    const std::string back = Back(browser, "olga");
    EXPECT_EQ(AsRead(back), AsRead(page));
    EXPECT_NEAR(SecondsLeft(back), SecondsLeft(page), 2);
    Finish(browser);
    EXPECT_TRUE(testing::Eventually([&] { return ReportCount(userId) == 1; }));
}

}  // namespace
}  // namespace zelmora
