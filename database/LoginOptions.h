#pragma once

#include "database/DataRecords.h"
#include "platform/Database.h"

namespace zelmora {

// How the login page asks for the user, as the rows SYSLOGIN and SYSPASSWORD of SystemRegFields
// hold it. Without the SYSPASSWORD row the password stays asked for.
TLoginFlags ReadLoginFlags(db::Database& database);

// The query of the SYSPASSWORD row that ReadLoginFlags reads, for a caller that keeps it prepared,
// and what its answer says: `found` is whether it gave a row.
extern const char* const kPasswordShownQuery;
bool PasswordHiddenBy(bool found, const soci::row& row);

// Stores both options in one change: a hidden password is neither shown on the register page nor
// required, and the login list is the flag "login_select" of SYSLOGIN.
void WriteLoginFlags(db::Database& database, const TLoginFlags& flags);

}  // namespace zelmora
