/*
 * Makes sure by key that a record is still there and throws ERecordGone with its kind when it is
 * not. Softly deleted users and tests count as gone; groups and results are looked up by key
 * alone.
 */
#include "console/core/DataModule2.h"

namespace zelmora::console {

namespace {

// Gives a row when the record is there.
const char* ExistsSql(TRecordKind kind)
{
    switch (kind) {
    case TRecordKind::User: return "SELECT 1 FROM Users WHERE USER_ID=:parId AND DELETED=0";
    case TRecordKind::Group: return "SELECT 1 FROM Groops WHERE GROOP_ID=:parId";
    case TRecordKind::Test: return "SELECT 1 FROM Tests WHERE TEST_ID=:parId AND DELETED=0";
    case TRecordKind::Result: return "SELECT 1 FROM Reports WHERE REP_ID=:parId";
    default: break;
    }
    // A kind added to the enumeration lands here until it gets a statement.
    throw Error("cannot look up a record of kind '" + std::to_string(static_cast<int>(kind)) + "' by key");
}

}  // namespace

void TDataModule2::RequireRecord(TRecordKind kind, int id)
{
    db::Database& database = Connection();
    const bool there = database.Run([&] {
        soci::session& session = database.Session();
        int found = 0;
        session << ExistsSql(kind), soci::use(id, "parId"), soci::into(found);
        return session.got_data();
    });
    if (!there)
        throw ERecordGone(kind);
}

}  // namespace zelmora::console
