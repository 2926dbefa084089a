#include "platform/ProgramFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zelmora
