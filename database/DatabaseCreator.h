#pragma once

#include "platform/Database.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace zelmora {

// Makes the server's database: the eight tables, their indexes and default rows, in one
// transaction, then the marker file beside it. When anything fails the file is removed again and
// the cause is reported, so the next start does not find a half-built database.
class TDatabaseCreator {
public:
    // Where the database lies in the program folder.
    static constexpr std::string_view kFileInProgramFolder = "data/tsdat.db";

    // Told each table's name once the table holds its default rows.
    using TableObserver = std::function<void(std::string_view table)>;

    explicit TDatabaseCreator(TableObserver afterTable = {});

    // Raises DatabaseError "cannot create database '<file>': <cause>".
    db::Database Create(const std::filesystem::path& file) const;

    // The file that tells every later start that the folder has had its database: while it is
    // there, a missing database is an error and never made afresh, empty. Its name does not begin
    // with the database's, so removing the database with its journal files ("rm tsdat.db*")
    // leaves it.
    static std::filesystem::path MarkerFile(const std::filesystem::path& databaseFile);
    // The marker that older versions wrote beside the database; still read, never written.
    static std::filesystem::path OldMarkerFile(const std::filesystem::path& databaseFile);
    // The marker that tells that the folder has had the database, when there is one.
    static std::optional<std::filesystem::path> FindMarker(const std::filesystem::path& databaseFile);
    // Writes the marker of a database; raises Error when it cannot.
    static void WriteMarker(const std::filesystem::path& databaseFile);

    // Brings a database made by an older version up to date: adds the indexes it lacks. Safe to
    // run on a current database; raises DatabaseError.
    static void Upgrade(db::Database& database);

private:
    void CreateTables(db::Database& database) const;
    void Done(std::string_view table) const;

    TableObserver afterTable_;
};

}  // namespace zelmora
