/*
 * Converts page settings between the stored layout and the dialog's fields. The two sizes are kept
 * as they would be in portrait, whatever the orientation: Load swaps width and height of a
 * landscape page and Result swaps them back. Loading or changing a size ends in MatchPaper, so the
 * chosen paper follows the numbers.
 */
#include "editor/options/PageSettings.h"

#include <algorithm>

namespace zelmora::editor {

namespace {

struct TPaper {
    int First;
    int Second;
};

// Width and height in portrait, in the order of the paper list.
constexpr std::array<TPaper, 3> Papers = {{{297, 420}, {210, 297}, {148, 210}}};

int Clamped(int value)
{
    return std::clamp(value, 0, TPageSettings::MaxLength);
}

}  // namespace

const std::array<std::string, 4>& TPageSettings::PaperNames()
{
    static const std::array<std::string, 4> names = {"A3", "A4", "A5", "Другой..."};
    return names;
}

void TPageSettings::Load(const TPageLayout& layout)
{
    margins_ = {Clamped(layout.MarginLeft), Clamped(layout.MarginRight), Clamped(layout.MarginTop),
                Clamped(layout.MarginBottom)};
    portrait_ = layout.PagePortrait;
    // A landscape page of 297 by 210 is kept as 210 and 297, so it matches A4 just as the portrait
    // page does.
    size1_ = Clamped(portrait_ ? layout.PageWidth : layout.PageHeight);
    size2_ = Clamped(portrait_ ? layout.PageHeight : layout.PageWidth);
    twoOnOne_ = layout.PageTwo;
    MatchPaper();
}

TPageLayout TPageSettings::Result() const
{
    TPageLayout layout;
    layout.MarginLeft = margins_[0];
    layout.MarginRight = margins_[1];
    layout.MarginTop = margins_[2];
    layout.MarginBottom = margins_[3];
    layout.PagePortrait = portrait_;
    layout.PageWidth = portrait_ ? size1_ : size2_;
    layout.PageHeight = portrait_ ? size2_ : size1_;
    layout.PageTwo = twoOnOne_;
    return layout;
}

void TPageSettings::SetMargin(int which, int value)
{
    // at() throws for a position outside 0 to 3.
    margins_.at(which) = Clamped(value);
}

void TPageSettings::SetPortrait(bool portrait)
{
    // Only the flag changes; Result then gives 297 by 210 for a page that was 210 by 297.
    portrait_ = portrait;
}

void TPageSettings::SetPaper(int index)
{
    // Any index outside the table, "Другой..." included, leaves the sizes alone, so MatchPaper
    // goes back to A4 if they are still 210 and 297.
    if (index >= 0 && index < static_cast<int>(Papers.size())) {
        size1_ = Papers[index].First;
        size2_ = Papers[index].Second;
    }
    MatchPaper();
}

void TPageSettings::SetSize1(int value)
{
    size1_ = Clamped(value);
    MatchPaper();
}

void TPageSettings::SetSize2(int value)
{
    size2_ = Clamped(value);
    MatchPaper();
}

std::string TPageSettings::Label1() const
{
    return portrait_ ? "Ширина:" : "Высота:";
}

std::string TPageSettings::Label2() const
{
    return portrait_ ? "Высота:" : "Ширина:";
}

std::optional<std::string> TPageSettings::Refusal() const
{
    const TPageLayout page = Result();
    if (page.PageWidth == 0 || page.PageHeight == 0)
        return "Размер страницы не может быть нулевым.";
    // Margins that fill the page exactly are refused too: 105 and 105 on a width of 210 leave
    // nothing.
    if (page.MarginLeft + page.MarginRight >= page.PageWidth || page.MarginTop + page.MarginBottom >= page.PageHeight)
        return "Поля не оставляют места для текста: уменьшите поля или увеличите размер страницы.";
    return std::nullopt;
}

void TPageSettings::MatchPaper()
{
    paper_ = PaperOther;
    for (size_t i = 0; i < Papers.size(); ++i) {
        if (Papers[i].First == size1_ && Papers[i].Second == size2_)
            paper_ = static_cast<int>(i);
    }
}

}  // namespace zelmora::editor
