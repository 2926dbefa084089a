#pragma once

#include <string>
#include <vector>

namespace zelmora::host {

enum class HostAction { Serve, Install, Uninstall, Refuse };

// What the command line asks for: serving when it is empty, else the switch INSTALL or UNINSTALL,
// written bare or after "-", "/" or "\" and in any letter case. INSTALL wins when both are given;
// SILENT may stand beside them and changes nothing. Anything else is refused, so that a mistyped
// switch never starts a server.
HostAction ChooseHostAction(const std::vector<std::string>& arguments);

// What relaybrook tells someone who gave it an argument it does not know.
std::string HostUsage(const std::vector<std::string>& arguments);

}  // namespace zelmora::host
