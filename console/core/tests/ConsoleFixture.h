#pragma once

#include "console/core/DataModule2.h"
#include "server/tests/ServerFixture.h"

#include <string>
#include <tuple>
#include <vector>

namespace zelmora::console::testing {

// A program folder whose database the server made, with the console's layer connected to it.
class ConsoleFixture : public zelmora::testing::ServerFixture {
protected:
    ConsoleFixture() : module_(TDataPaths::InProgramFolder(folder_.Path()))
    {
        Data();
        module_.Connect();
    }

    // Every row of the tables the console changes, to see that a failed change left them as they were.
    std::vector<std::string> Snapshot()
    {
        std::vector<std::string> rows;
        for (const char* table : {"Users", "Groops", "Documents", "Tests", "Appoint", "SystemRegFields", "Reports"}) {
            for (std::string& row : zelmora::testing::Rows(Sql(), std::string("SELECT * FROM ") + table))
                rows.push_back(std::string(table) + ": " + row);
        }
        return rows;
    }

    // The keys of the tests and users, only those a purge must keep when `live`.
    std::vector<std::string> Keys(bool live = false)
    {
        std::vector<std::string> keys;
        for (const auto& [table, key, refer] : {std::tuple{"Tests", "TEST_ID", "TESTID"},
                                                std::tuple{"Users", "USER_ID", "USERID"}}) {
            std::string query = std::string("SELECT '") + table[0] + "' || " + key + " FROM " + table;
            if (live)
                query += std::string(" WHERE DELETED=0 OR EXISTS (SELECT 1 FROM Reports WHERE ") + refer + "=" + key + ")";
            for (std::string& row : zelmora::testing::Rows(Sql(), query + " ORDER BY " + key))
                keys.push_back(std::move(row));
        }
        return keys;
    }

    // Makes the database refuse a statement when `when` holds for the row at hand, as a full disk
    // or another program's lock would in the middle of a change.
    void FailOn(const std::string& event, const std::string& when)
    {
        Sql() << "CREATE TRIGGER refuse BEFORE " + event + " FOR EACH ROW WHEN " + when +
                     " BEGIN SELECT RAISE(ABORT, 'refused'); END";
    }

    TDataModule2 module_;
};

}  // namespace zelmora::console::testing
