#pragma once

#include <string>

namespace zelmora::console {

// Why systemctl refused, in the administrator's words and with what to do, read from its output;
// empty when its words are not known here (they are then shown as they are).
std::string SystemctlReason(const std::string& output);

}  // namespace zelmora::console
