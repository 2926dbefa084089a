/*
 * Walks the element tree depth first and edits the libxml2 nodes in place, choosing the repair by
 * element name.
 */
#include "model/TableNormalizer.h"

#include "platform/XmlDocument.h"

#include <optional>
#include <string_view>

namespace zelmora {

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

void RemoveAttribute(xmlNode* element, const char* name)
{
    if (xmlAttr* attribute = xmlHasProp(element, X(name)))
        xmlRemoveProp(attribute);
}

void RemoveAttributeIf(xmlNode* element, const char* name, std::initializer_list<std::string_view> values)
{
    const std::optional<std::string> value = xml::Attribute(element, name);
    if (!value)
        return;
    for (std::string_view refused : values) {
        if (*value == refused)
            return RemoveAttribute(element, name);
    }
}

void NormalizeRowOrCell(xmlNode* element, bool cell)
{
    RemoveAttributeIf(element, "align", {"justify", "char"});
    // A cell's baseline is rewritten here, so the other branch changes something only for rows,
    // which lose the attribute altogether.
    if (cell && xml::Attribute(element, "valign") == "baseline")
        xmlSetProp(element, X("valign"), X("top"));
    else
        RemoveAttributeIf(element, "valign", {"baseline"});
    RemoveAttribute(element, "char");
    RemoveAttribute(element, "charoff");
}

void RemoveCaptions(xmlNode* table)
{
    for (xmlNode* caption : xml::ChildElements(table, "caption")) {
        // xmlFreeNode does not detach a node, so without unlinking first the table would keep
        // pointers to freed memory.
        xmlUnlinkNode(caption);
        xmlFreeNode(caption);
    }
}

}  // namespace

void NormalizeTables(xmlNode* root)
{
    for (xmlNode* child : xml::ChildElements(root)) {
        const std::string_view name = xml::Name(child);
        if (name == "table")
            RemoveCaptions(child);
        else if (name == "tr" || name == "td")
            NormalizeRowOrCell(child, name == "td");
        // Runs for every element, whatever its name, so tables nested in cells are reached too. A
        // table's captions are already gone by then and are not walked.
        NormalizeTables(child);
    }
}

}  // namespace zelmora
