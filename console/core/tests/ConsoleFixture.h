#pragma once

#include "console/core/DataModule2.h"
#include "server/tests/ServerFixture.h"

#include <string>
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
