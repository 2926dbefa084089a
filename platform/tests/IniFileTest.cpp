/*
 * Writes small ini files into a temporary folder and checks what IniFile reads from them, when it
 * falls back on a default and what it puts on disk. The reading tests share kSample. The
 * round-trip test sets values, saves them and loads the file into a second object, so the values
 * compared have passed through the file and not just through memory.
 */
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

// The text starts with a UTF-8 byte order mark, so a reader that kept it would miss the first
// section. The blank after 8080 must be dropped, while the blanks inside the quotes must stay.
constexpr const char* kSample =
    "\xEF\xBB\xBF"
    "[TCP_SETTINGS]\n"
    "Port = 8080 \n"
    "[Настройки]\n"
    "Стиль=default\\default-style.xsl\n"
    "Quoted=\"  with blanks  \"\n"
    "[Flags]\n"
    "Zero=0\nOne=1\nTwo=2\nMinus=-1\nWord=yes\nEmpty=\nHex=0x10\nBig=99999999999\n";

TEST(IniFile, NamesIgnoreCaseInEveryScript)
{
    testing::TempFolder folder;
    const IniFile ini(folder.Write("a.ini", kSample));
    EXPECT_EQ(ini.ReadInteger("tcp_settings", "PORT", 80), 8080);
    EXPECT_EQ(ini.ReadString("НАСТРОЙКИ", "стиль", ""), "default\\default-style.xsl");
    EXPECT_EQ(ini.ReadString("настройки", "quoted", ""), "  with blanks  ");
    EXPECT_TRUE(ini.SectionExists("flags"));
    EXPECT_TRUE(ini.ValueExists("FLAGS", "zero"));
    EXPECT_FALSE(ini.ValueExists("Flags", "Absent"));
}

TEST(IniFile, BadOrMissingValuesReadAsTheirDefault)
{
    testing::TempFolder folder;
    const IniFile ini(folder.Write("a.ini", kSample));
    struct Case {
        const char* key;
        int integer;  // read with the default 7
        bool flag;    // read with the default true
    };
    // Big is above 2147483647, the largest 32-bit value, so it reads as the default 7 just as a
    // word does. Two and Minus are numbers other than zero and give true.
    const Case cases[] = {
        {"Zero", 0, false}, {"One", 1, true},  {"Two", 2, true},  {"Minus", -1, true}, {"Word", 7, true},
        {"Empty", 7, true}, {"Hex", 7, true},  {"Big", 7, true},  {"Absent", 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadInteger("Flags", c.key, 7), c.integer);
        EXPECT_EQ(ini.ReadBool("Flags", c.key, true), c.flag);
    }
    // In the loop Word gave true only because that was the default; a false default shows that
    // "yes" is not read as a flag.
    EXPECT_FALSE(ini.ReadBool("Flags", "Word", false));
    EXPECT_EQ(ini.ReadString("Nowhere", "Key", "fallback"), "fallback");
}

TEST(IniFile, MissingOrUnreadableFileReadsAsEmpty)
{
    testing::TempFolder folder;
    const IniFile missing(folder.Path() / "absent.ini");
    EXPECT_EQ(missing.ReadInteger("TCP_SETTINGS", "Port", 80), 80);
    EXPECT_TRUE(missing.Sections().empty());

    // A folder under the file's name exists but cannot be read as a file, and this must not throw
    // either.
    fs::create_directory(folder.Path() / "folder.ini");
    const IniFile notAFile(folder.Path() / "folder.ini");
    EXPECT_EQ(notAFile.ReadString("A", "B", "d"), "d");
    EXPECT_FALSE(fs::exists(folder.Path() / "absent.ini"));
}

TEST(IniFile, WritesReachTheFileOnlyOnSaveAndRoundTrip)
{
    testing::TempFolder folder;
    const fs::path file = folder.Path() / "quillary.ini";
    {
        IniFile ini(file);
        ini.WriteString("Окно", "Заголовок", "Редактор тестов");
        ini.WriteInteger("Окно", "Left", -20);
        ini.WriteBool("Окно", "Maximized", true);
        ini.WriteBool("Окно", "Toolbar", false);
        ini.WriteString("Second", "Key", "value");
        // Five values are set by now, yet nothing may be on disk before Save.
        EXPECT_FALSE(fs::exists(file));
        ini.Save();
    }
    const std::string content = ReadFileBytes(file);
    EXPECT_NE(content.find("Maximized=1"), std::string::npos) << content;
    EXPECT_NE(content.find("Toolbar=0"), std::string::npos) << content;

    IniFile ini(file);
    EXPECT_EQ(ini.ReadString("окно", "заголовок", ""), "Редактор тестов");
    EXPECT_EQ(ini.ReadInteger("Окно", "Left", 0), -20);
    EXPECT_TRUE(ini.ReadBool("Окно", "Maximized", false));
    EXPECT_FALSE(ini.ReadBool("Окно", "Toolbar", true));
    // Sections and keys come back in the order and spelling of their first writing, whatever case
    // the lookup uses.
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Окно", "Second"}));
    EXPECT_EQ(ini.Keys("ОКНО"), (std::vector<std::string>{"Заголовок", "Left", "Maximized", "Toolbar"}));

    // A key written again under another case replaces the value instead of adding a key.
    ini.WriteString("ОКНО", "LEFT", "5");
    ini.DeleteKey("окно", "toolbar");
    ini.EraseSection("second");
    ini.Save();
    const IniFile reread(file);
    EXPECT_EQ(reread.ReadInteger("Окно", "Left", 0), 5);
    // Four keys less the deleted one; a LEFT added beside Left would have made it four again.
    EXPECT_EQ(reread.Keys("Окно").size(), 3u);
    EXPECT_EQ(reread.Sections(), (std::vector<std::string>{"Окно"}));
    // A single entry means that Save left no other file beside the ini file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(IniFile, SaveIntoAMissingFolderFailsNamingTheFile)
{
    testing::TempFolder folder;
    IniFile ini(folder.Path() / "no" / "such.ini");
    ini.WriteInteger("A", "B", 1);
    try {
        ini.Save();
        FAIL() << "saved into a missing folder";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("such.ini"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace zelmora
