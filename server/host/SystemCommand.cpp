/*
 * Starts a program with posix_spawnp, collects both its streams through one pipe until end of
 * file, and only then reaps it, so a command that writes more than the pipe holds does not stall.
 * RunChecked works on whatever runner it is given and turns a status it was not told to accept
 * into an Error, with CommandLine supplying the command's text.
 */
#include "server/host/SystemCommand.h"

#include "platform/Errors.h"
#include "platform/Utf8Text.h"

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zelmora::host {

CommandResult RunSystemCommand(const std::vector<std::string>& command)
{
    if (command.empty())
        return {127, {}};
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeEnds[2];
    // The flag keeps both pipe ends out of the started program; the copies dup2 makes on its
    // streams do not carry it and stay open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {127, {}};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);

    CommandResult result;
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return {127, {}};
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        // A read interrupted by a signal is repeated; end of file or another error ends the loop.
        if (got > 0)
            result.Output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return {127, result.Output};
    }
    // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return result;
}

std::string CommandLine(const std::vector<std::string>& command)
{
    std::string line;
    for (const std::string& part : command)
        line += (line.empty() ? "" : " ") + part;
    return line;
}

CommandResult RunChecked(const CommandRunner& run, const std::vector<std::string>& command,
                         std::initializer_list<int> answers)
{
    CommandResult result = run(command);
    if (result.Status == 0 || std::find(answers.begin(), answers.end(), result.Status) != answers.end())
        return result;
    std::string said;
    // Blank lines drop out, so "failed\n\nbus down\n" becomes "failed bus down".
    for (const std::string& line : SplitText(result.Output, '\n')) {
        const std::string trimmed = Trim(line);
        if (!trimmed.empty())
            said += (said.empty() ? "" : " ") + trimmed;
    }
    throw Error("cannot run '" + CommandLine(command) + "': exit status " + std::to_string(result.Status) +
                (said.empty() ? "" : ": " + said));
}

}  // namespace zelmora::host
