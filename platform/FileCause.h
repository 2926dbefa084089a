#pragma once

#include <string>
#include <system_error>

namespace zelmora {

// Why a file could not be read, written or removed, in the words the desktop programs show the
// user ("недостаточно прав", "нет места на диске"); a cause without words of its own is given as
// the system tells it.
std::string FileCauseText(const std::error_code& error);

}  // namespace zelmora
