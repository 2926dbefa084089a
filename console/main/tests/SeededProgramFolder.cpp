/*
 * Creates the folders and a stored test, lets the server's manager set up the database, and
 * connects the console's data module for adding rows.
 */
#include "console/main/tests/SeededProgramFolder.h"

#include "server/DataManager.h"
#include "server/SettingsManager.h"

#include <fstream>

namespace zelmora::console {

namespace fs = std::filesystem;

std::unique_ptr<TDataModule2> SeedProgramFolder(const fs::path& folder)
{
    for (const char* sub : {"data/Reports", "data/ViewProfiles", "data/MarkProfiles", "cache/test"})
        fs::create_directories(folder / sub);
    std::ofstream(folder / "cache/test/content.xml") << "<test/>";
    // A temporary, destroyed at the end of the statement, so the server's part is over before the
    // module below connects.
    static_cast<void>(TDataManager(TSettingsManager(folder)));
    auto module = std::make_unique<TDataModule2>(TDataPaths::InProgramFolder(folder));
    module->Connect();
    return module;
}

int AddPerson(TDataModule2& module, const char* login, const char* last, const char* first, const char* group)
{
    TUserInfo info;
    info.SysLogin = login;
    info.LastName = last;
    info.FirstName = first;
    info.GroupName = group;
    return module.AddUser(info);
}

}  // namespace zelmora::console
