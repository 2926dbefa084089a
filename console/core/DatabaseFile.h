#pragma once

#include "database/DatabaseFile.h"

#include <filesystem>
#include <string>

namespace zelmora::console {

// The message shown when the database cannot be opened: it names the file and says why, as far as
// the file and the back-end's `detail` tell (missing, not readable, locked, not a database).
std::string OpenFailureText(const std::filesystem::path& file, const std::string& detail);

}  // namespace zelmora::console
