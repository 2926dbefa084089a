#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace zelmora::host {

// What a finished command gave: its exit status and its output and error streams together.
struct CommandResult {
    int Status = 0;
    std::string Output;
};

// Runs one command (program and arguments, no shell) and waits for it; tests give their own.
using CommandRunner = std::function<CommandResult(const std::vector<std::string>&)>;

// Runs a program found on PATH with the arguments given and waits for it. The status is its exit
// status; 127 when it cannot be started, 128 + the signal when a signal ended it.
CommandResult RunSystemCommand(const std::vector<std::string>& command);

// The command as one line for a message: its words joined by blanks.
std::string CommandLine(const std::vector<std::string>& command);

// Runs the command and returns what it gave when its status is 0 or one of `answers` (statuses
// that answer a question, such as getent's "not found"); otherwise raises Error "cannot run
// '<command>': exit status <n>: <what it said, its lines joined>".
CommandResult RunChecked(const CommandRunner& run, const std::vector<std::string>& command,
                         std::initializer_list<int> answers = {});

}  // namespace zelmora::host
