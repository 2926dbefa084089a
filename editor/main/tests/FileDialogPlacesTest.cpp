/*
 * Checks what the file dialogs start with: the file name offered for saving and the folder they
 * open in. Both depend on whether the test already has a file; without one, the name is built from
 * the test's own name and the folder is empty.
 */
#include "editor/main/FileDialogPlaces.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmora::editor {
namespace {

TEST(FileDialogPlaces, SaveOffersTheTestsFileOrANameMadeOfItsName)
{
    struct Case {
        const char* why;
        std::string file;
        bool hasFile;
        std::string name, offered;
    };
    // Forbidden characters and line breaks become underscores, while spaces and dots at the ends
    // are dropped. If nothing remains, the untitled name steps in, so " . " gives the same offer
    // as an empty name.
    const Case cases[] = {
        {"a test with its file", "/home/учитель/тесты/алгебра.xtf", true, "Алгебра", "/home/учитель/тесты/алгебра.xtf"},
        {"a new test with a name", "Безымянный", false, "Проверочная работа", "Проверочная работа.xtf"},
        {"characters no file name holds", "Безымянный", false, "Алгебра: 7/8 класс?", "Алгебра_ 7_8 класс_.xtf"},
        {"spaces and dots at the ends", "Безымянный", false, " ..Тест. ", "Тест.xtf"},
        {"a line break", "Безымянный", false, "Тест\nвторой", "Тест_второй.xtf"},
        {"no name", "Безымянный", false, "", "Безымянный.xtf"},
        {"nothing left of the name", "Безымянный", false, " . ", "Безымянный.xtf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OfferedTestFile(c.file, c.hasFile, c.name), c.offered) << c.why;
}

TEST(FileDialogPlaces, DialogsOpenInTheTestsFolder)
{
    EXPECT_EQ(DialogFolder("/home/учитель/тесты/алгебра.xtf", true), "/home/учитель/тесты");
    EXPECT_EQ(DialogFolder("Безымянный", false), "");
}

}  // namespace
}  // namespace zelmora::editor
