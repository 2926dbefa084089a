/*
 * Checks how ChooseHostAction turns an argument list into an action and how the text of HostUsage
 * begins for a list that is refused. Both are called directly, so no service is touched.
 */
#include "server/host/HostCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora::host {
namespace {

TEST(HostCommandTest, SwitchesIgnoreCaseAndTheirLeadCharacterAndAnythingElseIsRefused)
{
    // One lead character is accepted, so "--install" is refused, and "-installs" shows that the
    // whole word must match. Install wins over uninstall even when it comes second. SILENT needs
    // another switch beside it, and one bad argument spoils a list that holds a good one.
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
        {{"INSTALL"}, HostAction::Install},
        {{"uninstall"}, HostAction::Uninstall},
        {{"SILENT", "Install"}, HostAction::Install},
        {{"--install"}, HostAction::Refuse},
        {{"-installs"}, HostAction::Refuse},
        {{"-"}, HostAction::Refuse},
        {{""}, HostAction::Refuse},
        {{"-silent"}, HostAction::Refuse},
        {{"-install", "now"}, HostAction::Refuse},
        {{"-x", "/etc/whatever"}, HostAction::Refuse},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        EXPECT_EQ(ChooseHostAction(c.arguments), c.action) << line;
    }
}

// The usage names what was not understood, so that a typing mistake is seen at once.
TEST(HostCommandTest, TheUsageNamesTheArgumentItDoesNotKnow)
{
    // The valid "-install" in front is passed over; the message quotes the argument that was not
    // understood.
    EXPECT_THAT(HostUsage({"-install", "--port=80"}),
                ::testing::StartsWith("relaybrook: неизвестный аргумент «--port=80»; сервер не запущен.\n"
                                      "Использование: relaybrook [INSTALL | UNINSTALL]\n"));
    EXPECT_THAT(HostUsage({"/silent"}), ::testing::StartsWith("relaybrook: ключ SILENT пишется только вместе с"));
}

}  // namespace
}  // namespace zelmora::host
