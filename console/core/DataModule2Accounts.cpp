/*
 * Applies edits to user accounts and document kinds that touch several rows, on the connection the
 * module lends. Document names are checked before the database is used; then updates, inserts and
 * deletions run in that order with the commit last, so an exception on the way leaves nothing
 * stored. The password variant runs the module's own user update and a blanking statement before
 * one commit.
 */
#include "console/core/DataModule2Accounts.h"

#include "database/DataRecords.h"
#include "platform/Utf8Text.h"

namespace zelmora::console {

void SaveDocuments(TDataModule2& module, const std::vector<TDocRec>& changes, const std::vector<int>& deleted)
{
    for (const TDocRec& change : changes) {
        // A blank name in the last change stops the save before any statement has run.
        if (Trim(change.Name).empty())
            throw Error("Не указано название документа");
    }
    db::Database& database = module.Connection();
    database.Run([&] {
        db::Transaction transaction(database);
        soci::session& sql = database.Session();
        for (const TDocRec& change : changes) {
            const std::string name = Trim(change.Name);
            if (change.Id > 0) {
                sql << "UPDATE Documents SET DOCNAME=:parDocName WHERE USDOC_ID=:parId", soci::use(name, "parDocName"),
                    soci::use(change.Id, "parId");
            } else {
                sql << "INSERT INTO Documents (DOCNAME) VALUES (:parDocName)", soci::use(name, "parDocName");
            }
        }
        for (const int documentId : deleted) {
            int system = 0;
            sql << "SELECT SYSREC FROM Documents WHERE USDOC_ID=:parId", soci::use(documentId, "parId"),
                soci::into(system);
            // The "(НЕТ)" row stands for "none" in every user's row.
            if (sql.got_data() && system != 0)
                throw Error("cannot delete the system row '" + std::to_string(documentId) + "' of Documents");
            // Users leave the kind before its row goes, so none is left pointing at a missing
            // kind.
            sql << "UPDATE Users SET DOCUMENT=:parNone WHERE DOCUMENT=:parId", soci::use(kNoneRowId, "parNone"),
                soci::use(documentId, "parId");
            sql << "DELETE FROM Documents WHERE USDOC_ID=:parId", soci::use(documentId, "parId");
        }
        transaction.Commit();
    });
}

void UpdateUserClearingPassword(TDataModule2& module, int userId, const TUserInfo& user)
{
    db::Database& database = module.Connection();
    TUserInfo kept = user;
    // The statement below blanks the column whatever UpdateUser does with an empty password.
    kept.SysPassword.clear();
    db::Transaction transaction(database);
    module.UpdateUser(userId, kept);
    database.Run([&] {
        database.Session() << "UPDATE Users SET SYSPASSWORD='' WHERE USER_ID=:parUserId", soci::use(userId, "parUserId");
    });
    transaction.Commit();
}

}  // namespace zelmora::console
