#include "console/core/DataModule2.h"

#include "database/DatabaseCreator.h"
#include "database/RegFields.h"
#include "platform/ProgramFolder.h"

namespace zelmora::console {

namespace {

constexpr const char* kCannotOpen =
    "Не удается открыть базу данных.\r\nВозможно, недостаточно прав для выполнения данной операции";

}  // namespace

TDataPaths TDataPaths::InProgramFolder(const std::filesystem::path& programFolder)
{
    return {programFolder / TDatabaseCreator::kFileInProgramFolder, programFolder / folders::kCache,
            programFolder / folders::kReports, programFolder / folders::kViewProfiles,
            programFolder / folders::kMarkProfiles};
}

TDataModule2::TDataModule2(TDataPaths paths) : paths_(std::move(paths)) {}

void TDataModule2::Connect()
{
    profiles_.reset();
    store_.reset();
    database_.reset();
    file_.reset();
    try {
        db::Database database = db::Database::Open(paths_.DatabaseFile);
        // A file that is locked or not a database is found out now rather than at the first list.
        database.Run([&] {
            int groups = 0;
            database.Session() << "SELECT count(*) FROM Groops", soci::into(groups);
            // The lists read whole tables and join every result to its user: pages read through a
            // mapping of the file cost no system call each, which halves a list of 100,000 results.
            database.Session() << "PRAGMA mmap_size=268435456";
        });
        file_.emplace(paths_.DatabaseFile);
        database_.emplace(std::move(database));
    } catch (const std::exception& error) {
        throw Error(OpenFailureText(paths_.DatabaseFile, error.what()));
    }
    store_.emplace(paths_.StoreFolder, *database_);
    profiles_.emplace(paths_.ViewProfilesFolder, paths_.MarkProfilesFolder, *database_);
}

db::Database& TDataModule2::Connection()
{
    if (!database_)
        throw Error(kCannotOpen);
    file_->Check();
    return *database_;
}

TTestStore& TDataModule2::TestStore()
{
    Connection();
    return *store_;
}

TProfileFolders& TDataModule2::ProfileFolders()
{
    Connection();
    return *profiles_;
}

void TDataModule2::CleanTestStore(TProcessSensor& sensor)
{
    sensor.SetMin(0);
    TestStore().CleanTestStore([&](int done, int count) {
        if (done == 0)
            sensor.SetMax(count);
        sensor.SetPosition(done);
        return !sensor.Cancelled;
    });
}

bool TDataModule2::NameIsFree(const std::string& table, const std::string& column, const std::string& name)
{
    db::Database& database = Connection();
    const db::SqlDialect& d = database.Dialect();
    // Deleted rows keep their names: their results still show them.
    const std::string sql = "SELECT 1 FROM " + CheckedSqlName(table) + " WHERE " +
                            d.NoCase("trim(" + CheckedSqlName(column) + ")") + "=" + d.NoCase(":parName") + " LIMIT 1";
    return database.Run([&] {
        soci::session& session = database.Session();
        int found = 0;
        session << sql, soci::use(name, "parName"), soci::into(found);
        return !session.got_data();
    });
}

}  // namespace zelmora::console
