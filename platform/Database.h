#pragma once

#include "platform/Errors.h"
#include "platform/FileCause.h"
#include "platform/SqlDialect.h"

#include <soci/soci.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace zelmora::db {

// A failure of the database or of a statement; the message is the back-end's own, the cause the
// one it reported (a full disk, a read-only file, a lock), when it said.
class DatabaseError : public ECausedError {
public:
    explicit DatabaseError(const std::string& message, TFailureCause cause = TFailureCause::Other,
                           std::string file = {})
        : ECausedError(cause, message, std::move(file))
    {
    }
};

// One connection to the programs' database file, prepared by its dialect. Statements bind their
// values by name (":parName") through Session(); values from outside are never joined into SQL.
class Database {
public:
    // Connects to a database file that exists; a missing file is an error, never a new database.
    // The file and its journal files are given the private mode of their folder (PrivateAccess.h).
    static Database Open(const std::filesystem::path& file);
    // Makes a new, empty database file of the private mode of its folder; an existing file is an error.
    static Database Create(const std::filesystem::path& file);
    // Removes a database file together with the journal files beside it; never throws.
    static void RemoveFiles(const std::filesystem::path& file) noexcept;

    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    soci::session& Session();
    const SqlDialect& Dialect() const { return *dialect_; }
    const std::filesystem::path& File() const { return file_; }
    // Ends the connection; the object is unusable afterwards.
    void Close();
    // How long a statement waits for another connection's lock before it fails with "database is
    // locked"; a connection starts with the dialect's default.
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    // Runs `work` and turns the back-end's failures into DatabaseError, so that callers meet
    // one kind of failure that carries a readable message.
    template <typename Work>
    decltype(auto) Run(Work&& work)
    {
        try {
            return work();
        } catch (const soci::soci_error& error) {
            throw DatabaseError(error.get_error_message(), CauseOfBackEndError(error), file_.string());
        }
    }

private:
    static TFailureCause CauseOfBackEndError(const soci::soci_error& error);
    Database(std::filesystem::path file, std::unique_ptr<SqlDialect> dialect);
    void Connect();

    friend class Transaction;

    std::filesystem::path file_;
    std::unique_ptr<SqlDialect> dialect_;
    std::unique_ptr<soci::session> session_;
    int transactions_ = 0;  // open Transaction objects, the outermost first
};

// Makes a group of statements one change: it is rolled back unless Commit() is called. One made
// while another is open on the same connection is a part of it (a savepoint), so that a write that
// is its own change can also be one step of a larger one.
class Transaction {
public:
    explicit Transaction(Database& database);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void Commit();

private:
    Database& database_;
    int depth_ = 0;  // 0 for the outermost
    bool open_ = true;
};

}  // namespace zelmora::db
