#include "platform/Database.h"
#include "platform/FileNames.h"
#include "database/DatabaseCreator.h"
#include "server/host/ServiceUnit.h"
#include "server/host/tests/ChildProcess.h"
#include "server/host/tests/LoopbackSocket.h"
#include "server/tests/ServerFixture.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <thread>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::ChildProcess;

// Every row of every table of a database, as "table: value|value|...".
std::vector<std::string> Contents(const fs::path& file)
{
    db::Database database = db::Database::Open(file);
    soci::session& sql = database.Session();
    std::vector<std::string> contents;
    // SQLite's own tables are left out, and tables and rows are put in order, so that two
    // databases can be compared as plain lists.
    for (const std::string& table : testing::Rows(sql, "SELECT name FROM sqlite_master WHERE type='table' AND "
                                                       "name NOT LIKE 'sqlite%' ORDER BY name")) {
        // A table name cannot be a bound parameter, so it is joined into the statement; ORDER BY 1
        // sorts by the first column.
        for (const std::string& row : testing::Rows(sql, "SELECT * FROM " + table + " ORDER BY 1"))
            contents.push_back(table + ": " + row);
    }
    return contents;
}

// A fresh program folder "Programs" with the styles of the assembled one, and relaybrook.ini
// naming the port.
class RelaybrookTest : public ::testing::Test {
protected:
    RelaybrookTest()
    {
        // The copy below makes XSLStyles itself but not its missing parents, so the program folder
        // has to exist first. Copying the styles lets a test add a style sheet without changing
        // the assembled program.
        fs::create_directories(Home());
        fs::copy(fs::path(ZELMORA_BUILT_PROGRAM_DIR) / "XSLStyles", Home() / "XSLStyles", fs::copy_options::recursive);
    }

    fs::path Home() const { return root_.Path() / "Programs"; }
    // Writes the [TCP_SETTINGS] section alone; a test that needs another section as well writes
    // the whole file itself.
    void SetPort(unsigned short port) const
    {
        root_.Write("Programs/relaybrook.ini", "[TCP_SETTINGS]\nPort=" + std::to_string(port) + "\n");
    }
    ChildProcess Start(const std::vector<std::string>& arguments = {},
                       std::map<std::string, std::string> environment = {}) const
    {
        // Set last, so that the process works on this test's folder whatever the given environment
        // holds.
        environment["ZELMORA_HOME"] = Home().string();
        return ChildProcess(RELAYBROOK, arguments, environment);
    }

    // systemctl is a script that notes in systemctl.calls how it was called; getent finds the
    // server's account, which is the test's own; the unit and the rule go to units/ and rules/.
    std::map<std::string, std::string> InstallEnvironment() const
    {
        const fs::path calls = root_.Path() / "systemctl.calls";
        // Each call appends its arguments as one line, so the file gathers the calls of several
        // processes in their order, such as "enable ZelmoraServer.service".
        const fs::path systemctl =
            root_.Write("bin/systemctl", "#!/bin/sh\necho \"$*\" >> '" + calls.string() + "'\n");
        // Answers for whatever account name is asked, the second argument, with the user and group
        // ids of whoever runs the test.
        const fs::path getent = root_.Write(
            "bin/getent", "#!/bin/sh\necho \"$2:x:$(id -u):$(id -g)::/nonexistent:/usr/sbin/nologin\"\n");
        // The scripts are found through PATH and need the execute permission to be run.
        for (const fs::path& script : {systemctl, getent})
            fs::permissions(script, fs::perms::owner_all);
        // Only units/ is made here; rules/ is left for the installation to make.
        fs::create_directories(root_.Path() / "units");
        // bin/ comes first so that the two scripts win over the system's commands; the system
        // folders stay behind it because the getent script calls id.
        return {
            {"ZELMORA_UNIT_FOLDER", (root_.Path() / "units").string()},
            {"ZELMORA_RULE_FOLDER", (root_.Path() / "rules").string()},
            {"PATH", (root_.Path() / "bin").string() + ":/usr/bin:/bin"},
        };
    }

    testing::TempFolder root_;
};

TEST_F(RelaybrookTest, MakesItsDatabaseServesAndStopsCleanlyOnSigterm)
{
    unsigned short port = 0;
    {
        // The socket lives only in this block: it finds a free port and has to let go of it before
        // the server listens there.
        testing::LoopbackSocket free;
        port = free.Listen();
    }
    SetPort(port);
    ChildProcess server = Start();
    ASSERT_EQ(server.FirstLine(), "relaybrook: Сервер тестирования принимает запросы на порту " + std::to_string(port) +
                                      " (HTTP).");
    // The first line comes only after the database is made, so its file can be checked without
    // waiting.
    EXPECT_TRUE(fs::is_regular_file(Home() / "data/tsdat.db"));

    const std::string login = testing::LoopbackSocket().Ask(port, "/", "</html>");
    EXPECT_THAT(login, HasSubstr("HTTP/1.1 200 OK"));
    EXPECT_THAT(login, HasSubstr("<body class=\"index-page\""));
    // The path leads out of cache/ to the database file, which exists at this point, so the 404
    // does not come from a missing file.
    EXPECT_THAT(testing::LoopbackSocket().Ask(port, "/cache/../data/tsdat.db", "</html>"),
                HasSubstr("HTTP/1.1 404"));

    server.Signal(SIGTERM);
    // Waiting for the end first makes the output complete before it is compared as a whole; 15 is
    // the number of SIGTERM.
    EXPECT_EQ(server.ExitStatus(), 0);
    EXPECT_EQ(server.RestOf(true), "relaybrook: Сервер останавливается (сигнал 15): новые запросы не принимаются, "
                                   "начатые будут закончены.\n");
}

// The work grows with the number of calls, not with their depth: f(2) makes 1 + 2 + 4 = 7 calls,
// and f(40) would make 2^41 - 1, about 2.2 trillion, though never more than 41 are nested. Such a
// page cannot finish in the time of a test, so the signal surely meets it while it renders.
TEST_F(RelaybrookTest, SigtermEndsTheProcessWhileARunawayStyleSheetRenders)
{
    // Two calls of itself on every level, forty levels deep.
    root_.Write("Programs/XSLStyles/server/runaway/page.xsl", R"(<xsl:stylesheet version="1.0"
        xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
        <xsl:template match="/"><xsl:call-template name="f"><xsl:with-param name="n" select="40"/>
        </xsl:call-template></xsl:template>
        <xsl:template name="f"><xsl:param name="n"/><xsl:if test="$n > 0">
        <xsl:call-template name="f"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
        <xsl:call-template name="f"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
        </xsl:if></xsl:template></xsl:stylesheet>)");
    unsigned short port = 0;
    {
        testing::LoopbackSocket free;
        port = free.Listen();
    }
    // The style is named with a backslash, relative to XSLStyles/server, where the sheet was
    // written above.
    root_.Write("Programs/relaybrook.ini",
                "[TCP_SETTINGS]\nPort=" + std::to_string(port) + "\n[VIEW]\nCurrentStyle=runaway\\page.xsl\n");
    ChildProcess server = Start();
    ASSERT_EQ(server.FirstLine(), "relaybrook: Сервер тестирования принимает запросы на порту " + std::to_string(port) +
                                      " (HTTP).");

    // Taken after the first line, so that the processor time of the start is not mistaken for
    // rendering.
    const long idle = server.CpuTicks();
    // The request blocks until the page or the end of the connection, so it needs its own thread.
    // Up to the join below only EXPECT may be used: an ASSERT would return with the thread still
    // joinable, and its destructor would end the test program.
    std::thread browser([port] { testing::LoopbackSocket().Ask(port, "/", "</html>"); });
    // The page is being rendered once the server keeps a processor busy.
    EXPECT_TRUE(testing::Eventually([&] { return server.CpuTicks() > idle + 20; }));
    server.Signal(SIGTERM);
    // Ended by itself: cleanly once the bounded rendering gave up, or by the last resort.
    const int status = server.ExitStatus(std::chrono::seconds(40));
    // Either end may come first: 0 when the rendering gave up in time, 1 when the last resort
    // struck after 15 seconds. The 40 seconds waited above leave room for both.
    EXPECT_TRUE(status == 0 || status == 1) << status;
    // The page that gave up is logged as a failed request; nothing else is said but the last resort.
    std::string said = std::regex_replace(server.RestOf(true), std::regex("relaybrook: Не удалось ответить на запрос «/»[^\n]*\n[^\n]*\n"), "");
    // The notice of the signal is expected in both cases and is taken out, so that what remains is
    // either nothing or the message of the last resort.
    said = std::regex_replace(said, std::regex("relaybrook: Сервер останавливается \\(сигнал 15\\)[^\n]*\n"), "");
    EXPECT_THAT(said, AnyOf("", "relaybrook: Сервер не остановился за 15 с: процесс завершается сразу, не дожидаясь "
                                "запросов, которые не закончились.\n"));
    // The process has ended and its connections are closed, so the request returns and the join
    // does not hang.
    browser.join();
}

// What ends the program at once is told in Russian, naming the file or the port and what to do, the
// system's own words on the line after.
TEST_F(RelaybrookTest, WhatEndsTheProgramIsToldInRussianWithTheSystemsWordsAfter)
{
    // Held until the test ends, unlike the sockets that only look for a free port: the first case
    // needs the port in use.
    testing::LoopbackSocket taken;
    const unsigned short port = taken.Listen();
    SetPort(port);
    const fs::path unit = root_.Path() / "units" / host::kUnitFileName;
    std::map<std::string, std::string> failingSystemctl = InstallEnvironment();
    // failing/ goes before bin/, so its systemctl is found first while getent still comes from
    // bin/.
    failingSystemctl["PATH"] = root_.Path().string() + "/failing:" + failingSystemctl["PATH"];
    // The sequence '\'' closes the shell's quotes, adds an apostrophe and opens them again. The
    // script's output and its status 1 both come back in the message expected in the third case.
    fs::permissions(root_.Write("failing/systemctl", "#!/bin/sh\necho 'System has not been booted with systemd as "
                                                      "init system (PID 1). Can'\\''t operate.'\nexit 1\n"),
                    fs::perms::owner_all);

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        // The whole error output, both the Russian line and any system words after it.
        std::string said;
    };
    // The removal comes before the failing installation, so no earlier case can have left a unit
    // file behind.
    const std::vector<Case> cases{
        {"a port another program holds",
         {},
         {},
         "relaybrook: Сервер не запущен: порт " + std::to_string(port) +
             " недоступен, его уже занимает другая программа или другой сервер тестирования. Остановите ту "
             "программу или назначьте серверу другой порт в файле «" + (Home() / "relaybrook.ini").string() +
             "» (раздел [TCP_SETTINGS], ключ Port) и запустите сервер снова.\ncannot listen on port '" +
             std::to_string(port) + "': Address already in use\n"},
        {"removing a service that is not installed",
         {"UNINSTALL"},
         InstallEnvironment(),
         "relaybrook: Служба ZelmoraServer не установлена (файла «" + unit.string() + "» нет): удалять нечего.\n"},
        {"installing where systemd does not run",
         {"INSTALL"},
         failingSystemctl,
         "relaybrook: Не удалось установить службу ZelmoraServer (файл службы «" + unit.string() +
             "»). Запустите «relaybrook INSTALL» от имени root (через sudo) на машине, где работает systemd; что "
             "именно не удалось, сказано в строке ниже.\ncannot run 'systemctl daemon-reload': exit status 1: System "
             "has not been booted with systemd as init system (PID 1). Can't operate.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess ended = Start(c.arguments, c.environment);
        EXPECT_EQ(ended.ExitStatus(), 1);
        EXPECT_EQ(ended.RestOf(true), c.said);
        // A failure is told on one stream only; the other stays empty.
        EXPECT_EQ(ended.RestOf(false), "");
    }
}

// A database that cannot be made on a full disk is told with its cause; the server serves on
// without it, and the examinees are sent to the administrator.
TEST_F(RelaybrookTest, ADatabaseThatCannotBeMadeOnAFullDiskIsToldWithItsCause)
{
    testing::SmallDisk disk;
    // Mounting may not be allowed where the test runs; the reason is then shown and the test
    // skipped instead of failed.
    if (const std::string why = disk.Mount(Home() / "data", "1m"); !why.empty())
        GTEST_SKIP() << why;
    unsigned short port = 0;
    {
        testing::LoopbackSocket free;
        port = free.Listen();
    }
    SetPort(port);
    // Filled before the start, so that the database meets a full disk from its first write.
    // relaybrook.ini lies outside data/ and is not affected.
    disk.Fill();
    ChildProcess server = Start();
    ASSERT_EQ(server.FirstLine(), "relaybrook: Сервер тестирования принимает запросы на порту " + std::to_string(port) +
                                      " (HTTP).");
    const std::string file = (Home() / "data/tsdat.db").string();
    // The error may come after the line that says the server is serving, so it is waited for, up
    // to the end of its first line.
    const std::string said = server.ErrorsUntil("\n", std::chrono::seconds(10));
    EXPECT_THAT(said, StartsWith("relaybrook: Не удается открыть базу данных «" + file +
                                 "»: нет места на диске. Проверьте файл базы данных и права учетной записи сервера на "
                                 "него и на его папку, затем перезапустите сервер."));
    EXPECT_FALSE(fs::exists(file)) << "no half-made database is left";
    server.Signal(SIGTERM);
    // Running without a database does not count as a failure when the server is stopped.
    EXPECT_EQ(server.ExitStatus(), 0);
}

// A second server on a folder that one serves already does not start, and says which process serves it.
TEST_F(RelaybrookTest, ASecondServerOnTheSameFolderNamesTheFirst)
{
    unsigned short port = 0;
    {
        testing::LoopbackSocket free;
        port = free.Listen();
    }
    SetPort(port);
    ChildProcess first = Start();
    ASSERT_EQ(first.FirstLine(), "relaybrook: Сервер тестирования принимает запросы на порту " + std::to_string(port) +
                                     " (HTTP).");
    // The first server has said that it serves, so its lock file is written by now. The number
    // starts at position 4 of the first line: with the line break at position 9, substr(4, 5)
    // takes positions 4 to 8.
    const std::string lock = ReadFileBytes(Home() / "data/relaybrook.lock");
    const std::string process = lock.substr(4, lock.find('\n') - 4);

    // Both servers would also use the same port, so the message about the folder shows that the
    // folder is checked before the port.
    ChildProcess second = Start();
    EXPECT_EQ(second.ExitStatus(), 1);
    const std::string data = (Home() / "data").string();
    EXPECT_EQ(second.RestOf(true), "relaybrook: Сервер не запущен: папку данных «" + data +
                                       "» уже обслуживает другой сервер тестирования (процесс " + process +
                                       "). Остановите его или запустите этот сервер для другой папки программы.\n"
                                       "another server serves the program folder of '" + data + "' (process " +
                                       process + ")\n");
    // The refused second start must leave the first server running and able to stop cleanly.
    first.Signal(SIGTERM);
    EXPECT_EQ(first.ExitStatus(), 0);
}

// Installs twice and removes once on the same folder, with the switches written as /install,
// -INSTALL and -UNINSTALL. No port is set, since each of these processes has to end by itself
// without serving.
TEST_F(RelaybrookTest, InstallAndUninstallManageTheUnitAndServeNothing)
{
    const std::map<std::string, std::string> environment = InstallEnvironment();
    const fs::path calls = root_.Path() / "systemctl.calls";
    const fs::path unit = root_.Path() / "units" / host::kUnitFileName;
    const fs::path rule = root_.Path() / "rules" / host::kRuleFileName;

    ChildProcess install = Start({"/install"}, environment);
    EXPECT_EQ(install.ExitStatus(), 0);
    EXPECT_EQ(install.RestOf(false),
              "relaybrook: Служба ZelmoraServer установлена и включена (файл службы «" + unit.string() +
                  "»): она запустится при загрузке системы, а сейчас ее запустит команда «sudo systemctl start "
                  "ZelmoraServer».\n");
    // The unit has to start the very program that installed it, on the folder it was installed
    // for.
    EXPECT_EQ(host::UnitExecutable(ReadFileBytes(unit)), fs::path(RELAYBROOK));
    EXPECT_THAT(ReadFileBytes(unit), HasSubstr("User=zelmora\n"));
    EXPECT_THAT(ReadFileBytes(unit), HasSubstr("Environment=\"ZELMORA_HOME=" + Home().string() + "\"\n"));
    EXPECT_EQ(ReadFileBytes(rule), host::ControlRuleText());
    // The service starts on a ready folder: the database as the first start makes it, shared with
    // the server's group.
    ASSERT_TRUE(fs::is_regular_file(Home() / "data/tsdat.db"));
    EXPECT_EQ(fs::status(Home() / "data/tsdat.db").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write);
    // The set-group-ID bit on a folder gives files made in it the folder's group, whichever
    // account makes them.
    EXPECT_EQ(fs::status(Home() / "cache").permissions(),
              fs::perms::set_gid | fs::perms::owner_all | fs::perms::group_all);
    const fs::path made = root_.Path() / "first-start.db";
    // A database made directly by the creator is the measure for the one that the installation
    // left.
    TDatabaseCreator().Create(made);
    const std::vector<std::string> contents = Contents(made);
    EXPECT_EQ(Contents(Home() / "data/tsdat.db"), contents);
    // Two empty lists would be equal too; the lower bound shows that there was something to
    // compare.
    ASSERT_GT(contents.size(), 20u);

    // A database already there is kept as it is.
    {
        // Taking rows out makes the file differ from a new one: if the second installation made
        // the database again, they would be back. The block closes the connection before that
        // installation runs.
        db::Database database = db::Database::Open(Home() / "data/tsdat.db");
        database.Session() << "DELETE FROM Documents WHERE SYSREC=0";
    }
    const std::vector<std::string> kept = Contents(Home() / "data/tsdat.db");
    ChildProcess again = Start({"-INSTALL"}, environment);
    EXPECT_EQ(again.ExitStatus(), 0);
    EXPECT_EQ(Contents(Home() / "data/tsdat.db"), kept);

    ChildProcess uninstall = Start({"-UNINSTALL"}, environment);
    EXPECT_EQ(uninstall.ExitStatus(), 0);
    EXPECT_FALSE(fs::exists(unit));
    EXPECT_FALSE(fs::exists(rule));
    // Each installation reloads and then enables, the second one as well; the removal disables
    // first and reloads last.
    EXPECT_EQ(ReadFileBytes(calls), "daemon-reload\nenable ZelmoraServer.service\ndaemon-reload\n"
                                    "enable ZelmoraServer.service\ndisable ZelmoraServer.service\ndaemon-reload\n");
}

// The switches as the unit file's comment writes them, bare, work as with their lead character; an
// argument it does not know ends the program with its usage before anything is served or made.
TEST_F(RelaybrookTest, BareSwitchesWorkAndAnUnknownArgumentServesNothing)
{
    const std::map<std::string, std::string> environment = InstallEnvironment();
    const fs::path unit = root_.Path() / "units" / host::kUnitFileName;
    // Were it to serve after all, it would end at once on this taken port rather than take a real one.
    testing::LoopbackSocket taken;
    // The socket stays open for the whole test, so the port in relaybrook.ini remains taken.
    SetPort(taken.Listen());

    // The first list names its type and the braced ones follow it. They cover an unknown word, a
    // doubled dash, a misspelling, an extra argument after a known switch and an unknown switch.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"serve"}, {"--install"}, {"-instal"}, {"INSTALL", "now"}, {"-silent"}}) {
        SCOPED_TRACE(arguments.front());
        ChildProcess refused = Start(arguments, environment);
        // Wrong usage ends with 2, apart from the 1 of a known command that failed.
        EXPECT_EQ(refused.ExitStatus(), 2);
        EXPECT_THAT(refused.RestOf(true), HasSubstr("Использование: relaybrook [INSTALL | UNINSTALL]"));
        // An installation makes both data/ and the unit, so these checks have to come before the
        // one below.
        EXPECT_FALSE(fs::exists(Home() / "data")) << "the folder was touched";
        EXPECT_FALSE(fs::exists(unit));
    }

    ChildProcess install = Start({"INSTALL"}, environment);
    EXPECT_EQ(install.ExitStatus(), 0);
    EXPECT_TRUE(fs::is_regular_file(unit));
    EXPECT_TRUE(fs::is_regular_file(Home() / "data/tsdat.db"));
    // Written in small letters, while the installation above used capitals: the case of a switch
    // does not matter.
    ChildProcess uninstall = Start({"uninstall"}, environment);
    EXPECT_EQ(uninstall.ExitStatus(), 0);
    EXPECT_FALSE(fs::exists(unit));
    // Only one installation and one removal are recorded, so none of the refused starts got as far
    // as calling systemctl.
    EXPECT_EQ(ReadFileBytes(root_.Path() / "systemctl.calls"),
              "daemon-reload\nenable ZelmoraServer.service\ndisable ZelmoraServer.service\ndaemon-reload\n");
}

}  // namespace
}  // namespace zelmora
