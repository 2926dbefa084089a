/*
 * Builds a new database in one transaction, commits it, then writes a marker file beside it that
 * records that the folder has had its database. The registration fields are data: default rows go
 * into SystemRegFields first, and the Users table is then generated from those rows, one column
 * per field. For that reason the tables must be made in the order given. If a step fails after the
 * file was made, the database is closed and removed, and the caller gets an error that carries the
 * original cause. The login index is shared between creation and the upgrade of existing
 * databases.
 */
#include "database/DatabaseCreator.h"

#include "platform/Clock.h"
#include "platform/FileNames.h"
#include "database/RegFields.h"

#include <algorithm>
#include <array>
#include <string>

namespace zelmora {

namespace fs = std::filesystem;

namespace {

// Written into Sysinfo: the program that made the database.
constexpr const char* kProductName = ZELMORA_PRODUCT_NAME;
constexpr const char* kProductVersion = ZELMORA_PRODUCT_VERSION;

// A password column holds the hash of the password, whatever length the form allows for it.
constexpr int kPasswordColumnWidth = 128;

// One row of SystemRegFields in plain types, so that the table below can be a compile-time
// constant. The members stand in the order of the columns in the INSERT statement.
struct DefaultField {
    const char* name;
    // One of the kField numbers: 0 text, 1 password, 2 memo, 3 select. It decides the column type
    // in Users.
    int type;
    // Longest text in characters; 0 in the memo and select rows, whose column types take no
    // length.
    int length;
    // The four source members are filled only for select fields. GROOP, for example, names the
    // table Groops, its text column GRNAME, its key column GROOP_ID and a filter written as an SQL
    // condition.
    const char* sourceTable;
    const char* sourceField;
    const char* sourceValue;
    const char* sourceFilter;
    const char* emptyValue;
    const char* caption;
    // Each is 0 or 1 and is bound as an integer.
    int regShow, required, dubl, unique, allowChange;
};

// A new database registers login, password (twice), group and the three names; the group is
// required and the login unique. Only groups open to self-registration are offered.
constexpr DefaultField kDefaultFields[] = {
    {"SYSLOGIN", 0, 60, "", "", "", "", "", "Логин", 1, 1, 0, 1, 0},
    {"SYSPASSWORD", 1, 60, "", "", "", "", "", "Пароль", 1, 1, 1, 0, 0},
    {"GROOP", 3, 0, "Groops", "GRNAME", "GROOP_ID", "AUTOREG=1 AND SYSREC=0", "(НЕТ)", "Группа", 1, 1, 0, 0, 0},
    {"LASTNAME", 0, 60, "", "", "", "", "", "Фамилия", 1, 0, 0, 0, 1},
    {"FIRSTNAME", 0, 60, "", "", "", "", "", "Имя", 1, 0, 0, 0, 1},
    {"PATRONYMIC", 0, 60, "", "", "", "", "", "Отчество", 1, 0, 0, 0, 1},
    {"DOCUMENT", 3, 0, "Documents", "DOCNAME", "USDOC_ID", "", "(НЕТ)", "Документ", 0, 0, 0, 0, 1},
    {"DOCSERIES", 0, 8, "", "", "", "", "", "Серия", 0, 0, 0, 0, 1},
    {"DOCNUMBER", 0, 8, "", "", "", "", "", "Номер", 0, 0, 0, 0, 1},
    {"DOCDATE", 0, 10, "", "", "", "", "", "Дата документа", 0, 0, 0, 0, 1},
    {"DOCORG", 0, 50, "", "", "", "", "", "Кем выдан", 0, 0, 0, 0, 1},
    {"PHONEHOME", 0, 40, "", "", "", "", "", "Домашний телефон", 0, 0, 0, 0, 1},
    {"PHONEWORK", 0, 40, "", "", "", "", "", "Служебный телефон", 0, 0, 0, 0, 1},
    {"PHONEMOB", 0, 40, "", "", "", "", "", "Мобильный телефон", 0, 0, 0, 0, 1},
    {"ADDRES", 2, 0, "", "", "", "", "", "Адрес", 0, 0, 0, 0, 1},
    {"MAIL", 0, 80, "", "", "", "", "", "e-mail", 0, 0, 0, 0, 1},
    {"NOTES", 2, 0, "", "", "", "", "", "Заметки", 0, 0, 0, 0, 1},
};

// The "(НЕТ)" rows come first, so that key 1 of Documents and Groops means "none".
constexpr const char* kDocuments[] = {"Паспорт", "Военный билет", "Студенческий билет", "Служебное удостоверение"};
// The same text as the emptyValue of the two select fields above.
constexpr const char* kNoneName = "(НЕТ)";
constexpr const char* kDefaultGroup = "по умолчанию";
constexpr const char* kDefaultGroupNotes =
    "Эта группа создана системой автоматически. Вы можете удалить или отредактировать эту группу";

void InsertDefaultFields(soci::session& sql)
{
    for (const DefaultField& f : kDefaultFields) {
        // The statement holds references to the bound values until it runs, so the texts are
        // copied into named strings that live past it. A temporary string per argument would not
        // make that plain, and the raw pointers are not bound directly.
        const std::string name = f.name, sourceTable = f.sourceTable, sourceField = f.sourceField,
                          sourceValue = f.sourceValue, sourceFilter = f.sourceFilter, emptyValue = f.emptyValue,
                          caption = f.caption;
        sql << "INSERT INTO SystemRegFields (FLNAME,FLTYPE,FLLENGTH,FLSOURCETABLE,FLSOURCEFIELD,FLSOURCEVALUE,"
               "FLSOURCEFILTER,FLEMPTYVALUE,FLCAPTION,FLREGSHOW,FLREQUIRED,FLDUBL,FLUNIQUE,FLALLOWCHANGE) "
               "VALUES (:pFlName,:pFlType,:pFlLength,:pFlSourceTable,:pFlSourceField,:pFlSourceValue,"
               ":pFlSourceFilter,:pFlEmptyValue,:pFlCaption,:pFlRegShow,:pFlRequired,:pFlDubl,:pFlUnique,"
               ":pFlAllowChange)",
            soci::use(name, "pFlName"), soci::use(f.type, "pFlType"), soci::use(f.length, "pFlLength"),
            soci::use(sourceTable, "pFlSourceTable"), soci::use(sourceField, "pFlSourceField"),
            soci::use(sourceValue, "pFlSourceValue"), soci::use(sourceFilter, "pFlSourceFilter"),
            soci::use(emptyValue, "pFlEmptyValue"), soci::use(caption, "pFlCaption"),
            soci::use(f.regShow, "pFlRegShow"), soci::use(f.required, "pFlRequired"), soci::use(f.dubl, "pFlDubl"),
            soci::use(f.unique, "pFlUnique"), soci::use(f.allowChange, "pFlAllowChange");
    }
}

// USER_ID, DELETED, then one column per registration field, named after it.
std::string UsersStatement(const db::SqlDialect& dialect, const TRegFieldList& fields)
{
    // The text begins with the two fixed columns, so each field can add its own part with a
    // leading comma and the list may even be empty.
    std::string sql = "CREATE TABLE Users (USER_ID " + dialect.KeyColumnType() + ",DELETED " +
                      dialect.FlagColumnType();
    for (const TFieldRec& field : fields) {
        // A column name cannot be bound as a parameter. It becomes part of the statement text,
        // which is why it goes through CheckedSqlName.
        sql += "," + CheckedSqlName(field.FLNAME);
        switch (field.FLTYPE) {
        case kFieldText:
            sql += " " + dialect.TextColumnType(field.FLLENGTH);
            break;
        case kFieldPassword:
            // The larger of the two widths wins: the default password field allows 60 characters,
            // but its column is made 128 wide to hold the hash.
            sql += " " + dialect.TextColumnType(std::max(field.FLLENGTH, kPasswordColumnWidth));
            break;
        case kFieldMemo:
            sql += " " + dialect.LongTextColumnType();
            break;
        case kFieldSelect:
            // Key 1 is the "(НЕТ)" row of the source table.
            sql += " " + dialect.IntegerColumnType() + " DEFAULT 1";
            break;
        default:
            break;
        }
    }
    return sql + ")";
}

// Logins are looked up as lower(trim(SYSLOGIN)), at every login and registration: the index is
// on that very expression, so the lookup reads a few rows instead of folding every user's login.
// lower() is the connections' own deterministic Unicode folding; every program that writes Users
// registers it, so the index stays in step whoever writes the row.
void AddUserIndexes(db::Database& database)
{
    // IF NOT EXISTS lets both creation and Upgrade run this, whether or not the index is there
    // already.
    database.Session() << "CREATE INDEX IF NOT EXISTS UsersByLogin ON Users(" +
                              database.Dialect().NoCase("trim(SYSLOGIN)") + ")";
}

}  // namespace

TDatabaseCreator::TDatabaseCreator(TableObserver afterTable) : afterTable_(std::move(afterTable)) {}

// Works in two stages with different clean-up: a failure to make the file leaves the path
// untouched, while a later failure removes the file that was made here. On success the open
// database is handed to the caller.
db::Database TDatabaseCreator::Create(const fs::path& file) const
{
    // The cause goes with it: a full disk is told as one.
    const auto fail = [&](const std::exception& error) {
        // Only an ECausedError knows its cause. The cast gives null for other exceptions, and
        // these are reported as Other.
        const auto* caused = dynamic_cast<const ECausedError*>(&error);
        return db::DatabaseError("cannot create database '" + file.string() + "': " + error.what(),
                                 caused ? caused->Cause() : TFailureCause::Other, file.string());
    };
    // The lambda is called at once. It gives the first stage its own catch while the database is
    // still initialised directly in the outer scope.
    db::Database database = [&] {
        try {
            return db::Database::Create(file);
        } catch (const db::DatabaseError& error) {
            // Whatever is at that path was not made here and stays.
            throw fail(error);
        }
    }();
    try {
        // Declared inside the try block, so when something throws, the transaction object is
        // destroyed before the handler below closes the database.
        db::Transaction transaction(database);
        database.Run([&] { CreateTables(database); });
        transaction.Commit();
        // Written only after the commit, so the marker never vouches for tables that were not
        // stored. If writing it fails, the handler removes the committed database as well.
        WriteMarker(file);
    } catch (const std::exception& error) {
        // Closing comes first, because Windows does not delete a file that is still open.
        database.Close();
        db::Database::RemoveFiles(file);
        throw fail(error);
    }
    return database;
}

fs::path TDatabaseCreator::MarkerFile(const fs::path& databaseFile)
{
    // The name does not depend on the database's: data/tsdat.db gives data/database-made.txt, one
    // marker per folder.
    return databaseFile.parent_path() / "database-made.txt";
}

fs::path TDatabaseCreator::OldMarkerFile(const fs::path& databaseFile)
{
    // Here the database's full name is kept: data/tsdat.db gives data/tsdat.db.created.
    return databaseFile.parent_path() / (databaseFile.filename().string() + ".created");
}

std::optional<fs::path> TDatabaseCreator::FindMarker(const fs::path& databaseFile)
{
    // The current name is tried first, so it wins when both markers are there.
    for (const fs::path& marker : {MarkerFile(databaseFile), OldMarkerFile(databaseFile)}) {
        std::error_code error;
        // symlink_status looks at the entry itself, so a link whose target is gone still counts as
        // a marker. With the error_code argument a failed lookup does not throw.
        if (fs::exists(fs::symlink_status(marker, error)))
            return marker;
    }
    return std::nullopt;
}

void TDatabaseCreator::WriteMarker(const fs::path& databaseFile)
{
    // Replaced in one step, so a reader does not meet a half-written text. An earlier marker is
    // overwritten with the new time.
    ReplaceFileAtomically(MarkerFile(databaseFile),
                          "The database " + databaseFile.filename().string() + " belongs in this folder (noted " +
                              FormatStoredTime(Clock::Instance().Now()) +
                              ").\nWhile this file is here, the server never makes it afresh: when the database is "
                              "missing, restore it from a backup, or remove this file to start with an empty "
                              "database.\n");
}

void TDatabaseCreator::Upgrade(db::Database& database)
{
    database.Run([&] { AddUserIndexes(database); });
}

void TDatabaseCreator::Done(std::string_view table) const
{
    // The observer is optional, and calling an empty std::function would throw. It runs while the
    // transaction is still open, so an exception from it makes Create fail and remove the
    // database.
    if (afterTable_)
        afterTable_(table);
}

// Runs inside the transaction that Create has opened. Each table gets its default rows before Done
// reports it.
void TDatabaseCreator::CreateTables(db::Database& database) const
{
    soci::session& sql = database.Session();
    const db::SqlDialect& d = database.Dialect();
    const std::string key = d.KeyColumnType(), flag = d.FlagColumnType(), integer = d.IntegerColumnType(),
                      longText = d.LongTextColumnType();
    // Points in time are stored as "YYYY-MM-DD HH:MM:SS", durations as whole seconds.
    const std::string storedTime = d.TextColumnType(19), duration = integer;

    // The + operators bind tighter than <<, so the whole text is joined first and sent as one
    // statement. The same holds for the statements below.
    sql << "CREATE TABLE SystemRegFields(FL_ID " + key + ",FLNAME " + d.TextColumnType(20) +
               " NOT NULL,FLTYPE " + integer + ",FLLENGTH " + integer + ",FLSOURCETABLE " + longText +
               ",FLSOURCEFIELD " + longText + ",FLSOURCEVALUE " + longText + ",FLSOURCEFILTER " + longText +
               ",FLEMPTYVALUE " + longText + ",FLCAPTION " + d.TextColumnType(30) + ",FLREGSHOW " + flag +
               ",FLREQUIRED " + flag + ",FLDUBL " + flag + ",FLUNIQUE " + flag + ",FLALLOWCHANGE " + flag +
               ",FLAGS " + longText + ")";
    InsertDefaultFields(sql);
    Done("SystemRegFields");

    sql << "CREATE TABLE Documents(USDOC_ID " + key + ",DOCNAME " + d.TextColumnType(40) + ",SYSREC " + flag + ")";
    const std::string none = kNoneName;
    // Must be the first row, as it has to get key 1, the default of the DOCUMENT column in Users.
    // SYSREC 1 marks it as a system row.
    sql << "INSERT INTO Documents (DOCNAME,SYSREC) VALUES (:parName,1)", soci::use(none, "parName");
    for (const char* document : kDocuments) {
        const std::string name = document;
        sql << "INSERT INTO Documents (DOCNAME) VALUES (:parName)", soci::use(name, "parName");
    }
    Done("Documents");

    sql << "CREATE TABLE Groops(GROOP_ID " + key + ",GRNAME " + d.TextColumnType(100) + ",AUTOREG " + flag +
               ",NOTES " + longText + ",SYSREC " + flag + ")";
    // First here too, for the default of the GROOP column. AUTOREG 0 and SYSREC 1 each keep it out
    // of the groups that the GROOP filter offers at registration.
    sql << "INSERT INTO Groops (GRNAME,AUTOREG,SYSREC) VALUES (:parName,0,1)", soci::use(none, "parName");
    const std::string group = kDefaultGroup, notes = kDefaultGroupNotes;
    // AUTOREG 1 opens this group to self-registration. SYSREC is not set, so the filter's SYSREC=0
    // relies on the default of the flag column.
    sql << "INSERT INTO Groops (GRNAME,AUTOREG,NOTES) VALUES (:parName,1,:parNotes)", soci::use(group, "parName"),
        soci::use(notes, "parNotes");
    Done("Groops");

    // Reads back the field rows inserted above, through the same database object while the
    // transaction is open. Moving this before InsertDefaultFields would leave Users without its
    // registration columns.
    sql << UsersStatement(d, ReadRegFields(database));
    // The index is on SYSLOGIN, so the table must exist with that column first.
    AddUserIndexes(database);
    Done("Users");

    // TESTTIME is in whole seconds, so a 90-minute limit is stored as 5400. The table starts
    // empty.
    sql << "CREATE TABLE Tests(TEST_ID " + key + ",DELETED " + flag + ",TESTNAME " + d.TextColumnType(100) +
               ",TESTTIME " + duration + ",RUNCOUNT " + integer + ",RLEVEL " + integer + ",AUTORUN " + flag +
               ",MARKPROF " + longText + ",VIEWPROF " + longText + ",TESTFILE " + longText + ")";
    Done("Tests");

    sql << "CREATE TABLE Appoint(APP_ID " + key + ",GROOPID " + integer + ",USERID " + integer + ",FROMALL " +
               flag + ",TESTID " + integer + ")";
    // One index for each way an appointment is looked up: by user, by group and by test.
    sql << "CREATE INDEX AppointByUser ON Appoint(USERID)";
    sql << "CREATE INDEX AppointByGroup ON Appoint(GROOPID)";
    sql << "CREATE INDEX AppointByTest ON Appoint(TESTID)";
    Done("Appoint");

    // BEGDATE is text of 19 characters such as "2007-03-01 09:05:03". With the largest unit first
    // and fixed widths, sorting it as text also sorts it by time.
    sql << "CREATE TABLE Reports(REP_ID " + key + ",BEGDATE " + storedTime + ",USERID " + integer + ",TESTID " +
               integer + ",QUESTCOUNT " + integer + ",QANSWERED " + integer + ",SECTCOUNT " + integer +
               ",SANSWERED " + integer + ",TIMESPEND " + duration + ",MAXRATING " + integer + ",RATING " +
               integer + ",RPERCENT " + integer + ",MARK " + longText + ",REPFILE " + longText + ",TESTFILE " +
               longText + ",TESTTIME " + duration + ")";
    // With USERID first, the index serves a search by user alone as well as by user and test
    // together, but not by test alone.
    sql << "CREATE INDEX ReportsByUserTest ON Reports(USERID,TESTID)";
    Done("Reports");

    sql << "CREATE TABLE Sysinfo(SYS_ID " + key + ",APPNAME " + d.TextColumnType(20) + " NOT NULL,APPVERSION " +
               d.TextColumnType(5) + " NOT NULL)";
    // Copied into strings for binding, as in InsertDefaultFields. The table gets this single row.
    const std::string appName = kProductName, appVersion = kProductVersion;
    sql << "INSERT INTO Sysinfo (APPNAME,APPVERSION) VALUES (:parAppName,:parAppVersion)",
        soci::use(appName, "parAppName"), soci::use(appVersion, "parAppVersion");
    Done("Sysinfo");
}

}  // namespace zelmora
