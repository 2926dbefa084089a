/*
 * Collects the filter's output, merging neighbouring HTML runs.
 */
#include "editor/htmlfilter/SXContentList.h"

namespace zelmora {

int TSXContentList::AddItem(std::uint8_t kind, const std::string& text)
{
    // The filter adds one tag or text at a time: "<b>", "x" and "</b>" end as one item, while two
    // adjacent answer fields stay two.
    if (kind == TSXContentItem::kHtml && !items_.empty() && items_.back().Kind == TSXContentItem::kHtml) {
        items_.back().Text += text;
        return Count() - 1;
    }
    items_.push_back({text, kind});
    return Count() - 1;
}

std::string TSXContentList::GetText() const
{
    std::string text;
    for (const TSXContentItem& item : items_) {
        if (item.Kind == TSXContentItem::kHtml) {
            text += item.Text;
            text += "\r\n";
        }
    }
    return text;
}

}  // namespace zelmora
