/*
 * Appends items to a document and settles the paragraph start and style of each.
 */
#include "editor/import/RichData.h"

namespace zelmora {

void TRichData::Add(TRichItem item, int para)
{
    if (items_.empty() && para < 0)
        para = kParaLeft;
    if (para >= 0) {
        item.StartsParagraph = true;
        item.ParaStyle = para;
    } else {
        item.StartsParagraph = false;
        // The list cannot be empty here, since a first item had its para raised to kParaLeft
        // above.
        item.ParaStyle = items_.back().ParaStyle;
    }
    items_.push_back(std::move(item));
}

void TRichData::AddText(std::string text, const TRichTextStyle& style, int para)
{
    TRichItem item;
    item.Text = std::move(text);
    item.Style = style;
    Add(std::move(item), para);
}

}  // namespace zelmora
