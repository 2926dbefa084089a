#pragma once

#include "console/core/tests/ConsoleFixture.h"
#include "console/storage/tests/StorageFixture.h"
#include "model/tests/TestFileSupport.h"

#include <filesystem>
#include <string>

namespace zelmora::console::testing {

// The console's layer on a fresh database, with the test schemas so that stored tests load, and
// helpers that put a test into the storage or a profile into its folder.
class TestDialogsFixture : public ConsoleFixture {
protected:
    TestDialogsFixture()
    {
        std::filesystem::create_directories(module_.Paths().StoreFolder);
        std::filesystem::create_directories(module_.Paths().MarkProfilesFolder);
        std::filesystem::create_directories(module_.Paths().ViewProfilesFolder);
    }

    // An .xtf of the test `title` outside the program folder, to be imported.
    std::filesystem::path Archive(const std::string& fileName, const std::string& title,
                                  const std::string& author = "Иванова А. П.")
    {
        const std::filesystem::path archive = schemas_.ProgramFile(fileName);
        WriteTestArchive(archive, title, author);
        return archive;
    }

    // Imports the archive into the storage; the folder's name.
    std::string Stored(const std::string& fileName, const std::string& title)
    {
        return *module_.TestStore().ImportTestFile(Archive(fileName, title), [](const std::string&) { return true; });
    }

    void AddProfiles()
    {
        module_.ProfileFolders().AddMarkProfile("Зачёт.xml", TMarkProfile());
        module_.ProfileFolders().AddMarkProfile("Пятибалльная.xml", TMarkProfile());
        module_.ProfileFolders().AddViewProfile("Обычный.xml", TViewProfile());
        module_.ProfileFolders().AddViewProfile("Список.xml", TViewProfile());
    }

    zelmora::testing::ScopedTestSchemas schemas_;
};

}  // namespace zelmora::console::testing
