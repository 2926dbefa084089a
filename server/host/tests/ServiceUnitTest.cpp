/*
 * Checks the generated service unit, the reading of the program path back out of it, and the rule
 * that lets a group control the service. The first two tests compare text alone, passing what
 * ServiceUnitText writes to UnitExecutable. The last two hand generated text to real tools,
 * systemd-analyze and node, through RunSystemCommand. They skip where the tool does not run, so a
 * pass on such a machine proves less.
 */
#include "server/host/ServiceUnit.h"

#include "platform/Errors.h"
#include "platform/Utf8Text.h"
#include "server/host/SystemCommand.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora::host {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(ServiceUnitTest, RunsTheProgramFromItsFolderAtBootAsItsOwnAccount)
{
    const std::string unit = ServiceUnitText("/opt/zelmora/Programs/relaybrook");
    // Each fragment ends in its line break, so a setting with anything after the expected value
    // fails the match.
    for (const char* line : {"[Service]\n", "Type=simple\n", "User=zelmora\n", "Group=zelmora\n",
                             "ExecStart=\"/opt/zelmora/Programs/relaybrook\"\n",
                             "WorkingDirectory=/opt/zelmora/Programs\n", "UMask=0007\n",
                             "AmbientCapabilities=CAP_NET_BIND_SERVICE\n",
                             "CapabilityBoundingSet=CAP_NET_BIND_SERVICE\n", "NoNewPrivileges=yes\n",
                             "ProtectSystem=strict\n", "ProtectHome=yes\n", "PrivateTmp=yes\n",
                             "ReadWritePaths=\"/opt/zelmora/Programs/data\" \"/opt/zelmora/Programs/cache\"\n",
                             "KillSignal=SIGTERM\n", "[Install]\n", "WantedBy=multi-user.target\n"})
        EXPECT_THAT(unit, HasSubstr(line));
    // Called without a folder, the function takes the program's own folder and names none in the
    // environment.
    EXPECT_THAT(unit, Not(HasSubstr("Environment=")));
    // A program folder that the environment named at the installation is named to the service too.
    const std::string elsewhere = ServiceUnitText("/opt/zelmora/Programs/relaybrook", "/srv/school");
    for (const char* line : {"Environment=\"ZELMORA_HOME=/srv/school\"\n", "WorkingDirectory=/srv/school\n",
                             "ReadWritePaths=\"/srv/school/data\" \"/srv/school/cache\"\n"})
        EXPECT_THAT(elsewhere, HasSubstr(line));
    // A program in a home folder must stay reachable.
    for (const char* program : {"/home/admin/Zelmora/Programs/relaybrook", "/root/Programs/relaybrook"}) {
        // ProtectHome=yes would hide /home and /root from the service, its own program included;
        // read-only leaves the program readable there.
        EXPECT_THAT(ServiceUnitText(program), HasSubstr("ProtectHome=read-only\n")) << program;
    }
    // "/homework" begins with the letters of "/home" but is another folder, so a plain prefix
    // comparison would fail here.
    EXPECT_THAT(ServiceUnitText("/homework/Programs/relaybrook"), HasSubstr("ProtectHome=yes\n"));
}

TEST(ServiceUnitTest, AwkwardPathsSurviveTheRoundTrip)
{
    for (const char* path : {"/opt/zelmora/Programs/relaybrook", "/srv/My Tests/Programs/relaybrook",
                             "/srv/100%/quote\"and\\slash/relaybrook", "/srv/Тесты/relaybrook"}) {
        const std::string unit = ServiceUnitText(path);
        // Quotes, backslashes and percent signs are escaped in the unit, and reading it back must
        // undo that exactly.
        EXPECT_EQ(UnitExecutable(unit), std::filesystem::path(path)) << unit;
    }
    const std::string unit = ServiceUnitText("/srv/100%/My Tests/relaybrook");
    // A percent sign starts a specifier in a unit file, so a literal one is doubled. This setting
    // takes the rest of the line as one path, spaces included, and stands unquoted.
    EXPECT_THAT(unit, HasSubstr("WorkingDirectory=/srv/100%%/My Tests\n"));
    // This setting is a list split at spaces, so each path needs its own quotes.
    EXPECT_THAT(unit, HasSubstr("ReadWritePaths=\"/srv/100%%/My Tests/data\" \"/srv/100%%/My Tests/cache\"\n"));
    // An unquoted command is read too, and its arguments are dropped: only the program remains.
    EXPECT_EQ(UnitExecutable("[Service]\nExecStart=/usr/bin/other --flag\n"), std::filesystem::path("/usr/bin/other"));
    EXPECT_EQ(UnitExecutable("[Service]\nType=simple\n"), std::nullopt);
    // A line break in the path would end the setting and begin another one, here ExecStartPre, so
    // such a path must throw.
    EXPECT_THROW(ServiceUnitText("/srv/line\nExecStartPre=/bin/evil/relaybrook"), Error);
}

// systemd's own reading of the unit, offline: every setting known and well-formed, the program found.
TEST(ServiceUnitTest, SystemdReadsTheUnitWithoutAComplaint)
{
    if (RunSystemCommand({"systemd-analyze", "--version"}).Status != 0)
        GTEST_SKIP() << "systemd-analyze is not installed";
    const testing::TempFolder folder;
    // The second name puts a space and a percent sign before systemd's own parser.
    for (const char* programs : {"Programs", "My 100% Tests"}) {
        SCOPED_TRACE(programs);
        const std::filesystem::path program = folder.Path() / programs / "relaybrook";
        std::filesystem::create_directories(program.parent_path());
        // The verification looks for the executable, so a real one must stand at the path the unit
        // names.
        std::filesystem::copy_file("/bin/true", program, std::filesystem::copy_options::overwrite_existing);
        const std::filesystem::path unit = folder.Write(kUnitFileName, ServiceUnitText(program));
        const CommandResult result = RunSystemCommand({"systemd-analyze", "verify", unit.string()});
        EXPECT_EQ(result.Status, 0);
        // A warning can leave the status at zero, so the output must be empty as well.
        EXPECT_EQ(result.Output, "");
    }
}

// The rule as polkit runs it: its JavaScript, asked by node with the questions systemd asks.
TEST(ServiceUnitTest, TheRuleLetsOnlyTheGroupStartAndStopOnlyThisUnit)
{
    if (RunSystemCommand({"node", "--version"}).Status != 0)
        GTEST_SKIP() << "node is not installed";
    // A small polkit object collects the rules as they register. The function ask then runs them
    // in order and takes the first defined answer; when no rule answers, it gives 'ask', as where
    // polkit would fall back to its defaults.
    const std::string script =
        "const rules = [];\n"
        "const polkit = {Result: {YES: 'yes'}, addRule: (rule) => rules.push(rule)};\n" +
        ControlRuleText() +
        "const ask = (id, unit, verb, groups) => {\n"
        "  const action = {id, lookup: (key) => ({unit, verb})[key]};\n"
        "  const subject = {isInGroup: (group) => groups.includes(group)};\n"
        "  return rules.map((rule) => rule(action, subject)).find((answer) => answer !== undefined) || 'ask';\n"
        "};\n"
        "const manage = 'org.freedesktop.systemd1.manage-units';\n"
        "for (const [id, unit, verb, groups] of [\n"
        "  [manage, 'ZelmoraServer.service', 'start', ['users', 'zelmora']],\n"
        "  [manage, 'ZelmoraServer.service', 'stop', ['zelmora']],\n"
        "  [manage, 'ZelmoraServer.service', 'restart', ['zelmora']],\n"
        "  [manage, 'ZelmoraServer.service', 'start', ['users']],\n"
        "  [manage, 'ssh.service', 'stop', ['zelmora']],\n"
        "  [manage, 'ZelmoraServer.service', 'mask', ['zelmora']],\n"
        "  ['org.freedesktop.systemd1.manage-unit-files', 'ZelmoraServer.service', 'start', ['zelmora']],\n"
        "]) console.log(ask(id, unit, verb, groups));\n";
    const CommandResult result = RunSystemCommand({"node", "-e", script});
    ASSERT_EQ(result.Status, 0) << result.Output;
    // One answer per question, in order: start, stop and restart by the group are allowed. The
    // other four each change one thing: the group, the unit, the verb, the action.
    EXPECT_EQ(SplitText(Trim(result.Output), '\n'),
              (std::vector<std::string>{"yes", "yes", "yes", "ask", "ask", "ask", "ask"}));
}

}  // namespace
}  // namespace zelmora::host
