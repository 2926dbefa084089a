#pragma once

#include "server/host/SystemCommand.h"

namespace zelmora::console {

// What a finished command gave: its exit status and its output and error streams together.
using host::CommandResult;

// Runs one command (program and arguments, no shell) and waits for it; tests give their own.
using host::CommandRunner;

// Runs a program found on PATH; status 127 when it cannot be started, 128 + the signal when a
// signal ended it.
inline CommandResult RunCommand(const std::vector<std::string>& command) { return host::RunSystemCommand(command); }

}  // namespace zelmora::console
