#include "server/host/HostCommand.h"

#include <gtest/gtest.h>

namespace zelmora::host {
namespace {

TEST(HostCommandTest, SwitchesNeedALeadCharacterAndIgnoreCase)
{
    const struct {
        std::vector<std::string> arguments;
        HostAction action;
    } cases[] = {
        {{}, HostAction::Serve},
        {{"-INSTALL"}, HostAction::Install},
        {{"/install"}, HostAction::Install},
        {{"\\Install"}, HostAction::Install},
        {{"-uninstall"}, HostAction::Uninstall},
        {{"/UnInstall", "-silent"}, HostAction::Uninstall},
        {{"-uninstall", "/install"}, HostAction::Install},
        {{"INSTALL"}, HostAction::Serve},
        {{"--install"}, HostAction::Serve},
        {{"-installs"}, HostAction::Serve},
        {{"-"}, HostAction::Serve},
        {{"-x", "/etc/whatever"}, HostAction::Serve},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        EXPECT_EQ(ChooseHostAction(c.arguments), c.action) << line;
    }
}

}  // namespace
}  // namespace zelmora::host
