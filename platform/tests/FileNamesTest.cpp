/*
 * Checks the helpers that judge, find, read and replace files by name, and the Russian wording of
 * file errors. The tests that touch the disk work in a temporary folder of their own, so they
 * depend neither on each other nor on their order.
 */
#include "platform/Errors.h"
#include "platform/FileCause.h"
#include "platform/FileNames.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

TEST(FileNames, SafeBareNames)
{
    struct Case {
        const char* name;
        bool safe;
    };
    // "..a" passes because only the exact names "." and ".." are special. The backslash is refused
    // although Linux allows it in a name.
    const Case cases[] = {
        {"content.xml", true}, {"Картинка 1.png", true}, {"..a", true}, {"", false},
        {".", false},          {"..", false},            {"a/b", false}, {"a\\b", false},
        {"/etc", false},       {"a\nb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSafeBareFileName(c.name), c.safe);
    }
    // Both kinds of slash count as separators, and a path that ends in one has no bare name.
    EXPECT_EQ(BareFileName("C:\\tests\\pic.gif"), "pic.gif");
    EXPECT_EQ(BareFileName("../../x/y.png"), "y.png");
    EXPECT_EQ(BareFileName("dir/"), "");
}

TEST(FileNames, FindsWithoutRegardToCaseButStaysInItsFolder)
{
    testing::TempFolder folder;
    folder.Write("Content.XML", "x");
    folder.Write("Данные.txt", "y");
    folder.Write("sub/inner.txt", "z");
    // The link lies in the folder but leads out of it, so a lookup that followed it would leave
    // the folder.
    fs::create_symlink("/etc/passwd", folder.Path() / "link.txt");

    // The result carries the name as it is stored on disk, not as it was asked for.
    EXPECT_EQ(FindInFolderNoCase(folder.Path(), "content.xml"), folder.Path() / "Content.XML");
    EXPECT_EQ(FindInFolderNoCase(folder.Path(), "ДАННЫЕ.TXT"), folder.Path() / "Данные.txt");
    EXPECT_EQ(FindInFolderNoCase(folder.Path(), "missing.txt"), std::nullopt);
    // The file exists, but a name with a separator is not looked up below the folder.
    EXPECT_EQ(FindInFolderNoCase(folder.Path(), "sub/inner.txt"), std::nullopt);
    EXPECT_EQ(FindInFolderNoCase(folder.Path(), "../etc"), std::nullopt);
    EXPECT_EQ(FindInFolderNoCase(folder.Path(), "LINK.txt"), std::nullopt);
    // A missing folder gives nullopt like a missing file, not an exception.
    EXPECT_EQ(FindInFolderNoCase(folder.Path() / "nowhere", "a"), std::nullopt);
}

TEST(FileNames, AtomicReplaceLeavesOnlyTheNewFile)
{
    testing::TempFolder folder;
    const fs::path target = folder.Path() / "relaybrook.ini";
    ReplaceFileAtomically(target, "first");
    ReplaceFileAtomically(target, "second, longer");
    EXPECT_EQ(ReadFileBytes(target), "second, longer");
    // Exactly one entry proves that no temporary file stays behind after either write.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

    // The missing folder is not created on the way; the write fails.
    EXPECT_THROW(ReplaceFileAtomically(folder.Path() / "no" / "such.ini", "x"), Error);
    EXPECT_THROW(ReadFileBytes(folder.Path() / "absent"), Error);
}

// Why a file operation failed, in the words the desktop programs show; what has no words of its own
// keeps the system's.
TEST(FileNames, TheCauseOfAFailureIsToldInRussian)
{
    // EACCES and EPERM share one wording. ENAMETOOLONG stands for codes without their own, where
    // the system's message appears in brackets; that English text comes from the C library.
    const struct {
        int code;
        const char* words;
    } cases[] = {
        {EACCES, "недостаточно прав"},
        {EPERM, "недостаточно прав"},
        {ENOENT, "файл не найден"},
        {ENOSPC, "нет места на диске"},
        {EROFS, "диск доступен только для чтения"},
        {ENOTEMPTY, "на этом месте папка, в которой есть файлы"},
        {ENAMETOOLONG, "ошибка системы (File name too long)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileCauseText(std::error_code(c.code, std::generic_category())), c.words) << c.code;
}

}  // namespace
}  // namespace zelmora
