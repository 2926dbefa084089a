#pragma once

#include <exception>
#include <string>

namespace zelmora {

// A line of the server's log, or of its service commands' output, about a failure, for the
// administrator: what did not happen ("Не удалось записать …"), the cause in the words the desktop
// programs use when the failure carries a known one, what he does about it or what follows
// (`advice`, a sentence or more, may be empty), then the failure's own text, often the system's or
// a library's in English, on a line of its own.
std::string FailureLine(const std::string& what, const std::exception& failure, const std::string& advice = {});

// A message of several lines as one line of the log.
std::string OneLogLine(std::string text);

}  // namespace zelmora
