/*
 * Exercises the picture store in temporary folders, with pictures arriving as data URLs or as
 * files on disk. The saving tests use the returned name to find the file and compare its bytes.
 * Refusals are recognised by the thrown Error, and for data URLs also by the folder staying empty.
 */
#include "editor/surface/PictureStore.h"

#include "platform/Errors.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace zelmora::editor {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the "\r\n" in the PNG signature from being translated on platforms that do so.
// A file that cannot be opened reads as empty.
std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PictureStore, DataUrlsOfPictureTypesBecomeFilesUnderFreshNames)
{
    const testing::TempFolder folder;
    const TPictureStore store(folder.Path());
    struct Case {
        const char* url;
        const char* extension;
        const char* bytes;
    };
    // "iVBORw0KGgo=" is the PNG signature; "R0lGODlh" is "GIF89a".
    for (const Case& c : {Case{"data:image/png;base64,iVBORw0KGgo=", ".png", "\x89PNG\r\n\x1a\n"},
                          Case{"DATA:Image/GIF;Base64,R0lGODlh", ".gif", "GIF89a"},
                          Case{"data:image/jpeg;base64,/9j/4A==", ".jpg", "\xff\xd8\xff\xe0"}}) {
        SCOPED_TRACE(c.url);
        const std::string name = store.SaveDataUrl(c.url);
        EXPECT_EQ(fs::path(name).extension(), c.extension);
        EXPECT_EQ(name.find('/'), std::string::npos);
        // The expected bytes are a C string and end at the first zero byte, so a new case needs
        // bytes without zeros.
        EXPECT_EQ(ReadWhole(folder.Path() / name), c.bytes);
    }
    EXPECT_NE(store.SaveDataUrl("data:image/png;base64,iVBORw0KGgo="),
              store.SaveDataUrl("data:image/png;base64,iVBORw0KGgo="));
}

TEST(PictureStore, RefusesWhatIsNotAPictureAndWritesNothing)
{
    const testing::TempFolder folder;
    const TPictureStore store(folder.Path());
    for (const char* url : {"data:text/html;base64,PGI+", "data:image/svg+xml;base64,PHN2Zz4=",
                            "data:image/png,rawbytes", "data:image/png;base64,***", "data:image/png;base64,",
                            "http://example.org/a.png", "data:image/png;base64"}) {
        SCOPED_TRACE(url);
        EXPECT_THROW(store.SaveDataUrl(url), Error);
    }
    // One check after the loop covers all the URLs, because they share the folder.
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST(PictureStore, CopiesAFileInKeepingItsExtension)
{
    const testing::TempFolder source;
    const testing::TempFolder work;
    const fs::path file = source.Write("рисунок.PNG", "picture bytes");
    const std::string name = TPictureStore(work.Path()).CopyIn(file);
    EXPECT_EQ(fs::path(name).extension(), ".PNG");
    EXPECT_EQ(ReadWhole(work.Path() / name), "picture bytes");
    // The message is compared too, so the exception is caught by hand. FAIL() returns from the
    // test instead of throwing, so the handler cannot mistake it for the expected error.
    try {
        TPictureStore(work.Path()).CopyIn(source.Path() / "нет.png");
        FAIL() << "a missing file was copied";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "cannot copy the picture '" + (source.Path() / "нет.png").string() + "'");
    }
}

}  // namespace
}  // namespace zelmora::editor
