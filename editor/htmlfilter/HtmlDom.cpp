/*
 * Turns the parser's open, text and close events into a tree of nodes owned by the root. current_
 * points at the container that takes the next child, while open_ records what became of each
 * source element still open. Parse resets both before feeding the parser, so nodes taken from an
 * earlier Root() are gone.
 */
#include "editor/htmlfilter/HtmlDom.h"

namespace zelmora {

THtmlDom::THtmlDom() : Processors(MakeTagProcessors())
{
    // The callbacks capture this, which is why the class cannot be copied.
    Parser.OnOpenTag = [this](THtmlParser&, const std::string& name, const TAttributeList& attributes) {
        OpenTag(name, attributes);
    };
    Parser.OnText = [this](THtmlParser&, const std::string& text) { AddText(text); };
    Parser.OnCloseTag = [this](THtmlParser&, const std::string& name) { CloseTag(name); };
    Reset();
}

void THtmlDom::Reset()
{
    root_ = std::make_unique<THtmlDomNode>();
    root_->Name = THtmlDomNode::kDocumentName;
    root_->AllowedChildren = kRootAllowedChildren;
    current_ = root_.get();
    open_.clear();
    depth_ = 0;
}

void THtmlDom::Parse(std::string_view html)
{
    Reset();
    Parser.Parse(html);
}

void THtmlDom::OpenTag(const std::string& name, const TAttributeList& attributes)
{
    for (const auto& processor : Processors) {
        if (processor->TagName() != name)
            continue;
        // Leaving the loop here reaches the Dropped entry below, so the element's closing event
        // still finds its own record.
        if (!current_->AllowsChild(name) || depth_ >= kMaxDepth)
            break;
        auto node = processor->CreateNode(current_, attributes);
        THtmlDomNode* created = node.get();
        current_->Children.push_back(std::move(node));
        if (created->EmptyElement) {
            open_.push_back(Opened::Empty);
        } else {
            // depth_ counts containers only; an empty element never becomes current_.
            current_ = created;
            ++depth_;
            open_.push_back(Opened::Container);
        }
        return;
    }
    open_.push_back(Opened::Dropped);
}

void THtmlDom::CloseTag(const std::string& name)
{
    if (open_.empty())
        return;
    // For "<b><ul>x</ul></b>" the "ul" pops Dropped and leaves "b" current, so x stays inside it.
    const Opened opened = open_.back();
    open_.pop_back();
    if (opened == Opened::Container && current_->Name == name && current_->Parent != nullptr)
    {
        current_ = current_->Parent;
        --depth_;
    }
}

void THtmlDom::AddText(const std::string& text)
{
    // A table and its rows hold rows and cells only; text there (a caption's, say) has no place.
    if (current_->EmptyElement || current_->Name == "table" || current_->Name == "tr")
        return;
    current_->Children.push_back(THtmlDomNode::MakeText(current_, text));
}

}  // namespace zelmora
