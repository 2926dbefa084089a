/*
 * Keeps the user groups and the document kinds: adding, renaming, listing and removing them. Names
 * are trimmed when written and again when read. A group is checked by CheckGroup inside the
 * transaction that stores it, so a refusal leaves before the commit. Removing a group or a kind
 * first moves its users to the kNoneRowId row, and a system row is refused. The Fill methods leave
 * the system rows out for editing, while the name lists keep them.
 */
#include "console/core/DataModule2.h"

#include "console/core/FreeName.h"
#include "database/DataRecords.h"
#include "platform/DatabaseValues.h"
#include "platform/Utf8Text.h"

namespace zelmora::console {

namespace {

// The statement has to select the name as its first column; its ORDER BY decides the order of the
// result.
std::vector<std::string> Names(db::Database& database, const std::string& sql)
{
    return database.Run([&] {
        std::vector<std::string> names;
        const soci::rowset<soci::row> rows = database.Session().prepare << sql;
        for (const soci::row& row : rows)
            names.push_back(Trim(db::TextAt(row, 0)));
        return names;
    });
}

// The "(НЕТ)" rows stand for "none" in every user's row: they are never deleted.
void RefuseSystemRow(db::Database& database, const char* table, const char* key, int id)
{
    // Table and column names cannot be bound as values, so they are joined into the statement and
    // callers pass literals; only the key is bound.
    soci::session& sql = database.Session();
    int system = 0;
    sql << std::string("SELECT SYSREC FROM ") + table + " WHERE " + key + "=:parId", soci::use(id, "parId"),
        soci::into(system);
    // A key without a row passes, and the caller's DELETE then finds nothing to remove.
    if (sql.got_data() && system != 0)
        throw Error("cannot delete the system row '" + std::to_string(id) + "' of " + table);
}

}  // namespace

// `ownId` is the key left out of the search for a namesake. UpdateGroup passes the group's own
// key, so group 5 may be saved under its present name, while the same name on group 6 is refused.
// AddGroup passes -1, as it has no row of its own yet.
void TDataModule2::CheckGroup(const TGroopInfo& group, int ownId)
{
    const std::string name = Trim(group.GrName);
    if (name.empty())
        throw Error("Не указано имя группы");
    // Users, the registration page and the filter find a group by its name: two groups of one
    // name would be one group to them.
    db::Database& database = Connection();
    const db::SqlDialect& d = database.Dialect();
    // Both sides go through the dialect's NoCase, and the stored name is trimmed in SQL as well,
    // so a row saved with blanks around its name still collides.
    const std::string sql = "SELECT GROOP_ID FROM Groops WHERE " + d.NoCase("trim(GRNAME)") + "=" + d.NoCase(":parName") +
                            " AND GROOP_ID<>:parOwnId LIMIT 1";
    const bool taken = database.Run([&] {
        soci::session& session = database.Session();
        int found = 0;
        session << sql, soci::use(name, "parName"), soci::use(ownId, "parOwnId"), soci::into(found);
        // The key found does not matter; that a row came back is the answer.
        return session.got_data();
    });
    if (taken)
        throw Error("Группа с таким именем уже существует");
}

int TDataModule2::AddGroup(const TGroopInfo& group)
{
    db::Database& database = Connection();
    const std::string name = Trim(group.GrName);
    const int autoReg = group.AutoReg ? 1 : 0;
    return database.Run([&] {
        db::Transaction transaction(database);
        CheckGroup(group, -1);
        int groupId = -1;
        // The insert itself hands back the new key through the ReturningKey clause, so no second
        // query has to find the row again.
        database.Session() << "INSERT INTO Groops (GRNAME,AUTOREG,NOTES) VALUES (:parGrName,:parAutoReg,:parNotes)" +
                                  database.Dialect().ReturningKey("GROOP_ID"),
            soci::use(name, "parGrName"), soci::use(autoReg, "parAutoReg"), soci::use(group.Notes, "parNotes"),
            soci::into(groupId);
        transaction.Commit();
        return groupId;
    });
}

void TDataModule2::UpdateGroup(int groupId, const TGroopInfo& group)
{
    db::Database& database = Connection();
    const std::string name = Trim(group.GrName);
    const int autoReg = group.AutoReg ? 1 : 0;
    database.Run([&] {
        db::Transaction transaction(database);
        // Comes before the name check so that a group removed meanwhile is reported as gone; the
        // UPDATE alone would match no row and raise nothing.
        RequireRecord(TRecordKind::Group, groupId);
        CheckGroup(group, groupId);
        database.Session() << "UPDATE Groops SET GRNAME=:parGrName,AUTOREG=:parAutoReg,NOTES=:parNotes "
                              "WHERE GROOP_ID=:parGroopId",
            soci::use(name, "parGrName"), soci::use(autoReg, "parAutoReg"), soci::use(group.Notes, "parNotes"),
            soci::use(groupId, "parGroopId");
        transaction.Commit();
    });
}

TGroopInfo TDataModule2::GetGroup(int groupId)
{
    db::Database& database = Connection();
    return database.Run([&] {
        soci::session& sql = database.Session();
        soci::row row;
        sql << "SELECT GRNAME,AUTOREG,NOTES FROM Groops WHERE GROOP_ID=:parGroopId", soci::use(groupId, "parGroopId"),
            soci::into(row);
        TGroopInfo group;
        // The braces follow the field order of the record, which has the notes before the flag,
        // while the query selects AUTOREG before NOTES: hence columns 0, 2, 1. An unknown key
        // returns a default record rather than an error.
        if (sql.got_data())
            group = {Trim(db::TextAt(row, 0)), db::TextAt(row, 2), db::FlagAt(row, 1)};
        return group;
    });
}

void TDataModule2::DeleteGroup(int groupId)
{
    db::Database& database = Connection();
    database.Run([&] {
        db::Transaction transaction(database);
        RefuseSystemRow(database, "Groops", "GROOP_ID", groupId);
        soci::session& sql = database.Session();
        // Users are moved first and the group row goes last, so no step leaves a user in a group
        // that is already gone.
        sql << "UPDATE Users SET GROOP=:parNone WHERE GROOP=:parGroopId", soci::use(kNoneRowId, "parNone"),
            soci::use(groupId, "parGroopId");
        // Appointments made to the group are dropped with it, not passed on to its former members.
        sql << "DELETE FROM Appoint WHERE GROOPID=:parGroopId", soci::use(groupId, "parGroopId");
        sql << "DELETE FROM Groops WHERE GROOP_ID=:parGroopId", soci::use(groupId, "parGroopId");
        transaction.Commit();
    });
}

std::vector<TGroupRow> TDataModule2::FillGroups()
{
    db::Database& database = Connection();
    return database.Run([&] {
        std::vector<TGroupRow> groups;
        const soci::rowset<soci::row> rows = database.Session().prepare
            << "SELECT GROOP_ID,GRNAME,AUTOREG,NOTES FROM Groops WHERE SYSREC=0 ORDER BY GROOP_ID";
        for (const soci::row& row : rows) {
            // The flag becomes the word to display, so a row of this list cannot be written back
            // as it stands.
            groups.push_back({static_cast<int>(db::IntegerAt(row, 0)), Trim(db::TextAt(row, 1)),
                              db::FlagAt(row, 2) ? "Да" : "Нет", db::TextAt(row, 3)});
        }
        return groups;
    });
}

std::vector<std::string> TDataModule2::GetGroupNames()
{
    return Names(Connection(), "SELECT GRNAME FROM Groops ORDER BY GROOP_ID");
}

std::string TDataModule2::NewGroupName(const std::string& base)
{
    // FreeName tries names through the lambda. The name found is not reserved: if another group
    // takes it before the save, CheckGroup refuses it then.
    return FreeName(Trim(base), [&](const std::string& name) { return NameIsFree("Groops", "GRNAME", name); });
}

int TDataModule2::AddDocument(const std::string& name)
{
    db::Database& database = Connection();
    const std::string trimmed = Trim(name);
    return database.Run([&] {
        int documentId = -1;
        // A single insert needs no explicit transaction; there is no second write that could be
        // left undone.
        database.Session() << "INSERT INTO Documents (DOCNAME) VALUES (:parDocName)" +
                                  database.Dialect().ReturningKey("USDOC_ID"),
            soci::use(trimmed, "parDocName"), soci::into(documentId);
        return documentId;
    });
}

void TDataModule2::UpdateDocument(int documentId, const std::string& name)
{
    db::Database& database = Connection();
    const std::string trimmed = Trim(name);
    database.Run([&] {
        // An unknown key changes no row and raises nothing.
        database.Session() << "UPDATE Documents SET DOCNAME=:parDocName WHERE USDOC_ID=:parId",
            soci::use(trimmed, "parDocName"), soci::use(documentId, "parId");
    });
}

void TDataModule2::DeleteDocument(int documentId)
{
    db::Database& database = Connection();
    database.Run([&] {
        db::Transaction transaction(database);
        RefuseSystemRow(database, "Documents", "USDOC_ID", documentId);
        soci::session& sql = database.Session();
        // The same steps as the deletion loop of SaveDocuments, here for one kind in its own
        // transaction; a change to one of them belongs in both.
        sql << "UPDATE Users SET DOCUMENT=:parNone WHERE DOCUMENT=:parId", soci::use(kNoneRowId, "parNone"),
            soci::use(documentId, "parId");
        sql << "DELETE FROM Documents WHERE USDOC_ID=:parId", soci::use(documentId, "parId");
        transaction.Commit();
    });
}

std::vector<TDocRec> TDataModule2::FillDocuments()
{
    db::Database& database = Connection();
    return database.Run([&] {
        std::vector<TDocRec> documents;
        const soci::rowset<soci::row> rows =
            database.Session().prepare << "SELECT USDOC_ID,DOCNAME FROM Documents WHERE SYSREC=0 ORDER BY USDOC_ID";
        for (const soci::row& row : rows)
            documents.push_back({static_cast<int>(db::IntegerAt(row, 0)), Trim(db::TextAt(row, 1))});
        return documents;
    });
}

std::vector<std::string> TDataModule2::GetDocumentNames()
{
    // The system row is included, so "none" can be picked as a name, unlike in FillDocuments.
    return Names(Connection(), "SELECT DOCNAME FROM Documents ORDER BY USDOC_ID");
}

}  // namespace zelmora::console
