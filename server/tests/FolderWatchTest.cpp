/*
 * Checks that FolderWatch tells of a change in a watched folder once and then falls silent until
 * the next one. Add takes the folder's present state as known, and TakeChanges compares against
 * the last known state and renews it. The tests therefore depend on the order of their calls.
 */
#include "server/FolderWatch.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

TEST(FolderWatch, ReportsEachChangeOfAWatchedFolderOnce)
{
    testing::TempFolder folder;
    const fs::path sheet = folder.Write("style/a.xsl", "one");
    folder.Write("other/b.xsl", "one");
    FolderWatch watch;
    watch.Add(sheet.parent_path());
    // A second Add of the same folder must neither count as a change nor make one be told twice.
    watch.Add(sheet.parent_path());
    ASSERT_FALSE(watch.TakeChanges()) << "nothing changed yet";

    folder.Write("other/b.xsl", "two");
    EXPECT_FALSE(watch.TakeChanges()) << "a folder not watched";

    // The order matters: "renamed over" uses up the c.xsl that "new file" made, and "removed"
    // needs a.xsl still there.
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"content", [&] { folder.Write("style/a.xsl", "two"); }},
        {"time only", [&] { fs::last_write_time(sheet, fs::last_write_time(sheet) + std::chrono::seconds(5)); }},
        {"new file", [&] { folder.Write("style/c.xsl", "new"); }},
        {"renamed over", [&] { fs::rename(folder.Path() / "style/c.xsl", sheet); }},
        {"removed", [&] { fs::remove(sheet); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_TRUE(watch.TakeChanges());
        EXPECT_FALSE(watch.TakeChanges()) << "told once";
    }
}

TEST(FolderWatch, AFolderMadeAgainIsWatchedAgain)
{
    testing::TempFolder folder;
    const fs::path style = folder.Write("style/a.xsl", "one").parent_path();
    FolderWatch watch;
    watch.Add(style);
    fs::remove_all(style);
    EXPECT_TRUE(watch.TakeChanges());

    folder.Write("style/a.xsl", "two");
    watch.Add(style);
    // The result is left open on purpose; the call only settles the state, so that the check below
    // can answer for "three" alone.
    watch.TakeChanges();
    folder.Write("style/a.xsl", "three");
    EXPECT_TRUE(watch.TakeChanges());
}

}  // namespace
}  // namespace zelmora
