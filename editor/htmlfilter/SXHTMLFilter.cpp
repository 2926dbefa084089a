#include "editor/htmlfilter/SXHTMLFilter.h"

namespace zelmora {

void TSXHTMLFilter::Filter(std::string_view html)
{
    Dom.Parse(html);
    Content.Clear();

    auto& children = Dom.Root().Children;
    // Line breaks before the first element are layout of the source, not content.
    auto first = children.begin();
    while (first != children.end() && (*first)->IsText() && ((*first)->Text.empty() || (*first)->Text == " "))
        ++first;
    children.erase(children.begin(), first);

    // A lone paragraph is the editing surface's wrapper around the text, not a paragraph of it.
    const THtmlDomNode& root = Dom.Root();
    const THtmlDomNode& written = children.size() == 1 && children.front()->Name == "p" ? *children.front() : root;
    for (const auto& child : written.Children)
        Write(*child);
}

void TSXHTMLFilter::Write(const THtmlDomNode& node)
{
    if (node.IsText()) {
        Content.AddItem(TSXContentItem::kHtml, node.Text);
        return;
    }
    if (node.AnswerField) {
        Content.AddItem(TSXContentItem::kAnswerField, node.Name);
        return;
    }
    std::string tag = "<" + node.Name;
    for (const auto& [name, value] : node.Attributes) {
        tag += ' ';
        tag += name;
        tag += "=\"";
        tag += value;
        tag += '"';
    }
    tag += node.EmptyElement ? " />" : ">";
    Content.AddItem(TSXContentItem::kHtml, tag);
    if (node.EmptyElement)
        return;
    for (const auto& child : node.Children)
        Write(*child);
    Content.AddItem(TSXContentItem::kHtml, "</" + node.Name + ">");
}

TSXHTMLFilter& HTMLFilter()
{
    static TSXHTMLFilter filter;
    return filter;
}

}  // namespace zelmora
