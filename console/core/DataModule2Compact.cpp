#include "console/core/DataModule2Compact.h"

#include "platform/DatabaseValues.h"

namespace zelmora::console {

namespace {

constexpr const char* kBusy =
    "База данных занята другой программой.\r\nПопробуйте повторить операцию позже";

bool IsBusy(const std::string& message)
{
    return message.find("locked") != std::string::npos || message.find("busy") != std::string::npos;
}

// Takes the write lock and gives it back at once: a lock held elsewhere is reported before
// anything changes rather than half way.
void EnsureWritable(db::Database& database)
{
    try {
        database.Run([&] {
            database.Session() << "BEGIN IMMEDIATE";
            database.Session() << "ROLLBACK";
        });
    } catch (const db::DatabaseError& error) {
        if (IsBusy(error.what()))
            throw Error(kBusy);
        throw;
    }
}

}  // namespace

void OptimizeDatabase(TDataModule2& module, TProcessSensor& sensor)
{
    db::Database& database = module.Connection();
    EnsureWritable(database);
    module.PurgeDeleted(sensor);
    if (!sensor.Cancelled)
        CompactDatabase(database);
}

void CompactDatabase(db::Database& database)
{
    const std::string file = database.File().string();
    EnsureWritable(database);
    database.Run([&] {
        const soci::rowset<soci::row> rows = database.Session().prepare << "PRAGMA integrity_check";
        std::string findings;
        for (const soci::row& row : rows) {
            const std::string finding = db::TextAt(row, 0);
            if (finding != "ok")
                findings += "\r\n" + finding;
        }
        if (!findings.empty())
            throw Error("База данных повреждена:" + findings);
    });
    try {
        database.Run([&] { database.Session() << "VACUUM"; });
    } catch (const db::DatabaseError& error) {
        if (IsBusy(error.what()))
            throw Error(kBusy);
        throw Error("Не удается сжать базу данных \"" + file + "\".\r\n" + error.what());
    }
    // The compacted pages reach the file only through the checkpoint; a reader elsewhere keeps
    // the log alive and is reported like a writer.
    database.Run([&] {
        long long busy = 0;
        long long logPages = 0;
        long long checkpointed = 0;
        database.Session() << "PRAGMA wal_checkpoint(TRUNCATE)", soci::into(busy), soci::into(logPages),
            soci::into(checkpointed);
        if (busy != 0)
            throw Error(kBusy);
    });
}

}  // namespace zelmora::console
