#include "console/server/ProcessServer.h"
#include "console/server/ServerErrors.h"
#include "console/server/ServerLock.h"
#include "console/server/ServerManager.h"
#include "console/server/tests/FolderServer.h"
#include "console/server/tests/NoUnit.h"

#include "server/host/tests/ChildProcess.h"
#include "tests/support/OtherAccount.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;
using testing::ServerOf;

// The programs in a build folder of their own serving two program folders that ZELMORA_HOME
// names, as the README lays them out; the stand-in plays the server. Whatever still serves a
// folder at the end is killed.
class ProcessServerTest : public ::testing::Test {
protected:
    ProcessServerTest()
    {
        fs::create_directories(exe.parent_path());
        fs::copy_file(SERVER_STAND_IN, exe);
        fs::permissions(exe, fs::perms::owner_all);
        for (const fs::path& folder : {one, two})
            fs::create_directories(folder / "data");
    }
    ~ProcessServerTest() override
    {
        for (const fs::path& folder : {one, two})
            testing::KillServerOf(folder);
    }
    TServerManager Manager(const fs::path& folder)
    {
        return TServerManager(folder, exe, std::make_unique<NoUnit>(),
                              std::make_unique<ProcessServer>(folder, exe, std::chrono::seconds(5)),
                              std::chrono::milliseconds(20));
    }
    // A server someone started on `folder` by hand; it serves once this returns.
    zelmora::testing::ChildProcess& StartedByHand(const fs::path& folder)
    {
        byHand.push_back(std::make_unique<zelmora::testing::ChildProcess>(
            exe.string(), std::vector<std::string>{}, std::map<std::string, std::string>{{"ZELMORA_HOME", folder}}));
        EXPECT_TRUE(zelmora::testing::Eventually([&] { return ServerOf(folder) > 0; }));
        return *byHand.back();
    }

    zelmora::testing::TempFolder root;
    fs::path exe = root.Path() / "build" / "relaybrook";
    fs::path one = root.Path() / "one";
    fs::path two = root.Path() / "two";
    std::vector<std::unique_ptr<zelmora::testing::ChildProcess>> byHand;
};

TEST_F(ProcessServerTest, StartsTheServerOnItsFolderDetachedWithItsOutputInTheFoldersLog)
{
    TServerManager manager = Manager(one);
    manager.Refresh();
    EXPECT_FALSE(manager.Running);

    // A descriptor of the console's that is not marked close-on-exec (as Asio leaves its sockets).
    const fs::path own = root.Path() / "console-own";
    const int kept = ::open(own.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(kept, 0);
    manager.StartServer();
    ::close(kept);
    const pid_t started = ServerOf(one);
    ASSERT_GT(started, 0) << "the server serves its folder once started";
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(started) + "/fd")) {
        std::error_code error;
        EXPECT_NE(fs::read_symlink(entry.path(), error), own) << "the server holds none of the console's files";
    }
    // Not the console's child: it outlives the console and leaves no zombie behind.
    EXPECT_EQ(::waitpid(started, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    const std::string started1 = "stand-in " + std::to_string(started) + " started\n";
    const std::string serving = "serving " + one.string() + " from " + one.string() + "\n";
    EXPECT_TRUE(zelmora::testing::Eventually([&] { return testing::LogOf(one) == serving + started1; }))
        << testing::LogOf(one);

    manager.StartServer();
    EXPECT_TRUE(manager.Running);
    EXPECT_FALSE(manager.IsService);
    EXPECT_TRUE(manager.NotAutoStart);
    EXPECT_EQ(ServerOf(one), started) << "a running server is not started twice";

    manager.StopAndWait();
    EXPECT_FALSE(manager.Running);
    EXPECT_EQ(ServerOf(one), 0);

    // The log of the next start follows the first one's.
    manager.StartServer();
    const std::string started2 = "stand-in " + std::to_string(ServerOf(one)) + " started\n";
    EXPECT_TRUE(zelmora::testing::Eventually(
        [&] { return testing::LogOf(one) == serving + started1 + serving + started2; }))
        << testing::LogOf(one);
    EXPECT_EQ(ServerOf(two), 0);
}

// One executable serves both folders: the console stops and starts only its own folder's server
// and tells how many examinees are in a test there.
TEST_F(ProcessServerTest, OnlyThisFoldersServerStopsAndStarts)
{
    std::ofstream(one / "runs") << 3;
    StartedByHand(one);
    StartedByHand(two);
    const pid_t other = ServerOf(two);

    TServerManager manager = Manager(one);
    manager.Refresh();
    EXPECT_TRUE(manager.Running);
    EXPECT_EQ(manager.Runs, 3);
    manager.StopAndWait();
    EXPECT_EQ(ServerOf(one), 0);
    EXPECT_EQ(ServerOf(two), other) << "the other folder's server keeps running";

    manager.StartServer();
    EXPECT_GT(ServerOf(one), 0);
    EXPECT_EQ(ServerOf(two), other);
    TServerManager second = Manager(two);
    second.Refresh();
    EXPECT_TRUE(second.Running);
    EXPECT_EQ(second.Runs, 0);
}

TEST_F(ProcessServerTest, AServerOfAnotherAccountIsNamedWhenItCannotBeStopped)
{
    if (!zelmora::testing::RunningAsRoot())
        GTEST_SKIP() << "acting as another account needs root";
    StartedByHand(one);
    zelmora::testing::OpenForPassage(one);
    for (const fs::path& entry : fs::recursive_directory_iterator(one))
        fs::permissions(entry, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const std::string expected = "Сервер тестирования работает от имени учетной записи «root», и недостаточно "
                                 "прав, чтобы его остановить.\r\nЗапустите консоль от имени этой учетной записи или "
                                 "администратора (root).";
    const int status = zelmora::testing::RunAs(zelmora::testing::kStrangerUid, {}, [&] {
        try {
            ProcessServer(one, exe, std::chrono::seconds(5)).RequestStop();
            return 1;
        } catch (const EAccsessDenied& denied) {
            return std::string(denied.what()) == expected ? 0 : 2;
        }
    });
    EXPECT_EQ(status, 0) << "1: stopped or nothing said, 2: other words";
    EXPECT_GT(ServerOf(one), 0);
}

TEST_F(ProcessServerTest, TheLockTellsWhetherAndHowTheFoldersServerRuns)
{
    const fs::path lock = ServerLockFile(one);
    EXPECT_EQ(lock, one / "data" / "relaybrook.lock");
    EXPECT_FALSE(ReadServerLock(root.Path() / "nowhere" / "data" / "relaybrook.lock").Held);
    EXPECT_FALSE(ReadServerLock(lock).Held) << "no file";
    // The lines of a server that has gone mean nothing.
    std::ofstream(lock) << "pid=1\nruns=7\n";
    ServerLockState state = ReadServerLock(lock);
    EXPECT_FALSE(state.Held);
    EXPECT_EQ(state.Runs, 0);

    // A server that has just taken the lock, with the gone one's lines still in the file.
    std::ofstream(one / "runs") << 12;
    std::ofstream(one / "slow") << "";
    StartedByHand(one);
    state = ReadServerLock(lock);
    EXPECT_TRUE(state.Held);
    EXPECT_GT(state.Pid, 0);
    EXPECT_EQ(state.Runs, 0) << "not the gone server's runs";
    EXPECT_TRUE(zelmora::testing::Eventually([&] { return ReadServerLock(lock).Runs == 12; }));

    // A lock that cannot be read leaves the console unsure, and it touches nothing.
    const fs::path loop = ServerLockFile(two);
    fs::create_symlink(loop.filename(), loop);
    try {
        Manager(two).Refresh();
        ADD_FAILURE() << "no error";
    } catch (const EServerStateUnknown& error) {
        EXPECT_EQ(std::string(error.what()), "Не удаётся узнать, работает ли сервер тестирования: файл «" +
                                                 loop.string() + "» не читается.\r\nОптимизация невозможна");
    }
}

// While the console works on the folder's data no server can start on it; a folder a server
// serves is not the console's to claim.
TEST_F(ProcessServerTest, TheConsoleKeepsTheFolderWhileItWorksOnIt)
{
    StartedByHand(one);
    TServerManager manager = Manager(one);
    EXPECT_THROW(manager.KeepStopped(), EServerRunning);
    manager.StopAndWait();

    {
        const std::unique_ptr<ServerLockHold> kept = manager.KeepStopped();
        EXPECT_TRUE(kept->Holds());
        zelmora::testing::ChildProcess late(exe.string(), {}, {{"ZELMORA_HOME", one}});
        EXPECT_EQ(late.ExitStatus(), 1) << "a server started meanwhile refuses the folder";
    }
    manager.StartServer();
    EXPECT_GT(ServerOf(one), 0);

    // A folder no server has served yet has no lock file: the console makes it and holds it all
    // the same, and only a folder without data has nothing to keep.
    ASSERT_FALSE(fs::exists(ServerLockFile(two)));
    {
        const std::unique_ptr<ServerLockHold> kept = Manager(two).KeepStopped();
        EXPECT_TRUE(kept->Holds());
        zelmora::testing::ChildProcess late(exe.string(), {}, {{"ZELMORA_HOME", two}});
        EXPECT_EQ(late.ExitStatus(), 1) << "a server started meanwhile refuses the folder";
    }
    const fs::path empty = root.Path() / "empty";
    fs::create_directories(empty);
    EXPECT_FALSE(Manager(empty).KeepStopped()->Holds());
    EXPECT_FALSE(fs::exists(empty / "data"));

    // A lock file the console may only read keeps a server out through a read lock.
    if (!zelmora::testing::RunningAsRoot()) {
        fs::permissions(ServerLockFile(two), fs::perms::owner_read);
        const std::unique_ptr<ServerLockHold> kept = Manager(two).KeepStopped();
        EXPECT_TRUE(kept->Holds());
        fs::permissions(ServerLockFile(two), fs::perms::owner_read | fs::perms::owner_write);
        zelmora::testing::ChildProcess late(exe.string(), {}, {{"ZELMORA_HOME", two}});
        EXPECT_EQ(late.ExitStatus(), 1) << "a server started meanwhile refuses the folder";
    }
}

// The log lies among the folder's own files: in a data folder shared with the server's group (as
// "relaybrook INSTALL" leaves it) every administrator's console appends to it, whatever its umask,
// and no other account reads it; elsewhere it is the account's own. A log an older console made
// for its account alone is opened to the group too.
TEST_F(ProcessServerTest, TheLogKeepsTheAccessOfTheDataFolder)
{
    using namespace zelmora::testing;
    const fs::path three = root.Path() / "three";
    fs::create_directories(three / "data");
    for (const fs::path& folder : {one, three}) {
        const fs::path data = folder / "data";
        if (RunningAsRoot())
            ASSERT_EQ(::chown(data.c_str(), 0, kServerGid), 0);
        fs::permissions(data, fs::perms::set_gid | fs::perms::owner_all | fs::perms::group_all);
    }
    const fs::path earlier = ProcessServer::LogFile(one);
    std::ofstream(earlier) << "an earlier start\n";
    fs::permissions(earlier, fs::perms::owner_read | fs::perms::owner_write);
    const mode_t umask = ::umask(022);
    const struct {
        const char* name;
        fs::path folder;
        unsigned mode;
    } cases[] = {
        {"shared data folder, log made earlier", one, 0660},
        {"shared data folder, no log yet", three, 0660},
        {"data folder of the console's account", two, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Manager(c.folder).StartServer();
        EXPECT_EQ(ModeOf(ProcessServer::LogFile(c.folder)), c.mode);
    }
    ::umask(umask);
    testing::KillServerOf(three);
    EXPECT_EQ(testing::LogOf(one).rfind("an earlier start\n", 0), 0u) << "the log is appended to";
}

// The uid and gid a process runs as, from its status in /proc.
std::pair<uid_t, gid_t> AccountOf(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Uid:", 0) == 0)
            uid = static_cast<uid_t>(std::stoul(line.substr(4)));
        else if (line.rfind("Gid:", 0) == 0)
            gid = static_cast<gid_t>(std::stoul(line.substr(4)));
    }
    return {uid, gid};
}

// A server the console starts runs as the account that owns the folder's data, the server's own in
// a folder readied for the service, so that what it writes stays that account's; in a folder of the
// console's own account it runs as that account.
TEST_F(ProcessServerTest, TheServerStartsAsTheAccountThatOwnsTheData)
{
    using namespace zelmora::testing;
    if (!RunningAsRoot())
        GTEST_SKIP() << "only root starts a program as another account";
    ASSERT_EQ(::chown((one / "data").c_str(), kServerUid, kServerGid), 0);
    fs::permissions(one / "data", fs::perms::set_gid | fs::perms::owner_all | fs::perms::group_all);
    OpenForPassage(exe.parent_path());
    OpenForPassage(one);
    fs::permissions(exe, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const struct {
        const char* name;
        fs::path folder;
        uid_t uid;
        gid_t gid;
    } cases[] = {
        {"folder readied for the service", one, kServerUid, kServerGid},
        {"folder of the console's account", two, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TServerManager manager = Manager(c.folder);
        manager.StartServer();
        const pid_t server = ServerOf(c.folder);
        ASSERT_GT(server, 0);
        EXPECT_EQ(AccountOf(server), std::make_pair(c.uid, c.gid));
        struct stat log{};
        ASSERT_EQ(::stat(ProcessServer::LogFile(c.folder).c_str(), &log), 0);
        EXPECT_EQ(log.st_uid, c.uid) << "the log is the server's";
        // Maintenance by root: stopped, and started again as the same account.
        manager.Check();
        manager.StopAndWait();
        manager.StartServer();
        ASSERT_GT(ServerOf(c.folder), 0);
        EXPECT_EQ(AccountOf(ServerOf(c.folder)), std::make_pair(c.uid, c.gid));
    }
}

// A member of the server's group may not start a program as the server's account: maintenance is
// refused before the server is stopped, saying what to do instead, and the server keeps serving.
TEST_F(ProcessServerTest, AConsoleThatCannotStartTheServerAgainLeavesItRunning)
{
    using namespace zelmora::testing;
    if (!RunningAsRoot())
        GTEST_SKIP() << "the accounts of a folder readied for the service need root";
    ASSERT_EQ(::chown((one / "data").c_str(), kServerUid, kServerGid), 0);
    fs::permissions(one / "data", fs::perms::set_gid | fs::perms::owner_all | fs::perms::group_all);
    OpenForPassage(one);
    StartedByHand(one);
    const pid_t server = ServerOf(one);
    fs::permissions(ServerLockFile(one), fs::perms::group_read | fs::perms::group_write, fs::perm_options::add);

    const int status = RunAs(kMemberUid, {kServerGid}, [&] {
        TServerManager manager = Manager(one);
        try {
            manager.Check();
        } catch (const EServerAccount& error) {
            const std::string text = error.what();
            const std::string expected = "Данные папки «" + (one / "data").string() + "» принадлежат учётной записи «" +
                                         std::to_string(kServerUid) + "»";
            return text.rfind(expected, 0) == 0 && text.find("sudo " + exe.string() + " -INSTALL") != std::string::npos
                       ? 0
                       : 2;
        }
        return 1;
    });
    EXPECT_EQ(status, 0) << "1: not refused; 2: refused in other words";
    EXPECT_EQ(ServerOf(one), server);
}

// A server that cannot serve ends at once; the console says so and where the reason is.
TEST_F(ProcessServerTest, AServerThatEndsAtOnceIsNotStarted)
{
    std::ofstream(one / "broken") << "";
    try {
        Manager(one).StartServer();
        ADD_FAILURE() << "started";
    } catch (const EServerNotStarted& error) {
        EXPECT_EQ(std::string(error.what()), "Сервер тестирования не запустился.\r\nПричина записана в файл «" +
                                                 ProcessServer::LogFile(one).string() + "»");
    }
    EXPECT_EQ(testing::LogOf(one), "the port is taken\n");
}

TEST_F(ProcessServerTest, AServerIgnoringSigtermTimesOut)
{
    std::ofstream(one / "stubborn") << "";
    TServerManager manager = Manager(one);
    manager.StartServer();
    // A signal that came before the stand-in turned it off would still end it.
    ASSERT_TRUE(zelmora::testing::Eventually([&] { return fs::exists(one / "ignoring"); }));
    EXPECT_THROW(manager.StopAndWait(), ETimeOut);
    EXPECT_TRUE(manager.Running);
}

TEST_F(ProcessServerTest, AMissingServerFileCannotBeStarted)
{
    fs::remove(exe);
    try {
        Manager(one).StartServer();
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Не удаётся запустить сервер тестирования «" + exe.string() + "»");
    }
}

}  // namespace
}  // namespace zelmora::console
