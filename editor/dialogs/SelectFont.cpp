/*
 * Keeps the font dialog's choices as list positions and optional values, and turns them into a
 * TFontChoice. Setters look their text up in the lists while the Choose methods take a position;
 * both overwrite the same index, so the last call wins. Result copies out only what is set.
 */
#include "editor/dialogs/SelectFont.h"

#include "platform/Utf8Text.h"

namespace zelmora::editor {

namespace {

// Turns any index outside the list into -1, so Result may subscript after testing only for >= 0.
int IndexIn(const std::vector<std::string>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? index : -1;
}

}  // namespace

TSelectFont::TSelectFont(std::vector<std::string> fontNames, std::vector<std::string> sizes)
    : fontNames_(std::move(fontNames))
    , sizes_(std::move(sizes))
{
}

void TSelectFont::SetFontName(const std::string& name)
{
    // Cleared first, so a name that is not found also drops the earlier choice.
    fontIndex_ = -1;
    for (std::size_t i = 0; i < fontNames_.size(); ++i) {
        if (SameTextNoCase(fontNames_[i], name)) {
            fontIndex_ = static_cast<int>(i);
            return;
        }
    }
}

void TSelectFont::SetSize(const std::string& size)
{
    sizeIndex_ = -1;
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
        if (sizes_[i] == size) {
            sizeIndex_ = static_cast<int>(i);
            return;
        }
    }
}

void TSelectFont::ChooseFont(int index)
{
    fontIndex_ = IndexIn(fontNames_, index);
}

void TSelectFont::ChooseSize(int index)
{
    sizeIndex_ = IndexIn(sizes_, index);
}

TFontChoice TSelectFont::Result() const
{
    TFontChoice choice;
    if (fontIndex_ >= 0)
        choice.Name = fontNames_[fontIndex_];
    if (sizeIndex_ >= 0)
        choice.Size = sizes_[sizeIndex_];
    choice.Color = color_;
    choice.Bold = bold_;
    choice.Italic = italic_;
    choice.Underline = underline_;
    return choice;
}

}  // namespace zelmora::editor
