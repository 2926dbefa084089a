#include "console/server/ProcessServer.h"
#include "console/server/ServerErrors.h"
#include "console/server/ServerManager.h"
#include "console/server/tests/NoUnit.h"

#include "server/host/tests/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;

// A program folder whose "relaybrook" is the stand-in server; every copy still running at the
// end is killed.
class ProcessServerTest : public ::testing::Test {
protected:
    ProcessServerTest()
    {
        fs::copy_file(SERVER_STAND_IN, exe);
        fs::permissions(exe, fs::perms::owner_all);
    }
    ~ProcessServerTest() override
    {
        for (pid_t pid : ProcessServer(exe).Processes())
            ::kill(pid, SIGKILL);
    }
    TServerManager Manager()
    {
        return TServerManager(exe, std::make_unique<NoUnit>(), std::make_unique<ProcessServer>(exe),
                              std::chrono::milliseconds(20));
    }

    testing::TempFolder folder;
    fs::path exe = folder.Path() / "relaybrook";
};

TEST_F(ProcessServerTest, StartsTheServerDetachedAndStopsItWithSigterm)
{
    TServerManager manager = Manager();
    manager.Refresh();
    EXPECT_FALSE(manager.Running);

    manager.StartServer();
    ProcessServer server(exe);
    ASSERT_TRUE(testing::Eventually([&] { return server.Running(); }));
    const std::vector<pid_t> started = server.Processes();
    ASSERT_EQ(started.size(), 1u);
    // Not the console's child: it outlives the console and leaves no zombie behind.
    EXPECT_EQ(::waitpid(started[0], nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    manager.StartServer();
    EXPECT_TRUE(manager.Running);
    EXPECT_FALSE(manager.IsService);
    EXPECT_TRUE(manager.NotAutoStart);
    EXPECT_EQ(server.Processes(), started) << "a running server is not started twice";

    manager.StopAndWait();
    EXPECT_FALSE(manager.Running);
    EXPECT_TRUE(server.Processes().empty());
}

TEST_F(ProcessServerTest, AnotherCopyOfTheProgramIsNotThisFoldersServer)
{
    testing::ChildProcess elsewhere(SERVER_STAND_IN, {});
    ProcessServer server(exe);
    ASSERT_TRUE(testing::Eventually([] { return !ProcessServer(SERVER_STAND_IN).Processes().empty(); }));
    EXPECT_FALSE(server.Running());

    testing::ChildProcess here(exe.string(), {});
    ASSERT_TRUE(testing::Eventually([&] { return server.Running(); }));
    TServerManager manager = Manager();
    manager.StopAndWait();
    EXPECT_FALSE(ProcessServer(SERVER_STAND_IN).Processes().empty()) << "the other copy keeps running";
}

TEST_F(ProcessServerTest, AServerIgnoringSigtermTimesOut)
{
    std::ofstream(folder.Path() / "stubborn") << "";
    TServerManager manager = Manager();
    manager.StartServer();
    // A signal that came before the stand-in turned it off would still end it.
    ASSERT_TRUE(testing::Eventually([&] { return std::filesystem::exists(folder.Path() / "ignoring"); }));
    EXPECT_THROW(manager.StopAndWait(), ETimeOut);
    EXPECT_TRUE(manager.Running);
}

TEST_F(ProcessServerTest, AMissingServerFileCannotBeStarted)
{
    fs::remove(exe);
    try {
        Manager().StartServer();
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "cannot start the server '" + exe.string() + "'");
    }
}

}  // namespace
}  // namespace zelmora::console
