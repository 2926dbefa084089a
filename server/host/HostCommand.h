#pragma once

#include <string>
#include <vector>

namespace zelmora::host {

enum class HostAction { Serve, Install, Uninstall };

// What the command line asks for: the switch INSTALL or UNINSTALL, introduced by "-", "/" or
// "\" and in any letter case, or else serving. INSTALL wins when both are given; any other
// argument is ignored.
HostAction ChooseHostAction(const std::vector<std::string>& arguments);

}  // namespace zelmora::host
