/*
 * Builds a document with the xml helpers, serialises it and parses it back, then gives the parser
 * input that it must refuse or leave unresolved. Nodes belong to their document, so the xmlNode
 * pointers hold only while doc or back lives.
 */
#include "platform/XmlDocument.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(XmlDocument, BuildsEscapesAndReadsBack)
{
    auto doc = xml::NewDocument("page");
    xmlNode* root = xmlDocGetRootElement(doc.get());
    xmlNode* user = xml::AddElement(root, "user", "Иванов & <Ко>");
    xml::SetAttribute(user, "id", "a\"b");
    const std::string text = xml::Serialize(doc.get());
    EXPECT_NE(text.find("Иванов &amp; &lt;Ко&gt;"), std::string::npos);

    auto back = xml::ParseMemory(text, "page");
    xmlNode* again = xml::FirstChildElement(xmlDocGetRootElement(back.get()), "user");
    // Stops the test on a null node, which the next lines could not use.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(xml::Text(again), "Иванов & <Ко>");
    EXPECT_EQ(xml::Attribute(again, "id"), "a\"b");
    // A missing attribute gives no value at all, so it can be told from an empty one.
    EXPECT_EQ(xml::Attribute(again, "none"), std::nullopt);
    EXPECT_EQ(xml::ChildElements(xmlDocGetRootElement(back.get())).size(), 1u);
}

TEST(XmlDocument, HostileInputIsRefusedQuietly)
{
    testing::TempFolder folder;
    const auto secret = folder.Write("secret.txt", "TOPSECRET");
    struct Case {
        const char* name;
        std::string xml;
    };
    // The entity points to a file that exists and holds known text, so resolving it would show in
    // the result.
    const Case cases[] = {
        {"not well-formed", "<a><b></a>"},
        {"empty", ""},
        {"external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + secret.string() + "\">]><a>&e;</a>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            auto doc = xml::ParseMemory(c.xml, c.name);
            // Parsed at all: the external entity must not have been read.
            EXPECT_EQ(xml::Text(xmlDocGetRootElement(doc.get())).find("TOPSECRET"), std::string::npos);
        } catch (const xml::XmlError& e) {
            // The name passed to ParseMemory must appear in the error, so a message tells which
            // input failed.
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos);
        }
    }
    EXPECT_THROW(xml::ParseFile(folder.Path() / "missing.xml"), xml::XmlError);
}

}  // namespace
}  // namespace zelmora
