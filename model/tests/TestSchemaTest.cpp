/*
 * Checks how TTestSchema finds the schema for a document, what it accepts and how it words a
 * refusal. The system identifier of the document type chooses one of two file names; a file of
 * that name in the schema folder is used first, and the built-in schema serves when there is none.
 * The tests that need a special schema start from an empty folder and write the file before the
 * document is validated. Refusals arrive as EInvalidDocument with the complete message.
 */
#include "model/TestSchema.h"
#include "model/ValidityIssue.h"
#include "model/tests/TestFileSupport.h"

#include "platform/XmlDocument.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zelmora {
namespace {

using testing::TestFileText;

// Passes when Validate() throws EInvalidDocument with exactly this message. An exception of
// another type is not caught here and fails the calling test.
void ExpectRefused(TTestSchema& schema, const std::string& text, const std::string& message)
{
    SCOPED_TRACE(text);
    // Parsed outside the try block, so text that is not well-formed ends the test instead of
    // counting as a refusal.
    auto doc = xml::ParseMemory(text, "content.xml");
    try {
        schema.Validate(doc.get());
        ADD_FAILURE() << "accepted";
    } catch (const EInvalidDocument& e) {
        EXPECT_EQ(e.what(), message);
    }
}

TEST(TestSchema, SystemIdentifierChoosesTheSchema)
{
    struct Case {
        const char* systemId;
        std::string_view file;
    };
    // Just the last part of the identifier counts, after either kind of slash and in any letter
    // case. The name must match to its end: "XTF_v1p1.dtd.bak" is not the current schema and gets
    // the first one, as unknown names do.
    const Case cases[] = {
        {"XTF_v1p1.dtd", TTestSchema::kCurrent},
        {"C:\\Program Files\\Zelmora\\xtf_V1P1.DTD", TTestSchema::kCurrent},
        {"http://example.invalid/schemas/XTF_v1p1.dtd", TTestSchema::kCurrent},
        {"XTF_v1p0.dtd", TTestSchema::kFirst},
        {"XTF_v1p1.dtd.bak", TTestSchema::kFirst},
        {"", TTestSchema::kFirst},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TTestSchema::SchemaFileName(c.systemId), c.file) << c.systemId;

    testing::ScopedTestSchemas schemas;
    // Paths compare element by element, not by the file they lead to. SchemaPath() therefore has
    // to give the folder without a ".." step from the program folder.
    EXPECT_EQ(TTestSchema::SchemaPath("x.dtd"), schemas.SchemaFolder() / "XTF_v1p0.dtd");
}

TEST(TestSchema, AcceptsTheWholeHtmlVocabularyWithAnswersInside)
{
    testing::ScopedTestSchemas schemas;
    TTestSchema schema;
    // Nests the elements that question content may use and puts answers in a font, in a paragraph
    // of a table cell and in a table within a table. It is a fragment with two elements at the
    // top, p and table, so it needs a parent.
    const std::string html =
        R"(<p align="center">a<b>b<i>c<u>d<sub>e</sub><sup>f</sup></u></i></b><br/>)"
        R"(<img src="a.gif" alt="x" width="1" height="2" border="0" hspace="3" vspace="4" align="absmiddle"/>)"
        R"(<font face="Arial" size="3" color="#FF0000"><p>in font</p><answer rating="1"></answer></font></p>)"
        R"(<table align="left" width="100%" border="1" cellspacing="0" cellpadding="2" bgcolor="silver">)"
        R"(<tr align="right" valign="middle" bgcolor="red"><td align="center" valign="bottom" nowrap="nowrap" )"
        R"(rowspan="2" colspan="1" bgcolor="blue" width="10" height="20"><p>cell <answer rating="2"></answer></p>)"
        R"(<table><tr><td><b><answer rating="0"></answer></b></td></tr></table></td></tr><tr></tr></table>)";
    // The answer and the message take the part of html before "<font", which has no answer element
    // in it. That cut leaves the first p open, hence the "</p>" added after it. The remaining
    // kinds and pools stand empty, which the schema must accept as well.
    auto doc = xml::ParseMemory(
        TestFileText("<test><name>n</name><author>a</author><abstract>x</abstract><questions>"
                     "<single format=\"free\" random=\"n\" id=\"q1\">" + html + "</single>"
                     "<check>t<answer rating=\"1\">" + html.substr(0, html.find("<font")) + "</p></answer></check>"
                     "<text></text><number></number><box></box></questions><selector><section id=\"s\"><name>s</name>"
                     "<allout count=\"1\" random=\"y\" idref=\"q1\"></allout><goodout></goodout><midlout></midlout>"
                     "<badout></badout></section></selector><messages><sectmsg idref=\"all\" idrating=\"good\">" +
                     html.substr(0, html.find("<font")) + "</p></sectmsg><questmsg></questmsg></messages></test>"),
        "content.xml");
    EXPECT_NO_THROW(schema.Validate(doc.get()));
}

TEST(TestSchema, FailuresAreNamedByTheValidationTable)
{
    testing::ScopedTestSchemas schemas(false);
    // A small schema of its own makes kinds of failure possible that need a fixed, a required or a
    // token attribute. The file is closed at the end of the statement, before the schema object
    // exists.
    std::ofstream(schemas.SchemaFolder() / "XTF_v1p1.dtd") << R"(
        <!ELEMENT test (head, item+)>
        <!ELEMENT head EMPTY>
        <!ATTLIST head version CDATA #FIXED "1" kind (a | b) #IMPLIED key NMTOKEN #IMPLIED>
        <!ELEMENT item (#PCDATA)>
        <!ATTLIST item id CDATA #REQUIRED lang CDATA #IMPLIED>)";
    // One object serves all cases, so a refusal must leave nothing behind that changes the next
    // result.
    TTestSchema schema;
    struct Case {
        const char* body;
        const char* message;
    };
    // A required id is missing in two of the cases, yet the messages differ: an item without any
    // attributes gets the sentence about the element, an item with lang gets the one about id. The
    // value 'a b' is no NMTOKEN because of its blank; this failure has no sentence of its own and
    // is reported by its code and node.
    const Case cases[] = {
        {"<test><head/></test>", "Element 'test' is missing a required child element."},
        {"<test><item id='1'/><head/></test>", "Element 'item' not allowed as a child element of 'test'."},
        {"<test><head/><item id='1'><head/></item></test>", "Element 'head' not allowed as a child element of 'item'."},
        {"<test><head/><item id='1'><b/></item></test>",
         "Element 'item' contains a child element that is not defined in the DTD."},
        {"<test><head>x</head><item id='1'/></test>", "Element 'head' is declared as empty but is not empty."},
        {"<test><head version='2'/><item id='1'/></test>",
         "Attribute 'version' of element 'head' is assigned a fixed value in the DTD but is assigned a different value "
         "in the document."},
        {"<test><head kind='c'/><item id='1'/></test>", "Attribute 'kind' is not an enumerated value."},
        {"<test><head/><item/></test>",
         "Element 'item' is defined as having attributes in the DTD but does not contain any attributes in the "
         "document."},
        {"<test><head/><item lang='ru'/></test>", "Required attribute 'id' but not present."},
        {"<test><head/><item id='1' size='2'/></test>", "Attribute 'size' was not expected."},
        {"<test><head key='a b'/><item id='1'/></test>", "Unknown validation error 502, node 'key'"},
    };
    for (const Case& c : cases)
        ExpectRefused(schema, TestFileText(c.body), c.message);
}

// The schema folder's files win over the schema built in, each file on its own; the first format
// reads with whichever current schema serves.
TEST(TestSchema, AFileInTheFolderWinsOverTheBuiltInSchema)
{
    // Refuses any test element that has content, so a refusal proves that the folder's file was
    // used.
    const char* const narrow = "<!ELEMENT test EMPTY>";
    const std::string refused = "Element 'test' is declared as empty but is not empty.";
    struct Case {
        const char* name;
        const char* current;  // the folder's XTF_v1p1.dtd, none when null
        const char* first;    // the folder's XTF_v1p0.dtd
        const char* systemId;
        bool accepted;
    };
    // A first-format document looks for its own file, then for the folder's current schema, then
    // for the built-in one. That is why narrow as the current schema refuses both formats, while
    // narrow as the first-format schema leaves a current document accepted.
    const Case cases[] = {
        {"no folder files, current format", nullptr, nullptr, "XTF_v1p1.dtd", true},
        {"no folder files, first format", nullptr, nullptr, "XTF_v1p0.dtd", true},
        {"folder's current schema", narrow, nullptr, "XTF_v1p1.dtd", false},
        {"first format through the folder's current schema", narrow, nullptr, "XTF_v1p0.dtd", false},
        {"folder's first-format schema", nullptr, narrow, "XTF_v1p0.dtd", false},
        {"current format beside a folder's first-format schema", nullptr, narrow, "XTF_v1p1.dtd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new empty folder for each case keeps the files of the previous one out of the search.
        testing::ScopedTestSchemas schemas(false);
        if (c.current)
            std::ofstream(schemas.SchemaFolder() / "XTF_v1p1.dtd") << c.current;
        if (c.first)
            std::ofstream(schemas.SchemaFolder() / "XTF_v1p0.dtd") << c.first;
        TTestSchema schema;
        // Checks the schemas without a document, so the narrow ones pass as well: they are valid,
        // however little they allow.
        EXPECT_NO_THROW(schema.CheckAll());
        // The same body goes into each case, and the built-in schema accepts it. The outcome thus
        // depends on the schema alone.
        auto doc = xml::ParseMemory("<?xml version=\"1.0\"?><!DOCTYPE test SYSTEM \"" + std::string(c.systemId) +
                                        "\"><test><questions><single><answer rating=\"1\">a</answer></single>"
                                        "</questions></test>",
                                    "content.xml");
        if (c.accepted) {
            EXPECT_NO_THROW(schema.Validate(doc.get()));
        } else {
            try {
                schema.Validate(doc.get());
                ADD_FAILURE() << "accepted";
            } catch (const EInvalidDocument& e) {
                EXPECT_EQ(e.what(), refused);
            }
        }
    }
}

TEST(TestSchema, ASchemaThatDoesNotParseIsABadStructure)
{
    testing::ScopedTestSchemas schemas(false);
    // The declaration is cut off in the middle of its content model.
    std::ofstream(schemas.SchemaFolder() / "XTF_v1p1.dtd") << "<!ELEMENT test (a";
    TTestSchema schema;
    // A broken file in the folder is reported and not passed over in favour of the built-in
    // schema, which would refuse or accept the document on other grounds.
    ExpectRefused(schema, TestFileText("<test/>"), "Bad DTD structure.");
}

}  // namespace
}  // namespace zelmora
