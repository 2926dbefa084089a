#pragma once

#include "editor/htmlfilter/HtmlDomNode.h"
#include "editor/htmlfilter/HtmlParser.h"
#include "editor/htmlfilter/TagProcessors.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// Builds the tree of the stored vocabulary from the parser's events: a tag without a processor, or
// one its parent does not allow, vanishes and leaves its content to the node around it.
class THtmlDom {
public:
    // Deeper elements are dropped like disallowed ones: the tree is walked recursively.
    static constexpr int kMaxDepth = 200;

    THtmlDom();
    THtmlDom(const THtmlDom&) = delete;
    THtmlDom& operator=(const THtmlDom&) = delete;

    void Reset();
    void Parse(std::string_view html);

    void OpenTag(const std::string& name, const TAttributeList& attributes);
    void CloseTag(const std::string& name);
    void AddText(const std::string& text);

    const THtmlDomNode& Root() const { return *root_; }
    THtmlDomNode& Root() { return *root_; }

    THtmlParser Parser;
    std::vector<std::unique_ptr<TTagProcessor>> Processors;

private:
    // What each open source element became, so that its closing tag closes only a node it made.
    enum class Opened { Dropped, Empty, Container };

    std::unique_ptr<THtmlDomNode> root_;
    THtmlDomNode* current_ = nullptr;
    std::vector<Opened> open_;
    int depth_ = 0;
};

}  // namespace zelmora
