/*
 * Checks that PrefixImageSources puts the working folder before each src in a parsed document,
 * whichever element it starts from. The folder is created first, since the expected paths are
 * built from its name, and is removed at the end.
 */
#include "model/ImageSources.h"
#include "model/WorkFolder.h"

#include "platform/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zelmora {
namespace {

TEST(ImageSources, EverySourceOfTheDocumentGetsTheWorkingFolder)
{
    CreateTempFolder();
    const std::string folder = WorkFolder().string();
    auto doc = xml::ParseMemory("<page><img src=\"a.png\"/><div><img src=\"b &amp; c.png\" alt=\"x\"/>"
                                "<embed src=\"\"/></div><q><img/></q></page>",
                                "page.xml");
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // Started from the last element: the whole document is rewritten, not only what lies below.
    PrefixImageSources(xml::FirstChildElement(root, "q"));

    const auto div = xml::FirstChildElement(root, "div");
    EXPECT_EQ(xml::Attribute(xml::FirstChildElement(root, "img"), "src"), folder + "/a.png");
    // Parsing has already turned &amp; into a plain ampersand, so the path is compared in that
    // form.
    EXPECT_EQ(xml::Attribute(xml::FirstChildElement(div, "img"), "src"), folder + "/b & c.png");
    EXPECT_EQ(xml::Attribute(xml::FirstChildElement(div, "img"), "alt"), "x");
    // An empty src still counts and becomes the folder with a slash, while the img without src
    // below gains none.
    EXPECT_EQ(xml::Attribute(xml::FirstChildElement(div, "embed"), "src"), folder + "/");
    EXPECT_EQ(xml::Attribute(xml::FirstChildElement(xml::FirstChildElement(root, "q"), "img"), "src"), std::nullopt);
    std::filesystem::remove_all(WorkFolder());
}

}  // namespace
}  // namespace zelmora
