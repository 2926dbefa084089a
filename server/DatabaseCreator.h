#pragma once

#include "platform/Database.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace zelmora {

// Makes the server's database: the eight tables, their indexes and default rows, in one
// transaction. When anything fails the file is removed again and the cause is reported, so the
// next start does not find a half-built database.
class TDatabaseCreator {
public:
    // Told each table's name once the table holds its default rows.
    using TableObserver = std::function<void(std::string_view table)>;

    explicit TDatabaseCreator(TableObserver afterTable = {});

    // Raises DatabaseError "cannot create database '<file>': <cause>".
    db::Database Create(const std::filesystem::path& file) const;

private:
    void CreateTables(db::Database& database) const;
    void Done(std::string_view table) const;

    TableObserver afterTable_;
};

}  // namespace zelmora
