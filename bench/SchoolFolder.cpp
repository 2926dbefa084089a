/*
 * Makes a temporary program folder whose database holds as many tests, users and results as asked
 * for, and removes it with the object. The constructor points ZELMORA_HOME at the folder, then
 * lets the server's data manager start on it, and only then fills the tables through the console's
 * data module. All values come from row numbers, so equal sizes give equal rows.
 */
#include "bench/SchoolFolder.h"

#include "console/core/DataModule2.h"
#include "database/ReportRows.h"
#include "server/DataManager.h"
#include "server/SettingsManager.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace zelmora::bench {

namespace fs = std::filesystem;

TSchoolFolder::TSchoolFolder(TSchoolSize size)
{
    std::string pattern = (fs::temp_directory_path() / "zelmora-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, hence the writable string.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    folder_ = pattern;
    ::setenv("ZELMORA_HOME", folder_.c_str(), 1);
    fs::create_directories(folder_ / "data/Reports");
    // Built and dropped at once: only what its constructor does to the folder is wanted, before
    // Fill connects.
    static_cast<void>(TDataManager(TSettingsManager(folder_)));
    Fill(size);
}

TSchoolFolder::~TSchoolFolder()
{
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void TSchoolFolder::Fill(TSchoolSize size)
{
    console::TDataModule2 module(console::TDataPaths::InProgramFolder(folder_));
    module.Connect();
    db::Database& database = module.Connection();
    soci::session& sql = database.Session();
    db::Transaction transaction(database);
    for (int t = 0; t < size.Tests; ++t) {
        const std::string name = "Тест " + std::to_string(t);
        sql << "INSERT INTO Tests (TESTNAME,TESTFILE,RLEVEL,MARKPROF,VIEWPROF) VALUES (:n,'test',2,'','')",
            soci::use(name, "n");
    }
    for (int u = 0; u < size.Users; ++u) {
        // Logins and names in an order unlike the keys', so that a sort has work to do.
        const int scrambled = static_cast<int>((static_cast<long long>(u) * 7919) % size.Users);
        // Logins stay distinct unless the user count is a multiple of the prime 7919. Of 2,000
        // users, the second gets user1919.
        const std::string login = "user" + std::to_string(scrambled), last = "Фамилия" + std::to_string(u % 977);
        sql << "INSERT INTO Users (SYSLOGIN,SYSPASSWORD,GROOP,FIRSTNAME,LASTNAME) VALUES (:l,'',2,'Имя',:f)",
            soci::use(login, "l"), soci::use(last, "f");
    }
    // Results count user keys upwards from this one, so the keys must be consecutive.
    int firstUser = 0;
    sql << "SELECT MIN(USER_ID) FROM Users WHERE SYSLOGIN LIKE 'user%'", soci::into(firstUser);
    for (int r = 0; r < size.Results; ++r) {
        TResultInfo info;
        // Days stop at 28, so every month has them. Result 15 falls on 28 April at 09:15:45.
        info.BEGDATE = FromLocal({2007, 1 + r % 12, 1 + (r * 13) % 28, (r * 7) % 24, r % 60, (r * 11) % 60});
        // Needs at least one user and one test when there are results, as both counts are
        // divisors.
        info.USERID = firstUser + (r * 31) % size.Users;
        info.TESTID = 1 + r % size.Tests;
        info.MARK = std::to_string(2 + r % 4);
        InsertReportRow(database, info);
    }
    transaction.Commit();
}

}  // namespace zelmora::bench
