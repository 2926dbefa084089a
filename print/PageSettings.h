#pragma once

#include <string>

namespace zelmora::print {

// The page an RTF file asks for: the sheet as oriented and its margins, all in whole millimetres.
struct TPageSettings {
    int Width = 210;
    int Height = 297;
    bool Portrait = true;
    int LeftMargin = 10;
    int TopMargin = 10;
    int RightMargin = 10;
    int BottomMargin = 10;
    // Two pages on one sheet: each page gets half of the sheet across its fold.
    bool TwoOnOne = false;

    int EffectiveWidth() const;
    int EffectiveHeight() const;
};

// Millimetres to twips, rounding halves to even.
int MmToTwips(int mm);

// The document properties that carry the page: paper size, margins, orientation, two on one.
std::string PageBlock(const TPageSettings& page);

}  // namespace zelmora::print
