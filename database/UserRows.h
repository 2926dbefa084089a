#pragma once

#include "platform/Database.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zelmora {

// USER_ID of a user who is not deleted and holds `value` in `column`, compared as logins are: the
// stored value trimmed, letter case ignored; nothing when there is none. `column` must be a plain
// SQL name (DatabaseError otherwise).
std::optional<int> FindActiveUserByValue(db::Database& database, const std::string& column, const std::string& value);

// One column of a new Users row and the value bound to it.
struct TUserColumn {
    std::string Column;
    std::variant<int, std::string> Value;
};

// Inserts a Users row with these columns (the table's defaults for the rest, or for all when there
// are none) and returns its USER_ID. Columns must be plain SQL names (DatabaseError otherwise).
int InsertUser(db::Database& database, const std::vector<TUserColumn>& columns);

}  // namespace zelmora
