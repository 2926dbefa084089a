#include "server/host/ServiceInstaller.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "server/host/ServiceUnit.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora::host {
namespace {

using ::testing::ElementsAre;
using Command = std::vector<std::string>;

// An installer over a temporary unit folder that records the commands instead of running them
// and fails the one named in `failing`.
class ServiceInstallerTest : public ::testing::Test {
protected:
    ServiceInstaller Installer()
    {
        return ServiceInstaller(folder_.Path(), [this](const Command& command) {
            commands_.push_back(command);
            return command == failing_ ? 1 : 0;
        });
    }

    testing::TempFolder folder_;
    std::vector<Command> commands_;
    Command failing_;
};

TEST_F(ServiceInstallerTest, InstallWritesAndEnablesTheUnit)
{
    ServiceInstaller installer = Installer();
    installer.Install("/opt/old/relaybrook");
    installer.Install("/opt/zelmora/Programs/relaybrook");
    EXPECT_EQ(installer.UnitFile(), folder_.Path() / "ZelmoraServer.service");
    EXPECT_EQ(UnitExecutable(ReadFileBytes(installer.UnitFile())), std::filesystem::path("/opt/zelmora/Programs/relaybrook"));
    EXPECT_THAT(commands_, ElementsAre(Command{"systemctl", "daemon-reload"},
                                       Command{"systemctl", "enable", "ZelmoraServer.service"},
                                       Command{"systemctl", "daemon-reload"},
                                       Command{"systemctl", "enable", "ZelmoraServer.service"}));
}

TEST_F(ServiceInstallerTest, UninstallDisablesAndRemovesTheUnit)
{
    ServiceInstaller installer = Installer();
    installer.Install("/opt/zelmora/Programs/relaybrook");
    commands_.clear();
    installer.Uninstall();
    EXPECT_FALSE(std::filesystem::exists(installer.UnitFile()));
    EXPECT_THAT(commands_, ElementsAre(Command{"systemctl", "disable", "ZelmoraServer.service"},
                                       Command{"systemctl", "daemon-reload"}));
}

TEST_F(ServiceInstallerTest, FailuresAreReportedByName)
{
    ServiceInstaller installer = Installer();
    try {
        installer.Uninstall();
        FAIL() << "removed a unit that was never installed";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot remove the service unit '" + installer.UnitFile().string() + "': it is not installed");
    }
    EXPECT_TRUE(commands_.empty());

    failing_ = {"systemctl", "enable", "ZelmoraServer.service"};
    try {
        installer.Install("/opt/zelmora/Programs/relaybrook");
        FAIL() << "a failed enable passed for success";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "cannot run 'systemctl enable ZelmoraServer.service': exit status 1");
    }

    failing_ = {"systemctl", "disable", "ZelmoraServer.service"};
    EXPECT_THROW(installer.Uninstall(), Error);
    // Still enabled as far as systemd knows, so the unit stays for the next attempt.
    EXPECT_TRUE(std::filesystem::exists(installer.UnitFile()));

    const ServiceInstaller nowhere(folder_.Path() / "missing", [](const Command&) { return 0; });
    EXPECT_THROW(ServiceInstaller(nowhere).Install("/opt/zelmora/Programs/relaybrook"), Error);
}

}  // namespace
}  // namespace zelmora::host
