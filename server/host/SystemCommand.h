#pragma once

#include <functional>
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

}  // namespace zelmora::host
