/*
 * Pins the conversion from millimetres to twips and the exact RTF page string, including the order
 * of its control words.
 */
#include "print/PageSettings.h"

#include <gtest/gtest.h>

namespace zelmora::print {
namespace {

TEST(PageSettingsTest, MillimetresRoundToTwipsWithHalvesToEven)
{
    // At 56.7 twips to the millimetre, 5 mm is 283.5 and goes up to 284, while 15 mm is 850.5 and
    // goes down to 850.
    const struct {
        int mm;
        int twips;
    } cases[] = {{10, 567}, {210, 11907}, {148, 8392}, {5, 284}, {15, 850}, {25, 1418}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MmToTwips(c.mm), c.twips) << c.mm << " mm";
}

TEST(PageSettingsTest, PageBlockCarriesTheEffectivePageAndItsMargins)
{
    // Two on one halves in whole millimetres before converting: 297 gives 148 and so 8392, not
    // 8420. The page lists its margins left, top, right, bottom, but the block writes left, right,
    // top, bottom.
    const struct {
        const char* name;
        TPageSettings page;
        const char* block;
    } cases[] = {
        {"A4 portrait", {210, 297, true, 10, 10, 10, 10, false},
         "\\paperw11907\\paperh16840\\margl567\\margr567\\margt567\\margb567"},
        {"A4 landscape", {297, 210, false, 10, 10, 10, 10, false},
         "\\paperw16840\\paperh11907\\margl567\\margr567\\margt567\\margb567\\lndscpsxn"},
        {"two on one, portrait halves the height", {210, 297, true, 10, 10, 10, 10, true},
         "\\paperw11907\\paperh8392\\margl567\\margr567\\margt567\\margb567\\twoonone"},
        {"two on one, landscape halves the width", {297, 210, false, 10, 10, 10, 10, true},
         "\\paperw8392\\paperh11907\\margl567\\margr567\\margt567\\margb567\\lndscpsxn\\twoonone"},
        {"margins in their own order", {210, 297, true, 20, 15, 5, 25, false},
         "\\paperw11907\\paperh16840\\margl1134\\margr284\\margt850\\margb1418"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageBlock(c.page), c.block) << c.name;
}

}  // namespace
}  // namespace zelmora::print
