/*
 * Keeps tests and their appointments in the tables Tests and Appoint, and ties a test to a folder
 * of the test storage. AddTest and UpdateTest write what they are given, so CheckTest has to be
 * called before them. Adding an appointment and looking for one both take their columns from
 * ColumnsFor, which keeps the two in agreement. Deleting marks the test row but really removes the
 * appointments; FindTest passes over marked rows, while ReadTest still returns them.
 */
#include "database/TestRows.h"

#include "platform/DatabaseValues.h"
#include "platform/FileNames.h"
#include "platform/Utf8Text.h"

namespace zelmora {

namespace fs = std::filesystem;

namespace {

// The columns of an Appoint row for one kind of appointment.
struct AppointColumns {
    // At most one of the three differs from 0, and 0 in an owner column means no such owner.
    int groupId = 0;
    int userId = 0;
    int forAll = 0;
};

// Owner 7 gives {7, 0, 0} for a group and {0, 7, 0} for a user; for everybody the owner is dropped
// and the result is {0, 0, 1}.
AppointColumns ColumnsFor(TAppointKind kind, int ownerId)
{
    switch (kind) {
    case TAppointKind::Everybody:
        return {0, 0, 1};
    case TAppointKind::Group:
        return {ownerId, 0, 0};
    case TAppointKind::User:
        return {0, ownerId, 0};
    }
    // Reached only when a number outside the enumeration was cast to TAppointKind.
    throw Error("cannot appoint a test to owner kind '" + std::to_string(static_cast<int>(kind)) + "'");
}

}  // namespace

// The test for a leading dot also rules out "." and "..".
bool IsTestFolderName(std::string_view folder) { return IsSafeBareFileName(folder) && !folder.starts_with('.'); }

std::optional<fs::path> TestFolderContent(const fs::path& storeFolder, std::string_view folder)
{
    // Must come before the join: an absolute right-hand side would replace the storage path
    // altogether, and ".." would climb out of it.
    if (!IsTestFolderName(folder))
        return std::nullopt;
    const fs::path path = storeFolder / folder;
    std::error_code error;
    // symlink_status looks at the entry itself, so a link to a folder is not taken for a folder.
    // The error_code form turns a missing entry into an ordinary "no" instead of an exception.
    if (!fs::is_directory(fs::symlink_status(path, error)))
        return std::nullopt;
    return FindInFolderNoCase(path, "content.xml");
}

void CheckTest(const TTestRecord& test, const fs::path& storeFolder)
{
    if (test.TestName.empty())
        throw Error("Не указано имя теста");
    // Tested apart from the folder check, which would refuse an empty name as well, but with the
    // less fitting message that the file is missing.
    if (test.TestFile.empty())
        throw Error("Не указан файл теста");
    if (!TestFolderContent(storeFolder, test.TestFile))
        throw Error("Указанный файл теста отсутствует в хранилище");
}

int AddTest(db::Database& database, const TTestRecord& test)
{
    // soci::use needs variables that outlive the statement, so the time in seconds and the 0 or 1
    // are prepared here.
    const long long testTime = test.TestTime.count();
    const int autoRun = test.AutoRun ? 1 : 0;
    return database.Run([&] {
        int testId = -1;
        // DELETED is not among the columns, so a new row takes the table's default for it.
        database.Session() << "INSERT INTO Tests (TESTNAME,TESTTIME,RUNCOUNT,RLEVEL,AUTORUN,MARKPROF,VIEWPROF,TESTFILE) "
                              "VALUES (:parTestName,:parTestTime,:parRunCount,:parRLevel,:parAutoRun,:parMarkProf,"
                              ":parViewProf,:parTestFile)" +
                                  database.Dialect().ReturningKey("TEST_ID"),
            soci::use(test.TestName, "parTestName"), soci::use(testTime, "parTestTime"),
            soci::use(test.RunCount, "parRunCount"), soci::use(test.RLevel, "parRLevel"),
            soci::use(autoRun, "parAutoRun"), soci::use(test.MarkProf, "parMarkProf"),
            soci::use(test.ViewProf, "parViewProf"), soci::use(test.TestFile, "parTestFile"), soci::into(testId);
        return testId;
    });
}

// Writes all eight columns, so a caller who changes one setting has to fill in the rest, for
// instance from ReadTest. An unknown `testId` matches no row and is not reported.
void UpdateTest(db::Database& database, int testId, const TTestRecord& test)
{
    const long long testTime = test.TestTime.count();
    const int autoRun = test.AutoRun ? 1 : 0;
    database.Run([&] {
        database.Session() << "UPDATE Tests SET TESTNAME=:parTestName,TESTTIME=:parTestTime,RUNCOUNT=:parRunCount,"
                              "RLEVEL=:parRLevel,AUTORUN=:parAutoRun,MARKPROF=:parMarkProf,VIEWPROF=:parViewProf,"
                              "TESTFILE=:parTestFile WHERE TEST_ID=:parTestId",
            soci::use(test.TestName, "parTestName"), soci::use(testTime, "parTestTime"),
            soci::use(test.RunCount, "parRunCount"), soci::use(test.RLevel, "parRLevel"),
            soci::use(autoRun, "parAutoRun"), soci::use(test.MarkProf, "parMarkProf"),
            soci::use(test.ViewProf, "parViewProf"), soci::use(test.TestFile, "parTestFile"),
            soci::use(testId, "parTestId");
    });
}

std::optional<TTestRecord> ReadTest(db::Database& database, int testId)
{
    return database.Run([&]() -> std::optional<TTestRecord> {
        soci::session& sql = database.Session();
        soci::row row;
        // The column order fixes the indexes used below.
        sql << "SELECT TESTNAME,TESTTIME,RUNCOUNT,RLEVEL,AUTORUN,MARKPROF,VIEWPROF,TESTFILE FROM Tests "
               "WHERE TEST_ID=:parTestId",
            soci::use(testId, "parTestId"), soci::into(row);
        // Without a row there are no columns to read, so this stands before the first TextAt.
        if (!sql.got_data())
            return std::nullopt;
        TTestRecord test;
        test.TestName = Trim(db::TextAt(row, 0));
        test.TestTime = std::chrono::seconds(db::IntegerAt(row, 1));
        test.RunCount = static_cast<int>(db::IntegerAt(row, 2));
        test.RLevel = static_cast<int>(db::IntegerAt(row, 3));
        test.AutoRun = db::FlagAt(row, 4);
        test.MarkProf = Trim(db::TextAt(row, 5));
        test.ViewProf = Trim(db::TextAt(row, 6));
        test.TestFile = Trim(db::TextAt(row, 7));
        return test;
    });
}

void DeleteTest(db::Database& database, int testId)
{
    database.Run([&] {
        db::Transaction transaction(database);
        // Enters Run again while this one is still active, on the same connection, so the removal
        // belongs to the transaction opened above.
        DeleteAppointments(database, testId);
        // The row stays because Reports rows refer to it by TESTID. Deleting the same test twice
        // leaves the same state.
        database.Session() << "UPDATE Tests SET DELETED=1 WHERE TEST_ID=:parTestId", soci::use(testId, "parTestId");
        transaction.Commit();
    });
}

void DeleteAppointments(db::Database& database, int testId)
{
    database.Run([&] { database.Session() << "DELETE FROM Appoint WHERE TESTID=:parTestId", soci::use(testId, "parTestId"); });
}

std::optional<int> FindTest(db::Database& database, const std::string& testName, const std::string& testFile)
{
    const db::SqlDialect& d = database.Dialect();
    return database.Run([&]() -> std::optional<int> {
        soci::session& sql = database.Session();
        int testId = -1;
        // Both sides pass through the dialect's NoCase so that they are folded alike, while the
        // folder must match exactly. When several tests fit, the lowest TEST_ID wins.
        sql << "SELECT TEST_ID FROM Tests WHERE DELETED=0 AND " + d.NoCase("TESTNAME") + "=" +
                   d.NoCase(":parTestName") + " AND TESTFILE=:parTestFile ORDER BY TEST_ID LIMIT 1",
            soci::use(testName, "parTestName"), soci::use(testFile, "parTestFile"), soci::into(testId);
        if (!sql.got_data())
            return std::nullopt;
        return testId;
    });
}

void AddAppointment(db::Database& database, int testId, TAppointKind kind, int ownerId)
{
    // An unknown kind throws here, before the database is touched.
    const AppointColumns row = ColumnsFor(kind, ownerId);
    database.Run([&] {
        // Does not look for an equal row first; a caller who wants no repeats asks HasAppointment.
        database.Session() << "INSERT INTO Appoint (GROOPID,USERID,FROMALL,TESTID) "
                              "VALUES (:parGroopId,:parUserId,:parForAll,:parTestId)",
            soci::use(row.groupId, "parGroopId"), soci::use(row.userId, "parUserId"),
            soci::use(row.forAll, "parForAll"), soci::use(testId, "parTestId");
    });
}

bool HasAppointment(db::Database& database, int testId, TAppointKind kind, int ownerId)
{
    const AppointColumns row = ColumnsFor(kind, ownerId);
    return database.Run([&] {
        soci::session& sql = database.Session();
        // Only whether a row came back matters, not this value. COALESCE lets a row with GROOPID
        // NULL and USERID 7 match user 7, whose columns are 0 and 7. The answer concerns this very
        // appointment: a user reached only through a group or an everybody row gives false.
        int appointId = 0;
        // An everybody row counts whatever its other columns hold, as the server reads it.
        sql << "SELECT APP_ID FROM Appoint WHERE TESTID=:parTestId AND FROMALL=:parForAll AND (FROMALL=1 OR "
               "(COALESCE(GROOPID,0)=:parGroopId AND COALESCE(USERID,0)=:parUserId)) LIMIT 1",
            soci::use(testId, "parTestId"), soci::use(row.forAll, "parForAll"), soci::use(row.groupId, "parGroopId"),
            soci::use(row.userId, "parUserId"), soci::into(appointId);
        return sql.got_data();
    });
}

}  // namespace zelmora
