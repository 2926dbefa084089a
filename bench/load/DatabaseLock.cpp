/*
 * Opens a second connection to the database and keeps a write transaction on it for a set time.
 * The thread starts in the constructor, so taken, released and failure may be read only after
 * Join.
 */
#include "DatabaseLock.h"

#include "platform/Database.h"

namespace zelmora::load {

DatabaseLock::DatabaseLock(std::filesystem::path file, std::chrono::seconds after, std::chrono::seconds hold)
    : file_(std::move(file)), thread_([this, after, hold] { Hold(after, hold); })
{
}

DatabaseLock::~DatabaseLock() { Join(); }

void DatabaseLock::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void DatabaseLock::Hold(std::chrono::seconds after, std::chrono::seconds hold)
{
    std::this_thread::sleep_for(after);
    try {
        db::Database database = db::Database::Open(file_);
        database.Session() << "BEGIN IMMEDIATE";
        taken = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(hold);
        database.Session() << "ROLLBACK";
        released = std::chrono::steady_clock::now();
    } catch (const std::exception& error) {
        failure = error.what();
        // A failed ROLLBACK comes after taken was set; emptying it leaves no half interval.
        taken.reset();
    }
}

}  // namespace zelmora::load
