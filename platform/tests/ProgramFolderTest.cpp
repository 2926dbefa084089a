#include "platform/ProgramFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zelmora {
namespace {

TEST(ProgramFolder, HomeVariableWinsOverTheExecutablesFolder)
{
    const auto executableFolder = ProgramFolder();
    {
        testing::ScopedProgramFolder home;
        EXPECT_EQ(ProgramFolder(), home.Path());
        EXPECT_EQ(ProgramPath(folders::kReports), home.Path() / "data" / "Reports");
        EXPECT_EQ(ProgramPath(folders::kTestSchemas), home.Path().parent_path() / "Shared" / "XTFShemes");
    }
    EXPECT_EQ(ProgramFolder(), executableFolder);
}

// The build's programs serve a folder that ZELMORA_HOME names and that holds none of them; a
// folder's own program wins.
TEST(ProgramFolder, AProgramIsTheFoldersElseTheOneBesideTheExecutable)
{
    const auto executableFolder = ProgramFolder();
    testing::ScopedProgramFolder home;
    EXPECT_EQ(ProgramFile("relaybrook"), executableFolder / "relaybrook");
    std::ofstream(home.Path() / "relaybrook") << "";
    EXPECT_EQ(ProgramFile("relaybrook"), home.Path() / "relaybrook");
}

}  // namespace
}  // namespace zelmora
