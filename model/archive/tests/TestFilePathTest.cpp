/*
 * Runs the check over a table of names in a temporary folder and compares the error text, where an
 * empty one means that the file was accepted.
 */
#include "model/archive/TestFilePath.h"

#include "platform/Errors.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmora {
namespace {

TEST(TestFilePath, OpeningChecksThatTheFileExistsAndIsATestFile)
{
    testing::TempFolder folder;
    for (const char* name : {"t.xtf", "T.XTF", "t.Xtf", "t.zip", "t", "t.xtf.zip"})
        folder.Write(name, "x");
    // The nested file makes "folder.xtf" a folder with a fitting extension, which must still be
    // refused.
    folder.Write("folder.xtf/inner", "x");
    // "missing.zip" fails on both counts; expecting "Файл не найден" for it fixes the order,
    // existence before extension.
    const struct {
        const char* name;
        const char* error;  // empty when the file may be opened
    } cases[] = {
        {"t.xtf", ""},
        {"T.XTF", ""},
        {"t.Xtf", ""},
        {"t.zip", "Неверный тип файла"},
        {"t", "Неверный тип файла"},
        {"t.xtf.zip", "Неверный тип файла"},
        {"missing.xtf", "Файл не найден"},
        {"missing.zip", "Файл не найден"},
        {"folder.xtf", "Файл не найден"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        try {
            CheckTestFileToOpen(folder.Path() / c.name);
        } catch (const Error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace zelmora
