/*
 * Checks that TTestParserObj loads and saves test files without losing anything, whatever encoding
 * or schema folder is in use. The fixture loads a rich Cyrillic document before each test; the
 * tests save it to the temporary program folder, read it back and compare either DumpTestDoc()
 * texts or raw bytes. Load and save calls both return the name of the encoding, which the tests
 * check as well.
 */
#include "model/TestDoc.h"
#include "model/TestFileEncoding.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include "platform/FileNames.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zelmora {
namespace {

using testing::DumpTestDoc;

class TestParserObj : public ::testing::Test {
protected:
    // The kinds are registered before the load, as the fixture file holds questions. This runs
    // anew for each test, so registering the kinds again must do no harm.
    void SetUp() override
    {
        RegisterQuestionKinds();
        parser_.LoadFromFile(testing::FixturePath("testfile/rich-content.xml"), rich_);
    }

    std::filesystem::path File(std::string_view name) const { return schemas_.ProgramFile(name); }

    // Declared first, so ZELMORA_HOME is already set when parser_ is constructed and is restored
    // after parser_ is gone.
    testing::ScopedTestSchemas schemas_;
    TTestParserObj parser_;
    TTestDoc rich_;
};

// Latin text with everything that needs escaping: every one of the four encodings holds it.
const char* const kLatinTest = R"(<test><name>Café &amp; "Crème" &lt;brûlée&gt;</name><author>Müller</author>
<questions><single id="q" random="y" format="free"><p>Größe © <answer rating="1" right="x&amp;y">ja</answer></p></single>
</questions><selector><section id="s"><name>Teil 1</name><allout idref="q"></allout></section></selector>
<messages><questmsg idref="q" idrating="bad">Très bien</questmsg></messages></test>)";

TEST_F(TestParserObj, EveryEncodingRoundTripsTheDocument)
{
    TTestDoc latin;
    parser_.LoadFromMemory(testing::TestFileText(kLatinTest), latin);

    struct Case {
        const char* encoding;
        const TTestDoc& doc;
        // A string_view with an explicit length can hold the zero bytes of UTF-16. The rich UTF-16
        // case gives 12 bytes: two for the byte order mark and two for each of the five characters
        // "<?xml".
        std::string_view start;
    };
    // The UTF-8 and UTF-16 files begin with a byte order mark, the single-byte ones directly with
    // the declaration. Cyrillic text does not fit ISO-8859-1, so that encoding is tried with the
    // Latin document.
    const Case cases[] = {
        {"UTF-8", rich_, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\">"},
        {"UTF-16", rich_, std::string_view("\xFF\xFE<\0?\0x\0m\0l\0", 12)},
        {"Windows-1251", rich_, "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>"},
        {"UTF-8", latin, "\xEF\xBB\xBF<?xml"},
        {"UTF-16", latin, "\xFF\xFE<\0"},
        {"ISO-8859-1", latin, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"},
    };
    for (const Case& c : cases) {
        // The cases hold references to the documents, so comparing addresses tells which one is in
        // use.
        SCOPED_TRACE(std::string(c.encoding) + (&c.doc == &rich_ ? " rich" : " latin"));
        EXPECT_EQ(parser_.SaveToFile(c.doc, File("content.xml"), c.encoding), c.encoding);
        const std::string bytes = ReadFileBytes(File("content.xml"));
        EXPECT_EQ(bytes.substr(0, c.start.size()), c.start);

        TTestDoc back;
        EXPECT_EQ(parser_.LoadFromFile(File("content.xml"), back), c.encoding);
        EXPECT_EQ(DumpTestDoc(back), DumpTestDoc(c.doc));
    }
}

TEST_F(TestParserObj, AnUnknownEncodingNameWritesAndDeclaresUtf8)
{
    // The name is matched to a supported encoding and returned in its own spelling, so "utf-8"
    // comes back as "UTF-8"; KOI8-R falls back to the same.
    for (const char* name : {"utf-8", "KOI8-R", ""}) {
        EXPECT_EQ(parser_.SaveToFile(rich_, File("content.xml"), name), "UTF-8");
        const std::string bytes = ReadFileBytes(File("content.xml"));
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << name;
    }
}

TEST_F(TestParserObj, ACharacterTheEncodingCannotHoldLeavesTheFileAsItWas)
{
    // A good file has to exist first: a save that opened or emptied its target before converting
    // the text would change these bytes.
    parser_.SaveToFile(rich_, File("content.xml"), "UTF-16");
    const std::string before = ReadFileBytes(File("content.xml"));
    try {
        parser_.SaveToFile(rich_, File("content.xml"), "ISO-8859-1");
        // Reached when the save did not throw. The failure is recorded without leaving the test,
        // so the byte comparison below still runs.
        ADD_FAILURE() << "saved Cyrillic text in ISO-8859-1";
    } catch (const EBadEncoding& e) {
        EXPECT_STREQ(e.what(), "UU=Cannot convert UCS-4 character to ISO-8859-1");
    }
    EXPECT_EQ(ReadFileBytes(File("content.xml")), before);
}

TEST_F(TestParserObj, SavedFileReadsBackUnchangedAgain)
{
    // A second save of what was read back writes the same bytes: nothing drifts with every save.
    parser_.SaveToFile(rich_, File("first.xml"), "UTF-8");
    TTestDoc back;
    parser_.LoadFromFile(File("first.xml"), back);
    parser_.SaveToFile(back, File("second.xml"), "UTF-8");
    EXPECT_EQ(ReadFileBytes(File("second.xml")), ReadFileBytes(File("first.xml")));
}

TEST_F(TestParserObj, LoadsFromAStreamAndReportsTheDeclaredEncoding)
{
    // The four bytes are "Тест" in Windows-1251. The declaration spells the encoding in lower
    // case, while the reported name has the capital that SaveToFile() also uses.
    const std::string cyrillic = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                                 "<!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\"><test><name>\xD2\xE5\xF1\xF2</name></test>";
    std::istringstream stream(cyrillic);
    TTestDoc doc;
    EXPECT_EQ(parser_.LoadFromStream(stream, doc), "Windows-1251");
    EXPECT_EQ(doc.Name, "Тест");

    // A document in an encoding outside the supported set still loads, but its encoding is
    // reported as "Unknown" rather than by the declared name.
    TTestDoc other;
    EXPECT_EQ(parser_.LoadFromMemory("<?xml version=\"1.0\" encoding=\"KOI8-R\"?>"
                                     "<!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\"><test></test>",
                                     other),
              "Unknown");
}

TEST_F(TestParserObj, AProgramFolderWithoutItsSchemaFolderReadsTestsAlike)
{
    // Replaces the fixture's folder for the rest of this test, so no schema file can be found.
    testing::ScopedTestSchemas empty(false);
    const std::string current = ReadFileBytes(testing::FixturePath("testfile/rich-content.xml"));
    // Makes the same document declare the first format; 12 is the length of "XTF_v1p1.dtd".
    const std::string first =
        current.substr(0, current.find("XTF_v1p1.dtd")) + "XTF_v1p0.dtd" + current.substr(current.find("XTF_v1p1.dtd") + 12);
    for (const std::string& text : {current, first}) {
        SCOPED_TRACE(text.substr(0, 120));
        TTestDoc withFolder;
        {
            // Holds the schema files only within this block. Its end brings back the empty folder,
            // and the second load uses a new parser there.
            testing::ScopedTestSchemas full;
            TTestParserObj().LoadFromMemory(text, withFolder);
        }
        TTestDoc builtIn;
        TTestParserObj().LoadFromMemory(text, builtIn);
        EXPECT_EQ(DumpTestDoc(builtIn), DumpTestDoc(withFolder));
    }
}

}  // namespace
}  // namespace zelmora
