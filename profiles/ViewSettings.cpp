/*
 * Maps each option's flag to the presence of a child element, so an option that is off leaves
 * nothing in the file.
 */
#include "profiles/ViewSettings.h"

#include "platform/XmlDocument.h"

namespace zelmora {

TSOSetElement& TSOViewSettings::AddElement(std::string_view key, std::string_view caption)
{
    // The reference points into the vector, so a later AddElement may invalidate it.
    TSOSetElement& element = Elements.emplace_back();
    element.Key = key;
    element.Caption = caption;
    return element;
}

void TSOViewSettings::ReadChecks(const xmlNode* element)
{
    for (TSOSetElement& option : Elements)
        option.Selected = xml::FirstChildElement(element, option.Key.c_str()) != nullptr;
}

void TSOViewSettings::WriteChecks(xmlNode* element) const
{
    for (const TSOSetElement& option : Elements) {
        if (option.Selected)
            xml::AddElement(element, option.Key.c_str());
    }
}

}  // namespace zelmora
