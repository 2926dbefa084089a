#pragma once

#include "platform/Database.h"

#include <optional>
#include <string>

namespace zelmora {

// USER_ID of a user who is not deleted and holds `value` in `column`, compared as logins are: the
// stored value trimmed, letter case ignored; nothing when there is none. `column` must be a plain
// SQL name (DatabaseError otherwise).
std::optional<int> FindActiveUserByValue(db::Database& database, const std::string& column, const std::string& value);

}  // namespace zelmora
