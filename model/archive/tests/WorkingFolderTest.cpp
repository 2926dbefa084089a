/*
 * Follows the folder through its life: creation in the system's temporary directory, emptying, and
 * removal with the object. Two objects live at once in the first test, which shows that removing
 * one leaves the other alone.
 */
#include "model/archive/WorkingFolder.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

TEST(WorkingFolder, MadePrivateUnderAFreshNameAndRemovedWithItsContent)
{
    // The same seed draws the same first name; the folder that holds it must be passed over.
    testing::SeedRandom(11);
    // The optional lets the test end the object's life at a chosen point with reset(); it is built
    // in place because it can be neither copied nor moved.
    std::optional<WorkingFolder> first(std::in_place);
    testing::SeedRandom(11);
    std::optional<WorkingFolder> second(std::in_place);
    // This has to be a copy, since the path is still needed after reset() has destroyed the object
    // that owns it.
    const fs::path path = first->Path();
    ASSERT_NE(path, second->Path());
    for (const fs::path& folder : {first->Path(), second->Path()}) {
        EXPECT_EQ(folder.parent_path(), fs::temp_directory_path());
        EXPECT_EQ(folder.extension(), ".tmp");
        EXPECT_EQ(folder.stem().string().size(), 8u);
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The permission bits must be exactly 0700, so that group and others have no access to the
        // files.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }

    std::ofstream(path / "content.xml") << "x";
    fs::create_directories(path / "sub/deep");
    std::ofstream(path / "sub/deep/a.gif") << "x";
    first.reset();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::is_directory(second->Path()));
}

TEST(WorkingFolder, ClearEmptiesTheFolderButKeepsItAndWhatLinksPointTo)
{
    testing::TempFolder outside;
    outside.Write("keep.gif", "x");
    WorkingFolder folder;
    std::ofstream(folder.Path() / "content.xml") << "x";
    fs::create_directories(folder.Path() / "sub");
    // Clear has to take away the link itself; following it would delete keep.gif in the other
    // folder.
    fs::create_directory_symlink(outside.Path(), folder.Path() / "link");

    folder.Clear();
    EXPECT_TRUE(fs::is_directory(folder.Path()));
    EXPECT_TRUE(fs::is_empty(folder.Path()));
    EXPECT_TRUE(fs::exists(outside.Path() / "keep.gif"));
}

}  // namespace
}  // namespace zelmora
