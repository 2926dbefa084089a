/*
 * Checks how the console controls a server that runs as a systemd unit, with no systemd involved.
 * A scripted command runner takes the place of systemctl and records what it is asked, while unit
 * files go into a temporary folder that the code under test is told to read. The manager gets the
 * systemd back end first and a counting plain-process back end second, so a test can tell which
 * side did the work. A test sets up the unit file and the queued answers it needs, acts, and then
 * compares results, recorded commands or error texts.
 */
#include "console/server/ServerErrors.h"
#include "console/server/ServerManager.h"
#include "console/server/SystemdServer.h"
#include "console/server/UnitProgramFolder.h"

#include "server/host/ServiceUnit.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <optional>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;
using Command = std::vector<std::string>;

// The fake looks commands up word for word, so these must equal what SystemdServer issues,
// argument order included.
const Command kActiveState{"systemctl", "show", "--property=ActiveState", "ZelmoraServer"};
const Command kUnitFileState{"systemctl", "show", "--property=UnitFileState", "ZelmoraServer"};
const Command kStart{"systemctl", "start", "ZelmoraServer"};
// With --no-block systemctl returns before the unit is down, so the state has to be asked again
// after a stop.
const Command kStop{"systemctl", "stop", "--no-block", "ZelmoraServer"};

// systemctl as a script: each command answers with its queued results in turn (the last one
// repeats), and every command issued is recorded.
struct FakeSystemctl {
    std::map<Command, std::deque<CommandResult>> answers;
    std::vector<Command> issued;

    // The returned function keeps a pointer to this object, so the fake must outlive the servers
    // and managers that use it.
    CommandRunner Runner()
    {
        return [this](const Command& command) {
            issued.push_back(command);
            auto& queue = answers[command];
            // A command without a queued answer gets exit code 1, which the caller sees as a
            // failed systemctl.
            if (queue.empty())
                return CommandResult{1, "unexpected command"};
            // Copied before the pop, which destroys the front element. With active, deactivating
            // and inactive queued, the third call and those after it get inactive.
            CommandResult result = queue.front();
            if (queue.size() > 1)
                queue.pop_front();
            return result;
        };
    }
};

// Counts the calls on the plain-process side, which must stay untouched while the unit owns the
// server.
struct CountingProcess : ServerBackEnd {
    // Points at a counter of the fixture, because the manager takes ownership of this object and
    // the test reads the count from outside.
    int* calls;
    explicit CountingProcess(int* counter) : calls(counter) {}
    // Answers true, so a count of zero means the manager settled on the unit without even asking
    // this side.
    bool Owns() override { return ++*calls, true; }
    bool Running() override { return ++*calls, false; }
    bool AutoStart() override { return ++*calls, false; }
    void Start() override { ++*calls; }
    void RequestStop() override { ++*calls; }
};

class SystemdServerTest : public ::testing::Test {
protected:
    // Replaces the unit file. The temporary stream closes at the end of the statement, so the text
    // is complete before the next line of a test reads it.
    void WriteUnit(const fs::path& executable)
    {
        std::ofstream(units.Path() / host::kUnitFileName) << host::ServiceUnitText(executable);
    }
    // Each call builds a fresh manager, but the queued answers, the recorded commands and the
    // process count belong to the fixture and carry over within a test.
    std::unique_ptr<TServerManager> Manager()
    {
        return std::make_unique<TServerManager>(
            programs.Path(), exe, std::make_unique<SystemdServer>(programs.Path(), units.Path(), systemctl.Runner()),
            std::make_unique<CountingProcess>(&processCalls), std::chrono::milliseconds(1));
    }

    testing::TempFolder units;
    testing::TempFolder programs;
    // Initialised from programs, so it must stay declared after it. Only the path is used; no such
    // file is created.
    fs::path exe = programs.Path() / "relaybrook";
    FakeSystemctl systemctl;
    int processCalls = 0;
};

// One server object follows the rewritten unit files, so Owns has to read the file anew on each
// call. The empty record at the end shows that ownership is decided from the file alone, without
// running systemctl.
TEST_F(SystemdServerTest, OwnsTheUnitOnlyWhenItServesThisProgramFolder)
{
    SystemdServer server(programs.Path(), units.Path(), systemctl.Runner());
    EXPECT_FALSE(server.Owns()) << "no unit";
    WriteUnit(programs.Path() / "other" / "relaybrook");
    EXPECT_FALSE(server.Owns()) << "another copy's unit";
    // The "." changes the text of the path but not the folder, so comparing plain strings would
    // fail here.
    WriteUnit(programs.Path() / "." / "relaybrook");
    EXPECT_TRUE(server.Owns());
    // One executable may serve another folder through the unit's environment.
    std::ofstream(units.Path() / host::kUnitFileName) << host::ServiceUnitText(exe, programs.Path() / "data2");
    EXPECT_FALSE(server.Owns()) << "this executable serving another folder";
    // The folder named by the environment decides, even though the executable lies in its parent.
    EXPECT_TRUE(SystemdServer(programs.Path() / "data2", units.Path(), systemctl.Runner()).Owns());
    EXPECT_TRUE(systemctl.issued.empty());
}

// The unit's folder as the server it runs works it out.
TEST(UnitProgramFolder, IsTheHomeOfTheUnitsEnvironmentElseTheProgramsFolder)
{
    struct Case {
        const char* unit;
        std::optional<fs::path> folder;
    };
    // The cases fix these rules: ZELMORA_HOME wins over the folder of the executable; quotes may
    // enclose a whole assignment, and "100%%" reads as "100%"; a relative home is joined to
    // WorkingDirectory without its leading "-", so "exams/" under "-/srv" gives "/srv/exams/", or
    // to the root when there is none; an empty Environment line drops the earlier assignments; an
    // empty home counts as unset; a unit without ExecStart has no folder.
    const Case cases[] = {
        {"[Service]\nExecStart=\"/opt/z/Programs/relaybrook\"\nWorkingDirectory=/opt/z/Programs\n", "/opt/z/Programs"},
        {"ExecStart=/opt/z/Programs/relaybrook\nEnvironment=ZELMORA_HOME=/srv/exams\n", "/srv/exams"},
        {"ExecStart=/opt/z/relaybrook\nEnvironment=\"ZELMORA_HOME=/srv/100%% exams\" LANG=C\n", "/srv/100% exams"},
        {"ExecStart=/opt/z/relaybrook\nEnvironment=LANG=C 'ZELMORA_HOME=/srv/b'\n", "/srv/b"},
        {"ExecStart=/opt/z/relaybrook\nWorkingDirectory=-/srv\nEnvironment=ZELMORA_HOME=exams/\n", "/srv/exams/"},
        {"ExecStart=/opt/z/relaybrook\nEnvironment=ZELMORA_HOME=exams\n", "/exams"},
        {"ExecStart=/opt/z/relaybrook\nEnvironment=ZELMORA_HOME=/srv/a\nEnvironment=\n", "/opt/z"},
        {"ExecStart=/opt/z/relaybrook\nEnvironment=ZELMORA_HOME=\n", "/opt/z"},
        {"[Service]\nType=simple\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(UnitProgramFolder(c.unit), c.folder);
    }
    // UnitProgramFolder keeps a trailing slash, so folders are compared with SameFolder, which
    // ignores it and "." parts but not a longer name.
    EXPECT_TRUE(SameFolder("/srv/exams/", "/srv/./exams"));
    EXPECT_FALSE(SameFolder("/srv/exams", "/srv/exams2"));
}

TEST_F(SystemdServerTest, ReadsTheStateFromSystemctl)
{
    struct Case {
        std::string output;
        bool running;
    };
    // A unit on its way up or down counts as running, since its process may still hold the data.
    // Empty output counts as stopped even with exit code 0.
    const Case cases[] = {
        {"ActiveState=active\n", true},      {"ActiveState=activating\n", true},
        {"ActiveState=deactivating\n", true}, {"ActiveState=inactive\n", false},
        {"ActiveState=failed\n", false},     {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        systemctl.answers[kActiveState] = {{0, c.output}};
        EXPECT_EQ(SystemdServer(programs.Path(), units.Path(), systemctl.Runner()).Running(), c.running);
    }
    systemctl.answers[kUnitFileState] = {{0, "UnitFileState=enabled\n"}};
    EXPECT_TRUE(SystemdServer(programs.Path(), units.Path(), systemctl.Runner()).AutoStart());
    systemctl.answers[kUnitFileState] = {{0, "UnitFileState=disabled\n"}};
    EXPECT_FALSE(SystemdServer(programs.Path(), units.Path(), systemctl.Runner()).AutoStart());
}

// Follows a whole stop and start and pins the exact sequence of commands, so an additional or
// missing systemctl call fails the test.
TEST_F(SystemdServerTest, TheManagerStopsAndStartsTheUnitThroughSystemctl)
{
    WriteUnit(exe);
    systemctl.answers[kUnitFileState] = {{0, "UnitFileState=enabled\n"}};
    // Three state reads in turn: active leads to a stop request, deactivating still counts as
    // running and leads to a second one, inactive ends the wait.
    systemctl.answers[kActiveState] = {{0, "ActiveState=active\n"}, {0, "ActiveState=deactivating\n"},
                                       {0, "ActiveState=inactive\n"}};
    systemctl.answers[kStop] = {{0, ""}};
    systemctl.answers[kStart] = {{0, ""}};
    auto manager = Manager();

    manager->StopAndWait();
    EXPECT_TRUE(manager->IsService);
    EXPECT_FALSE(manager->NotAutoStart);
    EXPECT_EQ(systemctl.issued, (std::vector<Command>{kActiveState, kUnitFileState, kStop, kActiveState,
                                                      kUnitFileState, kStop, kActiveState, kUnitFileState}));
    // Only the commands of the start are compared next. The last queued state, inactive, still
    // answers, so one check is followed by the start.
    systemctl.issued.clear();
    manager->StartServer();
    EXPECT_EQ(systemctl.issued, (std::vector<Command>{kActiveState, kUnitFileState, kStart}));
    EXPECT_EQ(processCalls, 0);
}

TEST_F(SystemdServerTest, FailuresOfSystemctlReachTheUser)
{
    const std::string kDenied = "Недостаточно прав, чтобы запустить или остановить службу сервера тестирования.\r\n"
                                "Запустите консоль от имени администратора (root).";
    struct Case {
        const char* name;
        CommandResult stop;
        std::string message;
    };
    // Both refusals of rights give the same advice without systemctl's words. The other cases
    // append those words after "systemctl: ", cut to the first line: in "failed" the line
    // beginning with "See" is dropped. Unknown words still reach the user behind a general
    // sentence.
    const Case cases[] = {
        {"refused", {1, "Failed to stop ZelmoraServer.service: Access denied\n"}, kDenied},
        {"interactive", {1, "Failed to stop ZelmoraServer.service: Interactive authentication required.\n"}, kDenied},
        {"not installed", {5, "Unit ZelmoraServer.service not loaded.\n"},
         "Не удалось остановить службу сервера тестирования «ZelmoraServer»: служба не установлена. Установите ее "
         "командой «relaybrook INSTALL» от имени администратора (root).\r\nsystemctl: Unit ZelmoraServer.service "
         "not loaded."},
        {"failed", {1, "Job for ZelmoraServer.service failed because the control process exited with error code.\n"
                       "See \"systemctl status ZelmoraServer.service\" for details.\n"},
         "Не удалось остановить службу сервера тестирования «ZelmoraServer»: сервер завершился с ошибкой при запуске. "
         "Причина записана в журнал службы: journalctl -u ZelmoraServer.\r\nsystemctl: Job for "
         "ZelmoraServer.service failed because the control process exited with error code."},
        {"unknown words", {1, "Something new happened\n"},
         "Не удалось остановить службу сервера тестирования «ZelmoraServer».\r\nsystemctl: Something new happened"},
    };
    WriteUnit(exe);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        systemctl.answers[kUnitFileState] = {{0, "UnitFileState=enabled\n"}};
        systemctl.answers[kActiveState] = {{0, "ActiveState=active\n"}};
        systemctl.answers[kStop] = {c.stop};
        try {
            Manager()->StopAndWait();
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// The only queued state is active and it repeats, so the stop requests succeed while the unit
// never goes down.
TEST_F(SystemdServerTest, AServerThatKeepsRunningTimesOutAfterFiveStopRequests)
{
    WriteUnit(exe);
    systemctl.answers[kUnitFileState] = {{0, "UnitFileState=disabled\n"}};
    systemctl.answers[kActiveState] = {{0, "ActiveState=active\n"}};
    systemctl.answers[kStop] = {{0, ""}};
    try {
        Manager()->StopAndWait();
        ADD_FAILURE() << "no error";
    } catch (const ETimeOut& error) {
        EXPECT_EQ(std::string(error.what()),
                  "В настоящий момент сервер занят и не может быть остановлен\r\n"
                  "Попробуйте повторить операцию позже");
    }
    // The state is read before each of the five stop requests and once more after the last, which
    // makes six reads.
    EXPECT_EQ(std::count(systemctl.issued.begin(), systemctl.issued.end(), kStop), 5);
    EXPECT_EQ(std::count(systemctl.issued.begin(), systemctl.issued.end(), kActiveState), 6);
}

// A cleared service name must be refused before a command is built from it, hence the empty record
// at the end.
TEST_F(SystemdServerTest, EmptyNamesAreRefused)
{
    auto manager = Manager();
    manager->ServerServiceName.clear();
    EXPECT_THROW(manager->Check(), EInvalidServerName);
    EXPECT_THROW(manager->StartServer(), EInvalidServerName);
    EXPECT_TRUE(systemctl.issued.empty());
}

}  // namespace
}  // namespace zelmora::console
