/*
 * Runs the folder preparation against a temporary program folder and compares the changes it
 * reports with the files and database rows it leaves behind. The fixture owns that folder, points
 * ZELMORA_HOME at it and offers helpers that prepare it, query its database and take a snapshot of
 * its whole state. The tests cover a first and a repeated run, a storage name already taken, the
 * choice of port, which files are installed, and a sample that cannot be loaded. Expected change
 * lines are matched literally, so rewording a message in the preparer means changing it here too.
 */
#include "tools/ProgramFolderPreparer.h"

#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "server/SettingsManager.h"
#include "server/tests/ServerFixture.h"
#include "tools/tests/ToolsTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A program folder "Programs" with the schemas' place "Shared" beside it, as installed.
class PrepareTest : public ::testing::Test {
protected:
    fs::path Programs() const { return root_.Path() / "Programs"; }

    // The port and the time limit stay at their defaults here; a test that needs another port or
    // source tree changes the returned copy before preparing.
    TProgramFolderPreparer::Options Options() const
    {
        TProgramFolderPreparer::Options options;
        options.ProgramFolder = Programs();
        options.SourceRoot = testing::AssembledData();
        return options;
    }

    // Each call builds a new preparer, so a second call has nothing in memory from the first and
    // must recognise a ready folder from what is on disk.
    std::vector<std::string> Prepare(const TProgramFolderPreparer::Options& options) const
    {
        return TProgramFolderPreparer(options).Prepare();
    }
    std::vector<std::string> Prepare() const { return Prepare(Options()); }

    // The database is opened for this one query and closed on return, so no session of the test is
    // open while the next preparation runs. Rows come back with their columns joined by "|".
    std::vector<std::string> Query(const std::string& sql) const
    {
        db::Database database = db::Database::Open(Programs() / "data/tsdat.db");
        return testing::Rows(database.Session(), sql);
    }

    // Every file beside the database with its bytes and time, and every row the preparation writes.
    std::map<std::string, std::string> Snapshot() const
    {
        // Files are keyed by relative path and rows by table name. A table without rows gets no
        // key, so its first row also shows up as a difference between two snapshots.
        std::map<std::string, std::string> state;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_.Path())) {
            // The generic form has forward slashes, which the prefix test below relies on. That
            // prefix also leaves out companions such as tsdat.db-wal, whose bytes can differ
            // though no row has changed; the rows are compared instead.
            const std::string relative = fs::relative(entry.path(), root_.Path()).generic_string();
            if (!entry.is_regular_file() || relative.starts_with("Programs/data/tsdat.db"))
                continue;
            // The write time is part of the value so that rewriting a file with the same bytes
            // still counts as a change.
            state[relative] = ReadFileBytes(entry.path()) + "@" +
                              std::to_string(entry.last_write_time().time_since_epoch().count());
        }
        for (const char* table : {"Tests", "Appoint", "Users", "Groops", "Reports", "SystemRegFields"}) {
            for (const std::string& row : Query(std::string("SELECT * FROM ") + table))
                state[table] += row + "\n";
        }
        return state;
    }

    // The changes without the counts of installed data files, which grow with the style sheets.
    static std::vector<std::string> WithoutInstalled(std::vector<std::string> changes)
    {
        // The list was taken by value, so the caller's own copy keeps the line with the count.
        std::erase_if(changes, [](const std::string& line) { return line.starts_with("Установлено файлов данных"); });
        return changes;
    }

    // Must stay declared before home_: members are built in this order and destroyed in reverse,
    // so the environment variable is restored while the folder object still exists.
    testing::TempFolder root_;
    testing::ScopedHome home_{root_.Path() / "Programs"};
};

TEST_F(PrepareTest, MakesAReadyFolderAndASecondRunChangesNothing)
{
    const std::vector<std::string> changes = Prepare();
    EXPECT_THAT(changes.front(), StartsWith("Установлено файлов данных в папку «" + Programs().string() + "»: "));
    // ElementsAre fixes the order as well as the content: the sample is stored before the database
    // is created, each test is appointed right after it is added, and the port comes last.
    EXPECT_THAT(WithoutInstalled(changes),
                ElementsAre("Образец теста сохранен в папку «cache/demo»", "Создана база данных «data/tsdat.db»",
                            "Добавлен тест «Математика: пошаговый режим»",
                            "Тест «Математика: пошаговый режим» назначен всем",
                            "Добавлен тест «Математика: весь тест на одной странице»",
                            "Тест «Математика: весь тест на одной странице» назначен всем",
                            "Добавлен тест «Математика: пошагово с подсказками»",
                            "Тест «Математика: пошагово с подсказками» назначен всем",
                            "Добавлен тест «Математика: тест на время»",
                            "Тест «Математика: тест на время» назначен всем",
                            "Порт 8080 записан в файл «relaybrook.ini»"));

    // The fourth row differs from the first in its name and in TESTTIME, where 120 is
    // kDefaultTimedTestLimit in seconds. All four rows share the one stored folder.
    EXPECT_THAT(Query("SELECT TEST_ID,DELETED,TESTNAME,TESTTIME,RUNCOUNT,RLEVEL,AUTORUN,MARKPROF,VIEWPROF,TESTFILE "
                      "FROM Tests ORDER BY TEST_ID"),
                ElementsAre("1|0|Математика: пошаговый режим|0|0|-1|0|five-point.xml|step.xml|demo",
                            "2|0|Математика: весь тест на одной странице|0|0|-1|0|five-point.xml|list.xml|demo",
                            "3|0|Математика: пошагово с подсказками|0|0|-1|0|five-point.xml|stepmsg.xml|demo",
                            "4|0|Математика: тест на время|120|0|-1|0|five-point.xml|step.xml|demo"));
    // One row for each test, with FROMALL set and both the group and the user at 0, is how an
    // appointment to everybody is recorded.
    EXPECT_THAT(Query("SELECT GROOPID,USERID,FROMALL,TESTID FROM Appoint ORDER BY APP_ID"),
                ElementsAre("0|0|1|1", "0|0|1|2", "0|0|1|3", "0|0|1|4"));

    // Everything the server reads is in its place: settings, profiles, the stored test and the
    // schemas beside the program folder, so that the test loads as a run loads it.
    const TSettingsManager settings(Programs());
    EXPECT_EQ(settings.Port(), 8080);
    EXPECT_EQ(settings.StyleFile(), Programs() / "XSLStyles/server/default/default-style.xsl");
    EXPECT_TRUE(TTestParserObj().LoadMarkProfile(settings.MarkProfileFolder() / "five-point.xml"));
    for (const char* view : {"step.xml", "list.xml", "stepmsg.xml"})
        EXPECT_TRUE(fs::is_regular_file(settings.ViewProfileFolder() / view)) << view;
    EXPECT_TRUE(fs::is_directory(settings.ReportFolder()));
    for (const char* file : {"content.xml", "triangle.png"}) {
        EXPECT_EQ(ReadFileBytes(settings.CacheFolder() / "demo" / file),
                  ReadFileBytes(testing::AssembledData() / "Samples/demo" / file));
        // The answers are for the server's account alone, as an import stores them.
        EXPECT_EQ(fs::status(settings.CacheFolder() / "demo" / file).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(fs::status(settings.CacheFolder() / "demo").permissions(), fs::perms::owner_all);
    TTestDoc stored;
    // The parser finds the schemas through ZELMORA_HOME, which home_ has pointed at the prepared
    // folder, so this load also shows that Shared was installed beside it.
    TTestParserObj().LoadFromFile(settings.CacheFolder() / "demo/content.xml", stored);
    EXPECT_EQ(stored.Questions.Count(), 12);

    // Comparing whole maps catches files added, removed or rewritten as well as changed rows, even
    // where the second run reports nothing.
    const std::map<std::string, std::string> ready = Snapshot();
    EXPECT_THAT(Prepare(), IsEmpty());
    EXPECT_EQ(Snapshot(), ready);
}

TEST_F(PrepareTest, AnotherTestHoldingTheSampleNameKeepsItsFolder)
{
    // Written before the first preparation, so the name "demo" is already held by content that is
    // not the sample's.
    const fs::path other = root_.Write("Programs/cache/demo/content.xml", "<test/>");
    EXPECT_THAT(Prepare(), ::testing::Contains("Образец теста сохранен в папку «cache/demo_1»"));
    EXPECT_EQ(ReadFileBytes(other), "<test/>");
    EXPECT_THAT(Query("SELECT DISTINCT TESTFILE FROM Tests"), ElementsAre("demo_1"));
    // The second run has to find its sample again under demo_1; looking just at demo would make it
    // store one more copy.
    EXPECT_THAT(Prepare(), IsEmpty());
}

TEST_F(PrepareTest, ThePortIsTheOneAskedForElseTheOneSetElse8080)
{
    struct Case {
        const char* name;
        const char* ini;  // nullptr: no settings file yet
        std::optional<std::uint16_t> asked;
        int port;
        bool changed;
    };
    // The last case holds 70000, above the 65535 that a 16-bit port can take, so the default
    // replaces it and the change is reported.
    const Case cases[] = {
        {"new settings", nullptr, std::nullopt, 8080, true},
        {"new settings, port asked", nullptr, 9090, 9090, true},
        {"port set", "[TCP_SETTINGS]\nPort=9000\n", std::nullopt, 9000, false},
        {"port set, another asked", "[TCP_SETTINGS]\nPort=9000\n", 8181, 8181, true},
        {"port set, the same asked", "[TCP_SETTINGS]\nPort=9000\n", 9000, 9000, false},
        {"port unusable", "[TCP_SETTINGS]\nPort=70000\n", std::nullopt, 8080, true},
    };
    // The cases share one program folder. The first prepares it in full, and the later ones find
    // all but the settings ready, so they need no new database.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a file that is not there is no error, which covers the first case, where even
        // the folder is missing.
        fs::remove(Programs() / "relaybrook.ini");
        if (c.ini != nullptr)
            root_.Write("Programs/relaybrook.ini", std::string(c.ini) + "[SESSION_SETTINGS]\nTimeOut=5\n");
        TProgramFolderPreparer::Options options = Options();
        options.Port = c.asked;
        const std::vector<std::string> changes = Prepare(options);
        // The whole list is searched because the first case also reports the installed files, the
        // sample and the tests.
        EXPECT_EQ(std::find(changes.begin(), changes.end(), "Порт " + std::to_string(c.port) +
                                                                " записан в файл «relaybrook.ini»") != changes.end(),
                  c.changed);
        const TSettingsManager settings(Programs());
        EXPECT_EQ(settings.Port(), c.port);
        // TimeOut=5 was written next to the port, so it must survive in the cases that rewrite the
        // port as well as in those that leave it.
        if (c.ini != nullptr) {
            EXPECT_EQ(settings.SessionTimeOut(), std::chrono::minutes(5));
        }
    }
}

// An assembled tree of our own: programs, hidden files and a folder's state beside its data files.
TEST_F(PrepareTest, InstallsOnlyTheDataFilesOfTheAssembledTree)
{
    // The real Shared and Samples are copied so that the sample still loads and the run reaches
    // its end; only Programs is made up.
    testing::TempFolder source;
    fs::copy(testing::AssembledData() / "Shared", source.Path() / "Shared", fs::copy_options::recursive);
    fs::copy(testing::AssembledData() / "Samples", source.Path() / "Samples", fs::copy_options::recursive);
    // The literal is split because a hex escape takes every hex digit that follows, and E is one:
    // "\x7fELF" would not begin with the byte 7f.
    const fs::path program = source.Write("Programs/relaybrook", "\x7f" "ELF");
    fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
    // Each of these files holds the word "state", so the checks at the end can tell a copied file
    // from one the preparation made under the same name.
    for (const char* state : {"Programs/.keep", "Programs/data/tsdat.db", "Programs/data/tsdat.db-wal",
                              "Programs/data/database-made.txt", "Programs/data/Reports/112345.xml",
                              "Programs/cache/old/content.xml", "Programs/relaybrook.ini"})
        source.Write(state, "state");
    source.Write("Programs/XSLStyles/server/default/style.css", "body {}");
    source.Write("Programs/data/ViewProfiles/step.xml", "<view-profile/>");

    TProgramFolderPreparer::Options options = Options();
    options.SourceRoot = source.Path();
    const std::vector<std::string> changes = Prepare(options);
    // The two are style.css and step.xml, written just above; the other files under Programs must
    // not be counted.
    EXPECT_EQ(changes.front(), "Установлено файлов данных в папку «" + Programs().string() + "»: 2");

    std::vector<std::string> installed;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Programs())) {
        const std::string relative = fs::relative(entry.path(), Programs()).generic_string();
        if (entry.is_regular_file() && !relative.starts_with("cache/demo/") && !relative.starts_with("data/tsdat.db") &&
            relative != "data/database-made.txt")
            installed.push_back(relative);
    }
    // Directory iteration has no fixed order. Sorting goes by bytes, which puts the capital X
    // before the lowercase names.
    std::sort(installed.begin(), installed.end());
    EXPECT_THAT(installed, ElementsAre("XSLStyles/server/default/style.css", "data/ViewProfiles/step.xml",
                                       "relaybrook.ini"));
    EXPECT_EQ(ReadFileBytes(Programs() / "relaybrook.ini").find("state"), std::string::npos);
    // The database's marker is the one its creation wrote.
    EXPECT_NE(ReadFileBytes(Programs() / "data/database-made.txt"), "state");
}

TEST_F(PrepareTest, ASampleThatDoesNotLoadIsNeitherStoredNorRecorded)
{
    // Programs is empty and Shared is real, which leaves the sample as the one thing wrong with
    // this tree.
    testing::TempFolder source;
    fs::create_directories(source.Path() / "Programs");
    fs::copy(testing::AssembledData() / "Shared", source.Path() / "Shared", fs::copy_options::recursive);
    TProgramFolderPreparer::Options options = Options();
    options.SourceRoot = source.Path();

    struct Case {
        const char* content;  // nullptr: no sample at all
        std::string message;
    };
    const fs::path sample = source.Path() / "Samples/demo";
    // Order matters, since the cases share the source tree: the missing sample has to be tried
    // before the second case writes content.xml. That one fails on the id "1a", and the parser's
    // own message follows the path.
    const Case cases[] = {
        {nullptr, "cannot find the sample test '" + sample.string() + "'"},
        {"<?xml version=\"1.0\"?><!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\"><test><questions><single id=\"1a\"/>"
         "</questions></test>",
         "cannot load the sample test '" + (sample / "content.xml").string() +
             "': Значение параметра id не должно начинаться с цифры"},
    };
    for (const Case& c : cases) {
        if (c.content != nullptr)
            source.Write("Samples/demo/content.xml", c.content);
        try {
            Prepare(options);
            ADD_FAILURE() << "prepared with " << (c.content ? c.content : "no sample");
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        // is_empty throws for a path that does not exist, so this also requires that the cache
        // folder was made before the sample failed.
        EXPECT_TRUE(fs::is_empty(Programs() / "cache"));
        // The sample is checked before the database is created, so a failure leaves no database
        // without its tests.
        EXPECT_FALSE(fs::exists(Programs() / "data/tsdat.db"));
    }
}

}  // namespace
}  // namespace zelmora
