#include "console/core/DataModule2.h"

#include "platform/DatabaseValues.h"
#include "platform/FileCause.h"
#include "platform/FileNames.h"
#include "platform/Utf8Text.h"

namespace zelmora::console {

namespace fs = std::filesystem;

namespace {

std::vector<int> Ids(db::Database& database, const char* sql)
{
    std::vector<int> ids;
    const soci::rowset<soci::row> rows = database.Session().prepare << sql;
    for (const soci::row& row : rows)
        ids.push_back(static_cast<int>(db::IntegerAt(row, 0)));
    return ids;
}

}  // namespace

void TDataModule2::PurgeDeleted(TProcessSensor& sensor)
{
    db::Database& database = Connection();
    const auto [tests, users] = database.Run([&] {
        return std::pair(Ids(database, "SELECT TEST_ID FROM Tests WHERE DELETED=1 ORDER BY TEST_ID"),
                         Ids(database, "SELECT USER_ID FROM Users WHERE DELETED=1 ORDER BY USER_ID"));
    });
    sensor.SetMin(0);
    sensor.SetMax(static_cast<int>(tests.size() + users.size()));
    sensor.SetPosition(1);
    // Each row is checked and removed by one statement, so a result that the server records in
    // the meantime always keeps its test and its user.
    const auto purge = [&](const std::vector<int>& ids, const char* sql) {
        for (const int id : ids) {
            database.Run([&] { database.Session() << sql, soci::use(id, "parId"); });
            sensor.SetPosition(sensor.Position + 1);
            if (sensor.Cancelled)
                return false;
        }
        return true;
    };
    if (purge(tests, "DELETE FROM Tests WHERE TEST_ID=:parId AND DELETED=1 AND "
                     "NOT EXISTS (SELECT 1 FROM Reports WHERE TESTID=:parId)"))
        purge(users, "DELETE FROM Users WHERE USER_ID=:parId AND DELETED=1 AND "
                     "NOT EXISTS (SELECT 1 FROM Reports WHERE USERID=:parId)");
}

void TDataModule2::DeleteResult(int reportId)
{
    db::Database& database = Connection();
    // The row goes first: a report file without its row is harmless, a row without its file is
    // a result that cannot be shown.
    const std::string reportFile = database.Run([&] {
        db::Transaction transaction(database);
        soci::session& sql = database.Session();
        soci::row row;
        sql << "SELECT REPFILE FROM Reports WHERE REP_ID=:parRepId", soci::use(reportId, "parRepId"), soci::into(row);
        if (!sql.got_data())
            return std::string();
        std::string file = Trim(db::TextAt(row, 0));
        sql << "DELETE FROM Reports WHERE REP_ID=:parRepId", soci::use(reportId, "parRepId");
        transaction.Commit();
        return file;
    });
    // The name comes from the database: only a plain file of the report folder is removed.
    if (!IsSafeBareFileName(reportFile))
        return;
    const fs::path file = paths_.ReportFolder / reportFile;
    std::error_code error;
    if (fs::symlink_status(file, error).type() != fs::file_type::regular)
        return;
    if (!fs::remove(file, error) && error)
        throw Error("Результат удален, но его файл протокола \"" + file.string() + "\" удалить не удалось: " +
                    FileCauseText(error) + ".");
}

}  // namespace zelmora::console
