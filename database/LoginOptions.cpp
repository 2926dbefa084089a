/*
 * Translates between two rows of SystemRegFields and the two booleans of TLoginFlags. Reading
 * takes a missing row as the flag being off, and writing only updates rows that are there, so
 * neither direction creates one.
 */
#include "database/LoginOptions.h"

#include "platform/DatabaseValues.h"
#include "platform/Utf8Text.h"

namespace zelmora {

namespace {

constexpr const char* kLoginSelect = "login_select";

}  // namespace

const char* const kPasswordShownQuery =
    "SELECT FLREGSHOW FROM SystemRegFields WHERE FLNAME='SYSPASSWORD' ORDER BY FL_ID LIMIT 1";

// The order of the test matters: without a row there is no column 0 to read.
bool PasswordHiddenBy(bool found, const soci::row& row) { return found && !db::FlagAt(row, 0); }

TLoginFlags ReadLoginFlags(db::Database& database)
{
    return database.Run([&] {
        soci::session& sql = database.Session();
        TLoginFlags flags;
        soci::row row;
        sql << kPasswordShownQuery, soci::into(row);
        // got_data() speaks of the session's latest statement, so it is taken before the next
        // query runs.
        flags.PasswordHidden = PasswordHiddenBy(sql.got_data(), row);
        soci::row loginRow;
        sql << "SELECT FLAGS FROM SystemRegFields WHERE FLNAME='SYSLOGIN' ORDER BY FL_ID LIMIT 1",
            soci::into(loginRow);
        flags.LoginSelect = sql.got_data() && Trim(db::TextAt(loginRow, 0)) == kLoginSelect;
        return flags;
    });
}

void WriteLoginFlags(db::Database& database, const TLoginFlags& flags)
{
    // The column holds the opposite of the flag: PasswordHidden true is stored as 0, in FLREGSHOW
    // and FLREQUIRED alike.
    const int passwordShown = flags.PasswordHidden ? 0 : 1;
    const std::string loginFlags = flags.LoginSelect ? kLoginSelect : "";
    database.Run([&] {
        db::Transaction transaction(database);
        soci::session& sql = database.Session();
        sql << "UPDATE SystemRegFields SET FLREGSHOW=:parRegShow,FLREQUIRED=:parRequired WHERE FLNAME='SYSPASSWORD'",
            soci::use(passwordShown, "parRegShow"), soci::use(passwordShown, "parRequired");
        // FLAGS is replaced whole, not merged with what it held.
        sql << "UPDATE SystemRegFields SET FLAGS=:parFlags WHERE FLNAME='SYSLOGIN'", soci::use(loginFlags, "parFlags");
        transaction.Commit();
    });
}

}  // namespace zelmora
