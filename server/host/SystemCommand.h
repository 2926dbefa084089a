#pragma once

#include <string>
#include <vector>

namespace zelmora::host {

// Runs a program found on PATH with the arguments given (no shell) and waits for it. Returns its
// exit status; 127 when it cannot be started, 128 + the signal when a signal ended it.
int RunSystemCommand(const std::vector<std::string>& command);

}  // namespace zelmora::host
