/*
 * Checks what ServiceInstaller writes, which commands it runs and in what order, and what it
 * leaves behind when a step fails. Files are real but lie in a temporary folder, while commands go
 * to a runner that records them and plays getent, groupadd and useradd on two sets of names. Tests
 * set up those sets and `failing_`, call Install or Uninstall, then compare the recorded list and
 * the files. Modes and owners are checked on real files, and as root also by processes running
 * under other accounts.
 */
#include "server/host/ServiceInstaller.h"

#include "database/DatabaseCreator.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "server/host/ServiceUnit.h"
#include "tests/support/OtherAccount.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmora::host {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Command = std::vector<std::string>;

using zelmora::testing::ModeOf;

// An installer over temporary unit and rule folders that records the commands instead of running
// them, fails the one named in `failing_`, and keeps the accounts of a pretended system: getent
// finds what groupadd and useradd made. The accounts are the test's own, or when it runs as root,
// numbers no one uses.
class ServiceInstallerTest : public ::testing::Test {
protected:
    // The rules folder is left out on purpose of the setup: Install has to make it, whereas a
    // missing units folder is an error, as the last test expects.
    ServiceInstallerTest() { fs::create_directories(folder_.Path() / "units"); }

    ServiceInstaller Installer() { return Installer({folder_.Path() / "units", folder_.Path() / "rules"}); }
    ServiceInstaller Installer(ServiceInstaller::Folders folders)
    {
        // The runner holds the address of this fixture, so an installer must not outlive its test.
        return ServiceInstaller(std::move(folders), [this](const Command& command) {
            // Recorded before the failure is decided, so a command that fails is in the list too.
            commands_.push_back(command);
            // Program and arguments must all match. While `failing_` is empty it matches no
            // command, and nothing fails.
            if (command == failing_)
                return CommandResult{1, failingOutput_};
            if (command.front() == "getent") {
                const bool group = command[1] == "group";
                // 2 is getent's answer for a name it does not find; the installer must take it as
                // a reason to create the account, not as an error.
                if (!(group ? groups_ : users_).contains(command[2]))
                    return CommandResult{2, ""};
                const unsigned id = group ? gid_ : uid_;
                return CommandResult{0, command[2] + ":x:" + std::to_string(id) + ":" + std::to_string(gid_) + "::/:\n"};
            }
            // The name is the last argument, and a later getent finds it.
            if (command.front() == "groupadd")
                groups_.insert(command.back());
            if (command.front() == "useradd")
                users_.insert(command.back());
            return CommandResult{0, ""};
        });
    }
    fs::path Programs() const { return folder_.Path() / "Programs"; }
    fs::path Executable() const { return Programs() / "relaybrook"; }

    zelmora::testing::TempFolder folder_;
    std::vector<Command> commands_;
    Command failing_;
    std::string failingOutput_ = "failed";
    std::set<std::string> users_{"zelmora"};
    std::set<std::string> groups_{"zelmora"};
    // Without root a file cannot be given to another user, so the pretended account then has the
    // ids of whoever runs the test.
    uid_t uid_ = zelmora::testing::RunningAsRoot() ? zelmora::testing::kServerUid : ::getuid();
    gid_t gid_ = zelmora::testing::RunningAsRoot() ? zelmora::testing::kServerGid : ::getgid();
};

TEST_F(ServiceInstallerTest, InstallWritesTheUnitAndTheRuleAndEnablesTheUnit)
{
    ServiceInstaller installer = Installer();
    // A first installation for another folder, so that the checks below show the second one
    // replacing its unit instead of keeping it.
    installer.Install(folder_.Path() / "old/relaybrook", folder_.Path() / "old");
    installer.Install(Executable(), Programs());
    EXPECT_EQ(installer.UnitFile(), folder_.Path() / "units/ZelmoraServer.service");
    const std::string unit = ReadFileBytes(installer.UnitFile());
    EXPECT_EQ(UnitExecutable(unit), Executable());
    EXPECT_THAT(unit, HasSubstr("User=zelmora\n"));
    EXPECT_EQ(ReadFileBytes(installer.RuleFile()), ControlRuleText());
    EXPECT_EQ(installer.RuleFile(), folder_.Path() / "rules/50-ZelmoraServer.rules");
    const Command findGroup{"getent", "group", "zelmora"};
    const Command findUser{"getent", "passwd", "zelmora"};
    const Command reload{"systemctl", "daemon-reload"};
    const Command enable{"systemctl", "enable", "ZelmoraServer.service"};
    // Each installation looks up the group and the user, then reloads before it enables, so that
    // systemd knows the new unit. The second run repeats all four commands, eight in total.
    EXPECT_THAT(commands_, ElementsAre(findGroup, findUser, reload, enable, findGroup, findUser, reload, enable));
}

TEST_F(ServiceInstallerTest, TheAccountAndItsGroupAreMadeWhenMissing)
{
    const Command makeGroup{"groupadd", "--system", "zelmora"};
    const Command makeUser{"useradd", "--system", "--gid", "zelmora", "--no-create-home", "--home-dir",
                           "/nonexistent", "--shell", "/usr/sbin/nologin", "--comment", "Zelmora test server",
                           "zelmora"};
    // The group has to be made before the user, since useradd names it with --gid; what exists
    // already is not made again.
    const struct {
        const char* name;
        bool user;
        bool group;
        std::vector<Command> made;
    } cases[] = {
        {"both there", true, true, {}},
        {"group only", false, true, {makeUser}},
        {"neither", false, false, {makeGroup, makeUser}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        users_.clear();
        groups_.clear();
        if (c.user)
            users_.insert("zelmora");
        if (c.group)
            groups_.insert("zelmora");
        commands_.clear();
        Installer().Install(Executable(), Programs());
        std::vector<Command> made;
        // Lookups and systemctl calls are left out, as they are the same in each case.
        for (const Command& command : commands_) {
            if (command.front() == "groupadd" || command.front() == "useradd")
                made.push_back(command);
        }
        EXPECT_EQ(made, c.made);
    }
}

// The database, the reports and the test storage, as the server and an administrator of the group
// reach them after the installation; other accounts reach none of it. As root the accounts are
// real processes; otherwise only the modes are seen.
TEST_F(ServiceInstallerTest, TheDataAndTheStorageAreSharedWithTheServersGroupOnly)
{
    using namespace zelmora::testing;
    fs::create_directories(Programs() / "data");
    const fs::path database = Programs() / "data/tsdat.db";
    TDatabaseCreator().Create(database);
    const fs::path report = folder_.Write("Programs/data/Reports/112345.xml", "<test-out/>");
    const fs::path answers = folder_.Write("Programs/cache/Физика/content.xml", "<test/>");
    // Starts at 0777, so the 0660 expected below shows that Install also takes rights away: the
    // execute bits and all access for others.
    fs::permissions(report, fs::perms::all);
    OpenForPassage(Programs());

    Installer().Install(Executable(), Programs());
    // 02770 is full access for owner and group plus the set-group-ID bit, through which files made
    // here later get the folder's group instead of their maker's.
    for (const char* folder : {"data", "data/Reports", "cache", "cache/Физика"})
        EXPECT_EQ(ModeOf(Programs() / folder), 02770u) << folder;
    for (const fs::path& file : {database, report, answers, TDatabaseCreator::MarkerFile(database)}) {
        EXPECT_EQ(ModeOf(file), 0660u) << file;
        struct stat info{};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, uid_);
        EXPECT_EQ(info.st_gid, gid_);
    }
    if (!RunningAsRoot())
        GTEST_SKIP() << "the accounts are tried as root only";

    // The server starts as its account and writes; it leaves its journal files as a running server
    // holds them, made by SQLite for the group.
    // Kept open until the child process ends without closing it.
    static std::optional<db::Database> opened;
    // Adds one row and counts the rows of both names. The server's call gives 1; the
    // administrator's gives 2, which shows that one account reads what the other wrote and can
    // write beside it.
    const auto writeRow = [&](const char* name) {
        opened.emplace(db::Database::Open(database));
        opened->Session() << "INSERT INTO Groops (GRNAME) VALUES ('" + std::string(name) + "')";
        int count = 0;
        opened->Session() << "SELECT COUNT(*) FROM Groops WHERE GRNAME IN ('Сервер','Администратор')",
            soci::into(count);
        return count;
    };
    EXPECT_EQ(RunAs(kServerUid, {kServerGid}, [&] { return writeRow("Сервер"); }), 1);
    // SQLite deletes both files when the last connection closes properly; they are still here
    // because the child process ended with its connection open.
    for (const char* journal : {"tsdat.db-wal", "tsdat.db-shm"})
        EXPECT_EQ(ModeOf(Programs() / "data" / journal), 0660u) << journal;
    // An administrator of the group, as the console does it.
    EXPECT_EQ(RunAs(kMemberUid, {kMemberUid, kServerGid}, [&] { return writeRow("Администратор"); }), 2);
    // A member of the group reads each of these; an account outside it meets modes that grant
    // others nothing.
    for (const fs::path& path : {database, fs::path(database.string() + "-wal"), report, answers, Programs() / "data",
                                 Programs() / "cache/Физика"}) {
        EXPECT_TRUE(CanRead(path, kMemberUid, {kMemberUid, kServerGid})) << path;
        EXPECT_FALSE(CanRead(path, kStrangerUid)) << path;
    }
}

TEST_F(ServiceInstallerTest, UninstallRemovesTheUnitAndTheRuleAndKeepsTheAccount)
{
    ServiceInstaller installer = Installer();
    installer.Install(Executable(), Programs());
    // Drops what the installation recorded, so the list below is the removal's alone.
    commands_.clear();
    installer.Uninstall();
    EXPECT_FALSE(fs::exists(installer.UnitFile()));
    EXPECT_FALSE(fs::exists(installer.RuleFile()));
    // The unit is disabled while its file still exists, and the reload follows. The match is
    // exact, so a command that deleted the user or the group would fail the test.
    EXPECT_THAT(commands_, ElementsAre(Command{"systemctl", "disable", "ZelmoraServer.service"},
                                       Command{"systemctl", "daemon-reload"}));
}

TEST_F(ServiceInstallerTest, FailuresAreReportedByName)
{
    ServiceInstaller installer = Installer();
    try {
        installer.Uninstall();
        // FAIL records the failure and returns from the test; it throws nothing that the handler
        // below could catch.
        FAIL() << "removed a unit that was never installed";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot remove the service unit '" + installer.UnitFile().string() + "': it is not installed");
    }
    // The missing unit is noticed before systemctl is asked anything.
    EXPECT_TRUE(commands_.empty());

    // What systemctl said is the cause the administrator reads, e.g. on a machine where systemd
    // does not run (a container, a chroot).
    const struct {
        Command failing;
        std::string said;
        std::string message;
    } systemctlFailures[] = {
        {{"systemctl", "enable", "ZelmoraServer.service"}, "failed\n",
         "cannot run 'systemctl enable ZelmoraServer.service': exit status 1: failed"},
        {{"systemctl", "daemon-reload"},
         "System has not been booted with systemd as init system (PID 1). Can't operate.\n"
         "Failed to connect to bus: Host is down\n",
         "cannot run 'systemctl daemon-reload': exit status 1: System has not been booted with systemd as init "
         "system (PID 1). Can't operate. Failed to connect to bus: Host is down"},
        {{"systemctl", "enable", "ZelmoraServer.service"}, "", "cannot run 'systemctl enable ZelmoraServer.service': exit status 1"},
    };
    // The rows cover one line of output, two lines joined by a blank, and no output, where the
    // message ends after the status without a colon.
    for (const auto& c : systemctlFailures) {
        SCOPED_TRACE(c.message);
        failing_ = c.failing;
        failingOutput_ = c.said;
        try {
            installer.Install(Executable(), Programs());
            FAIL() << "a failed systemctl passed for success";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    failingOutput_ = "failed";

    // The failed installations above had already written the unit, so there is one to remove, and
    // the error comes from systemctl and not from a missing file.
    failing_ = {"systemctl", "disable", "ZelmoraServer.service"};
    EXPECT_THROW(installer.Uninstall(), Error);
    // Still enabled as far as systemd knows, so the unit stays for the next attempt.
    EXPECT_TRUE(fs::exists(installer.UnitFile()));

    // An account that cannot be made stops the installation before anything is written.
    users_.clear();
    // The group is still known, so its lookup succeeds and useradd is the command that fails.
    failing_ = {"useradd", "--system", "--gid", "zelmora", "--no-create-home", "--home-dir", "/nonexistent",
                "--shell", "/usr/sbin/nologin", "--comment", "Zelmora test server", "zelmora"};
    // Removes the unit left by the earlier attempts; otherwise the check below could not tell it
    // from one written now.
    fs::remove(installer.UnitFile());
    try {
        installer.Install(Executable(), Programs());
        FAIL() << "installed without its account";
    } catch (const Error& error) {
        EXPECT_THAT(std::string(error.what()), HasSubstr("cannot run 'useradd --system"));
        EXPECT_THAT(std::string(error.what()), HasSubstr("exit status 1: failed"));
    }
    EXPECT_FALSE(fs::exists(installer.UnitFile()));

    // With commands succeeding again, the missing units folder is the one cause left for the error
    // below.
    failing_.clear();
    ServiceInstaller nowhere = Installer({folder_.Path() / "missing", folder_.Path() / "rules"});
    EXPECT_THROW(nowhere.Install(Executable(), Programs()), Error);
}

}  // namespace
}  // namespace zelmora::host
