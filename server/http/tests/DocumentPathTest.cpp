/*
 * Checks that SplitDocument cuts a path right after its last slash, so that the slash stays with
 * the folder.
 */
#include "server/http/DocumentPath.h"

#include <gtest/gtest.h>

namespace zelmora::http {
namespace {

TEST(DocumentPathTest, SplitsAtTheLastSlash)
{
    // A backslash does not cut, and a path without a slash is all name. In each case folder and
    // name joined give the path again.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/cache/T/a.png", "/cache/T/", "a.png"},
        {"/home", "/", "home"},
        {"/", "/", ""},
        {"", "", ""},
        {"index", "", "index"},
        {"/cache/T\\a.png", "/cache/", "T\\a.png"},
        {"/style/", "/style/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const DocumentParts parts = SplitDocument(c.path);
        EXPECT_EQ(parts.folder, c.folder);
        EXPECT_EQ(parts.name, c.name);
    }
}

}  // namespace
}  // namespace zelmora::http
