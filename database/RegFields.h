#pragma once

#include "platform/Database.h"
#include "database/DataRecords.h"

#include <string>
#include <string_view>

namespace zelmora {

// The registration fields in table order (the order of their keys), texts trimmed.
TRegFieldList ReadRegFields(db::Database& database);

// Stores FLREGSHOW and FLREQUIRED of each field (by FL_ID) that the administrator may change, in
// one change; the other fields' rows stay as they are.
void WriteRegFieldFlags(db::Database& database, const TRegFieldList& fields);

// `name` when it is a plain SQL name; a name read from the database that is not one raises
// DatabaseError instead of being joined into a statement.
const std::string& CheckedSqlName(const std::string& name);

}  // namespace zelmora
