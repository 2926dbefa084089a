/*
 * Fills a folder with one-byte files, runs the clean-up against a fixed text and compares the
 * names left with those marked to stay.
 */
#include "model/archive/UnusedPictures.h"

#include "model/archive/tests/ZipFixture.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zelmora {
namespace {

TEST(UnusedPictures, PicturesOfEveryKindTheTextNoLongerNamesAreDropped)
{
    // Letter case counts in names but not in extensions: "Case.gif" here does not save the file
    // "case.gif", while "dropped.JPG" is still known as a picture.
    const std::string xml = "<test><img src=\"kept.gif\"/><img src=\"KEPT.JPG\"/><img src=\"Case.gif\"/>"
                            "<img src=\"рис.Gif\"/><img src=\"kept.png\"/><img src=\"kept.bmp\"/></test>";
    const struct {
        const char* name;
        bool stays;
    } files[] = {
        {"kept.gif", true},
        {"KEPT.JPG", true},
        {"рис.Gif", true},
        {"kept.png", true},
        {"kept.bmp", true},
        {"dropped.gif", false},
        {"dropped.JPG", false},
        {"case.gif", false},  // the name must occur exactly, letter case included
        {"unused.bmp", false},
        {"unused.jpeg", false},
        {"unused.png", false},
        {"UNUSED.PNG", false},
        {"unused.webp", false},
        {"content.xml", true},
        {"assembly.tmp", true},
        {"notes.txt", true},
    };
    testing::TempFolder folder;
    std::set<std::string> expected;
    for (const auto& f : files) {
        folder.Write(f.name, "x");
        if (f.stays)
            expected.insert(f.name);
    }

    DeleteUnusedPictures(folder.Path(), xml);

    std::set<std::string> left;
    for (const auto& [name, content] : testing::FilesIn(folder.Path()))
        left.insert(name);
    // One comparison covers both mistakes: a name missing from `left` was deleted wrongly, an
    // extra one was kept wrongly.
    EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace zelmora
