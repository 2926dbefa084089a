#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zelmora::console {

// What a finished command gave: its exit status and its output and error streams together.
struct CommandResult {
    int Status = 0;
    std::string Output;
};

// Runs one command (program and arguments, no shell) and waits for it; tests give their own.
using CommandRunner = std::function<CommandResult(const std::vector<std::string>&)>;

// Runs a program found on PATH; status 127 when it cannot be started, 128 + the signal when a
// signal ended it.
CommandResult RunCommand(const std::vector<std::string>& command);

}  // namespace zelmora::console
