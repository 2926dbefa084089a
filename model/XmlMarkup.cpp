/*
 * Writes libxml2 nodes back to XML text by appending to a string that the caller owns. AppendNode
 * walks a subtree depth first and hands elements to the tag functions and character data to
 * AppendText, so escaping happens in one place for text and one for attributes. ChildrenText runs
 * the same walk without the outer tags.
 */
#include "model/XmlMarkup.h"

#include "model/Tools.h"

#include "platform/XmlDocument.h"

namespace zelmora::markup {

namespace {

std::string_view Content(const xmlNode* node)
{
    return node->content != nullptr ? reinterpret_cast<const char*>(node->content) : "";
}

}  // namespace

bool IsVoidElement(std::string_view name) { return name == "br" || name == "img"; }

void AppendText(std::string& out, std::string_view text) { out += XmlEscape(text); }

void AppendAttribute(std::string& out, std::string_view name, std::string_view value)
{
    out += ' ';
    out += name;
    out += "=\"";
    // A literal line break or tab in an attribute would read back as a space.
    for (const char c : XmlEscape(value)) {
        // The references are put in after XmlEscape has run; the other way round their "&" would
        // be escaped again and "&#9;" would come out as "&amp;#9;". A value of a, tab, b is
        // written as "a&#9;b".
        switch (c) {
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default: out += c; break;
        }
    }
    out += '"';
}

void AppendStartTag(std::string& out, const xmlNode* element)
{
    out += '<';
    out += xml::Name(element);
    for (const xmlAttr* attribute = element->properties; attribute != nullptr; attribute = attribute->next) {
        // The cast relies on xmlAttr and xmlNode beginning with the same fields, name and children
        // among them.
        const auto* node = reinterpret_cast<const xmlNode*>(attribute);
        AppendAttribute(out, xml::Name(node), xml::Text(node));
    }
    out += IsVoidElement(xml::Name(element)) ? "/>" : ">";
}

void AppendEndTag(std::string& out, const xmlNode* element)
{
    if (IsVoidElement(xml::Name(element)))
        return;
    out += "</";
    out += xml::Name(element);
    out += '>';
}

void AppendNode(std::string& out, const xmlNode* node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
        AppendStartTag(out, node);
        for (const xmlNode* child = node->children; child != nullptr; child = child->next)
            AppendNode(out, child);
        AppendEndTag(out, node);
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        // A CDATA section loses its wrapper and comes out as escaped text: "<![CDATA[a<b]]>"
        // becomes "a&lt;b", which parses to the same characters.
        AppendText(out, Content(node));
        break;
    case XML_COMMENT_NODE:
        out += "<!--";
        // Comments and processing instructions go out raw, since a parser does not resolve
        // entities inside them.
        out += Content(node);
        out += "-->";
        break;
    case XML_PI_NODE:
        out += "<?";
        out += xml::Name(node);
        if (!Content(node).empty()) {
            out += ' ';
            out += Content(node);
        }
        out += "?>";
        break;
    // Other node types, such as entity references and DTD nodes, add nothing to the text.
    default:
        break;
    }
}

std::string ChildrenText(const xmlNode* node)
{
    std::string out;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
        AppendNode(out, child);
    return out;
}

}  // namespace zelmora::markup
