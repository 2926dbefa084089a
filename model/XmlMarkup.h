#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace zelmora::markup {

// The XML text of parsed nodes, as the test file and the model's HTML hold it. Every element is
// written with an end tag, also when it is empty, because the editor's browser would otherwise
// leave a "<b/>" or "<font/>" open over everything after it; only "br" and "img", which have no
// end tag in HTML, are written as "<br/>".

bool IsVoidElement(std::string_view name);

// Text with "&", "<", ">" and the double quote escaped (XmlEscape).
void AppendText(std::string& out, std::string_view text);
// ' name="value"', the value escaped so that it reads back unchanged.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value);
// "<name a="v" ...>" ("<br/>" for a void element), the attribute values escaped.
void AppendStartTag(std::string& out, const xmlNode* element);
// "</name>", nothing for a void element.
void AppendEndTag(std::string& out, const xmlNode* element);

// A node with everything below it; comments and processing instructions are kept.
void AppendNode(std::string& out, const xmlNode* node);
// Like AppendNode, but the children of the elements that `isBlock` names go on lines of their
// own, indented two spaces a level. Those elements hold elements only, so the white space
// between their children was never content and is not kept.
template <class IsBlock>
void AppendLaidOut(std::string& out, const xmlNode* node, IsBlock isBlock, int depth = 0);

// The XML text of a node's children.
std::string ChildrenText(const xmlNode* node);

template <class IsBlock>
void AppendLaidOut(std::string& out, const xmlNode* node, IsBlock isBlock, int depth)
{
    if (node->type != XML_ELEMENT_NODE || !isBlock(std::string_view(reinterpret_cast<const char*>(node->name))))
        return AppendNode(out, node);
    AppendStartTag(out, node);
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    bool any = false;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (xmlIsBlankNode(child))
            continue;
        out += '\n';
        out += indent;
        out += "  ";
        AppendLaidOut(out, child, isBlock, depth + 1);
        any = true;
    }
    if (any) {
        out += '\n';
        out += indent;
    }
    AppendEndTag(out, node);
}

}  // namespace zelmora::markup
