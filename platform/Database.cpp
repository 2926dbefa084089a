/*
 * Opens or creates a SQLite file under a restricted mode, holds one SOCI session to it and groups
 * statements into nested transactions. Open and Create settle the file and its mode first and only
 * then let Connect build the session. Back-end exceptions raised inside Run leave it as
 * DatabaseError, with the cause taken from the SQLite result code. Transaction objects share a
 * counter kept in Database: the first sends the dialect's BEGIN, later ones set savepoints, so
 * they have to end in the reverse order of their making.
 */
#include "platform/Database.h"

#include "platform/PrivateAccess.h"

#include <soci/sqlite3/soci-sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmora::db {

namespace fs = std::filesystem;

namespace {

// The journal files beside a database, which hold its rows too.
constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

}  // namespace

Database::Database(fs::path file, std::unique_ptr<SqlDialect> dialect)
    : file_(std::move(file)), dialect_(std::move(dialect))
{
}

// A Transaction keeps a reference to its Database, so a move must wait until none is open.
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

Database Database::Open(const fs::path& file)
{
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        throw DatabaseError("cannot open database '" + file.string() + "': no such file");
    // Set again at every opening, for a file made or copied with a wider mode.
    try {
        RestrictAccess(file);
        for (const char* suffix : kJournalSuffixes)
            RestrictAccess(file.string() + suffix);
    } catch (const Error& error) {
        throw DatabaseError("cannot open database '" + file.string() + "': " + error.what());
    }
    Database database(file, std::make_unique<SqliteDialect>());
    database.Connect();
    return database;
}

Database Database::Create(const fs::path& file)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as existing. A failed query
    // gives a type other than not_found and is refused too.
    if (fs::symlink_status(file, error).type() != fs::file_type::not_found)
        throw DatabaseError("cannot create database '" + file.string() + "': the file already exists");
    // Made here with its private mode before SQLite opens it, so that it is never readable by
    // others, not even empty; SQLite gives its journal files the same mode.
    const auto mode = static_cast<mode_t>(PrivateFileMode(file.parent_path()));
    // O_EXCL makes the test and the creation one step: a file that appeared since the check above
    // fails with EEXIST and is left alone.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int cause = errno;
        throw DatabaseError("cannot create database '" + file.string() + "': " + std::strerror(cause),
                            CauseOf(std::error_code(cause, std::generic_category())), file.string());
    }
    // The umask does not touch fchmod, as it does the mode given to open.
    const bool restricted = ::fchmod(fd, mode) == 0;
    // Taken before close, which may change errno; it has a meaning only when fchmod failed.
    const int cause = errno;
    ::close(fd);
    if (!restricted) {
        RemoveFiles(file);
        throw DatabaseError("cannot create database '" + file.string() + "': " + std::strerror(cause),
                            CauseOf(std::error_code(cause, std::generic_category())), file.string());
    }
    Database database(file, std::make_unique<SqliteDialect>());
    try {
        database.Connect();
    } catch (const DatabaseError&) {
        // The file was made by this call, so removing it loses no data and lets a second Create
        // start afresh.
        RemoveFiles(file);
        throw;
    }
    return database;
}

void Database::Connect()
{
    try {
        session_ = std::make_unique<soci::session>(*soci::factory_sqlite3(), dialect_->ConnectString(file_.string()));
        dialect_->PrepareConnection(*session_);
    } catch (const soci::soci_error& error) {
        // PrepareConnection can fail after the session is made; dropping it keeps Session() from
        // handing out a half-prepared connection.
        session_.reset();
        throw DatabaseError("cannot open database '" + file_.string() + "': " + error.get_error_message(),
                            CauseOfBackEndError(error), file_.string());
    }
}

void Database::RemoveFiles(const fs::path& file) noexcept
{
    std::error_code ignored;
    // The error overload lets the loop go on to the journal files when one removal fails.
    fs::remove(file, ignored);
    for (const char* suffix : kJournalSuffixes)
        fs::remove(fs::path(file.string() + suffix), ignored);
}

TFailureCause Database::CauseOfBackEndError(const soci::soci_error& error)
{
    if (const auto* sqlite = dynamic_cast<const soci::sqlite3_soci_error*>(&error))
        return CauseOfSqlite(sqlite->result());
    return TFailureCause::Other;
}

soci::session& Database::Session()
{
    // Run catches only SOCI's exceptions, so this error passes through it unchanged.
    if (!session_)
        throw DatabaseError("cannot use database '" + file_.string() + "': the connection is closed");
    return *session_;
}

void Database::SetBusyTimeout(std::chrono::milliseconds timeout)
{
    Run([&] { dialect_->SetBusyTimeout(Session(), timeout); });
}

void Database::Close()
{
    // A second call finds no session and does nothing.
    if (session_)
        session_->close();
    session_.reset();
}

namespace {

// The outermost transaction has no savepoint, so names start with "zelmora_part1" at depth 1.
std::string SavepointName(int depth)
{
    return "zelmora_part" + std::to_string(depth);
}

}  // namespace

// Takes the counter before it is raised: 0 for the outermost, 1 for the first one inside it.
Transaction::Transaction(Database& database) : database_(database), depth_(database.transactions_)
{
    database_.Run([&] {
        if (depth_ == 0)
            database_.Session() << database_.Dialect().BeginTransactionStatement();
        else
            database_.Session() << "SAVEPOINT " + SavepointName(depth_);
    });
    // Raised only after the statement succeeded, because no destructor runs to lower it when the
    // constructor throws.
    ++database_.transactions_;
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    --database_.transactions_;
    try {
        if (depth_ == 0) {
            database_.Session() << "ROLLBACK";
        } else {
            // ROLLBACK TO undoes the changes but keeps the savepoint itself; RELEASE then takes it
            // off the stack.
            database_.Session() << "ROLLBACK TO " + SavepointName(depth_);
            database_.Session() << "RELEASE " + SavepointName(depth_);
        }
    } catch (...) {
        // A failed rollback leaves nothing to undo: the back-end has ended the transaction itself.
    }
}

void Transaction::Commit()
{
    database_.Run([&] {
        if (depth_ == 0)
            database_.Session() << "COMMIT";
        else
            database_.Session() << "RELEASE " + SavepointName(depth_);
    });
    // Not reached when the statement fails, so the destructor still rolls back. A released
    // savepoint is final only once the outermost transaction commits.
    open_ = false;
    --database_.transactions_;
}

}  // namespace zelmora::db
