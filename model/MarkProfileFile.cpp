/*
 * Converts a mark profile from its XML file to a TMarkProfile and back, keeping the thresholds in
 * their order.
 */
#include "model/MarkProfileFile.h"

#include "platform/FileNames.h"
#include "platform/NumberText.h"
#include "platform/XmlDocument.h"

namespace zelmora {

std::unique_ptr<TMarkProfile> LoadMarkProfile(const std::filesystem::path& file)
{
    const xml::DocPtr doc = xml::ParseFileOr(file, "Cannot load Xml File");
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    const std::vector<xmlNode*> children = xml::ChildElements(root);
    if (xml::Name(root) != "mark-profile" || children.empty())
        return nullptr;
    auto profile = std::make_unique<TMarkProfile>();
    for (const xmlNode* child : children) {
        // Elements of other names are skipped, and a repeated for-minimum overwrites the earlier
        // default.
        if (xml::Name(child) == "for-minimum")
            profile->DefaultMark = xml::Text(child);
        else if (xml::Name(child) == "for-result")
            profile->Elements.Add(ParseInt(xml::Attribute(child, "value").value_or("")), xml::Text(child));
    }
    return profile;
}

void SaveMarkProfile(const TMarkProfile& profile, const std::filesystem::path& file)
{
    xml::DocPtr doc = xml::NewDocument("mark-profile");
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // Written even for an empty default mark, so that a profile without thresholds still has a
    // child element and LoadMarkProfile does not return null for it.
    xml::AddElement(root, "for-minimum", profile.DefaultMark);
    for (const TMarkElement& element : profile.Elements)
        xml::SetAttribute(xml::AddElement(root, "for-result", element.Mark), "value", std::to_string(element.Threshold));
    // The whole text is serialized before the file replacement starts.
    ReplaceFileAtomically(file, xml::Serialize(doc.get(), "utf-8", true));
}

}  // namespace zelmora
