/*
 * Makes text nodes and answers which tags a node accepts.
 */
#include "editor/htmlfilter/HtmlDomNode.h"

namespace zelmora {

std::unique_ptr<THtmlDomNode> THtmlDomNode::MakeText(THtmlDomNode* parent, std::string text)
{
    auto node = std::make_unique<THtmlDomNode>();
    node->Name = kTextName;
    node->Parent = parent;
    node->Kind = 1;
    node->Text = std::move(text);
    node->EmptyElement = true;
    return node;
}

bool THtmlDomNode::AllowsChild(std::string_view tagName) const
{
    // The brackets force a whole-name match: "<b>" is not found in "<br>", whereas a bare "b"
    // would be.
    std::string bracketed;
    bracketed.reserve(tagName.size() + 2);
    bracketed += '<';
    bracketed += tagName;
    bracketed += '>';
    return AllowedChildren.find(bracketed) != std::string::npos;
}

}  // namespace zelmora
