#pragma once

#include "platform/Database.h"
#include "database/DataRecords.h"

#include <string>
#include <string_view>

namespace zelmora {

// The registration fields in table order (the order of their keys), texts trimmed.
TRegFieldList ReadRegFields(db::Database& database);

// `name` when it is a plain SQL name; a name read from the database that is not one raises
// DatabaseError instead of being joined into a statement.
const std::string& CheckedSqlName(const std::string& name);

}  // namespace zelmora
