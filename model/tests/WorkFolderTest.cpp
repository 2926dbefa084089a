/*
 * Checks on the real file system how the work folder is created, how entries are cleared by mask
 * and how temporary names avoid existing ones. CreateTempFolder changes the folder that WorkFolder
 * reports, so tests copy the path before creating another. Reseeding the random source forces a
 * name collision on purpose. Folders made this way are removed by the tests themselves.
 */
#include "model/WorkFolder.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include <set>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

// Lists direct entries only, by bare name; the set makes comparisons independent of the order in
// which the directory is read.
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(WorkFolder, CreatedPrivateUnderAFreshName)
{
    CreateTempFolder();
    const fs::path first = WorkFolder();
    CreateTempFolder();
    const fs::path second = WorkFolder();
    ASSERT_NE(first, second);
    for (const fs::path& folder : {first, second}) {
        EXPECT_EQ(folder.parent_path(), fs::temp_directory_path());
        EXPECT_EQ(folder.extension(), ".tmp");
        EXPECT_EQ(folder.stem().string().size(), 8u);
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask strips the file type bits, leaving the permissions: everything for the owner
        // and nothing for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    // A full name works as a mask too, and the match is removed as an entry of its parent, so the
    // folder itself goes.
    ClearFolder(first.parent_path(), first.filename().string());
    ClearFolder(second.parent_path(), second.filename().string());
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST(WorkFolder, NameTakenByAnotherIsNeverReused)
{
    // The same seed draws the same first name; the folder that holds it already must be skipped.
    testing::SeedRandom(5);
    CreateTempFolder();
    const fs::path taken = WorkFolder();
    testing::SeedRandom(5);
    CreateTempFolder();
    EXPECT_NE(WorkFolder(), taken);
    EXPECT_TRUE(fs::is_directory(taken));
    fs::remove_all(taken);
    fs::remove_all(WorkFolder());
}

TEST(WorkFolder, ClearFolderRemovesMatchingEntriesAndNeverFollowsLinks)
{
    testing::TempFolder outside;
    outside.Write("keep.gif", "x");
    testing::TempFolder folder;
    folder.Write("a.gif", "1");
    // Masks ignore letter case, so this file must go along with "a.gif".
    folder.Write("B.GIF", "2");
    folder.Write("c.jpg", "3");
    // A directory whose name matches is removed with its whole tree, even though the file inside
    // does not match the mask.
    folder.Write("sub.gif/deep/d.txt", "4");
    // Only the link may be deleted; following it would empty the other folder.
    fs::create_directory_symlink(outside.Path(), folder.Path() / "link.gif");

    ClearFolder(folder.Path(), "*.gif");
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"c.jpg"}));
    EXPECT_EQ(NamesIn(outside.Path()), (std::set<std::string>{"keep.gif"}));

    folder.Write("no-extension", "5");
    // "*.*" means every entry here, including a name without a dot.
    ClearFolder(folder.Path(), "*.*");
    EXPECT_TRUE(NamesIn(folder.Path()).empty());
    // Clearing a folder that does not exist must pass quietly, without an exception.
    ClearFolder(folder.Path() / "missing", "*.*");
}

TEST(WorkFolder, TempFileNameAvoidsExistingFiles)
{
    CreateTempFolder();
    testing::SeedRandom(9);
    const std::string first = MakeTempFileName(".gif");
    // Eight drawn characters plus the four of ".gif".
    EXPECT_EQ(first.size(), 12u);
    EXPECT_TRUE(first.ends_with(".gif"));
    // Puts a file under the drawn name, so that the same seed now leads to a name that is taken.
    std::ofstream(WorkFolder() / first) << "x";
    testing::SeedRandom(9);
    EXPECT_NE(MakeTempFileName(".gif"), first);
    fs::remove_all(WorkFolder());
}

}  // namespace
}  // namespace zelmora
