#pragma once

#include "editor/htmlfilter/HtmlParser.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// One node of the filtered tree: an element of the stored vocabulary, a text, or the root.
class THtmlDomNode {
public:
    static constexpr std::string_view kDocumentName = "#!DOCUMENT";
    static constexpr std::string_view kTextName = "#!TEXT";

    static std::unique_ptr<THtmlDomNode> MakeText(THtmlDomNode* parent, std::string text);

    // True when `AllowedChildren` lists the tag as "<name>".
    bool AllowsChild(std::string_view tagName) const;
    bool IsText() const { return Kind == 1; }

    TAttributeList Attributes;
    std::vector<std::unique_ptr<THtmlDomNode>> Children;
    std::string Name;
    THtmlDomNode* Parent = nullptr;
    // 0 element, 1 text.
    int Kind = 0;
    // Escaped for XML: written out as it is.
    std::string Text;
    std::string AllowedChildren;
    bool AnswerField = false;
    bool EmptyElement = false;
};

}  // namespace zelmora
