/*
 * Turns page measurements in whole millimetres into the RTF words for paper, margins and
 * orientation, halving one side of the sheet when two pages share it.
 */
#include "print/PageSettings.h"

#include <cmath>

namespace zelmora::print {

int TPageSettings::EffectiveWidth() const
{
    // The integer division drops a half millimetre: a sheet 297 wide gives pages of 148.
    return TwoOnOne && !Portrait ? Width / 2 : Width;
}

int TPageSettings::EffectiveHeight() const
{
    return TwoOnOne && Portrait ? Height / 2 : Height;
}

// 210 mm is 21 cm at 567 twips each, so 11907.
int MmToTwips(int mm)
{
    // nearbyint under the default rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(mm / 10.0 * 567.0));
}

std::string PageBlock(const TPageSettings& page)
{
    std::string block;
    auto add = [&](const char* word, int mm) {
        block += word;
        block += std::to_string(MmToTwips(mm));
    };
    add("\\paperw", page.EffectiveWidth());
    add("\\paperh", page.EffectiveHeight());
    add("\\margl", page.LeftMargin);
    add("\\margr", page.RightMargin);
    add("\\margt", page.TopMargin);
    add("\\margb", page.BottomMargin);
    if (!page.Portrait)
        block += "\\lndscpsxn";
    if (page.TwoOnOne)
        block += "\\twoonone";
    return block;
}

}  // namespace zelmora::print
