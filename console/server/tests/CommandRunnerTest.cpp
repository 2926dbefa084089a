/*
 * Runs real commands through RunCommand and checks the status and the combined output it returns.
 */
#include "console/server/CommandRunner.h"

#include <gtest/gtest.h>

namespace zelmora::console {
namespace {

TEST(CommandRunner, GivesTheStatusAndBothStreams)
{
    struct Case {
        std::vector<std::string> command;
        int status;
        std::string output;
    };
    // Death by a signal is reported as 128 plus its number, so SIGTERM gives 143. A missing
    // program and an empty command both give 127 instead of throwing.
    const Case cases[] = {
        {{"sh", "-c", "echo out; echo err >&2; exit 3"}, 3, "out\nerr\n"},
        {{"sh", "-c", "kill -TERM $$"}, 128 + 15, ""},
        {{"no-such-program-here"}, 127, ""},
        {{}, 127, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.empty() ? "empty" : c.command.back());
        const CommandResult result = RunCommand(c.command);
        EXPECT_EQ(result.Status, c.status);
        EXPECT_EQ(result.Output, c.output);
    }
}

}  // namespace
}  // namespace zelmora::console
