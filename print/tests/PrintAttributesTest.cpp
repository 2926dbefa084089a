/*
 * Checks the helpers that turn attribute text of a print document into colours, sizes, style
 * flags, integers and alignments. Each test passes raw text and a default, or a prepared style,
 * and compares the value that comes back. The helpers are called directly, so no document is
 * rendered here.
 */
#include "print/PrintAttributes.h"

#include <gtest/gtest.h>

namespace zelmora::print {
namespace {

// Differs from the readable colours in the table below, so a result equal to it can only mean that
// the default was kept.
constexpr Rgb kFallback = 0x123456;

TEST(PrintAttributesTest, ColoursReadHashDigitsOrTheSixteenNames)
{
    const struct {
        // Digits are taken in pairs from the left and missing ones count as zero: "#F8" gives F8
        // 00 00, and in "#ABC" the lone C is the value 0C. Digits after the sixth are ignored.
        const char* value;
        Rgb rgb;
    } cases[] = {
        {"#0000FF", 0x0000FF}, {"blue", 0x0000FF}, {"#FF8000", 0xFF8000}, {" #ff8000 ", 0xFF8000},
        {"olive", 0x808000}, {"silver", 0xC0C0C0}, {"#F8", 0xF80000}, {"#ABC", 0xAB0C00},
        {"#FF80001234", 0xFF8000},
        // Unreadable values keep the default.
        {"Blue", kFallback}, {"bleu", kFallback}, {"#", kFallback}, {"#12G456", kFallback},
        {"", kFallback}, {"   ", kFallback}, {"rgb(1,2,3)", kFallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorOr(c.value, kFallback), c.rgb) << "'" << c.value << "'";
    EXPECT_EQ(ColorOr(std::nullopt, kFallback), kFallback);
}

TEST(PrintAttributesTest, SizesArePixelsOrNegativePercentages)
{
    const struct {
        const char* value;
        // The sign carries the unit: 50% is -50 and 120 pixels is 120. Unreadable text gives 0.
        int size;
    } cases[] = {{"100%", -100}, {"50%", -50}, {" 120 ", 120}, {"", 0}, {"wide", 0}, {"5x%", 0}, {"%", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SizeValue(c.value), c.size) << "'" << c.value << "'";
}

TEST(PrintAttributesTest, StyleCodesSwitchFlagsAndOffWins)
{
    const struct {
        const char* codes;
        bool boldBefore;
        bool bold, italic, underline;
    } cases[] = {
        {"nb", true, false, false, false},
        {"bi", false, true, true, false},
        {"b nb", false, false, false, false},
        {"u", true, true, false, true},
        {"", true, true, false, false},
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.bold = c.boldBefore;
        ApplyFontStyle(c.codes, style);
        EXPECT_EQ(style.bold, c.bold) << c.codes;
        EXPECT_EQ(style.italic, c.italic) << c.codes;
        EXPECT_EQ(style.underline, c.underline) << c.codes;
    }
}

TEST(PrintAttributesTest, IntegersAndAlignmentsFallBackOnOtherText)
{
    EXPECT_EQ(IntegerOr("14", 12), 14);
    EXPECT_EQ(IntegerOr("14pt", 12), 12);
    // Too large for a 32-bit int, so overflow counts as unreadable.
    EXPECT_EQ(IntegerOr("99999999999", 12), 12);
    EXPECT_EQ(AlignOr("center", kLeft), kCenter);
    // Names are matched with their case, so "Right" keeps the default.
    EXPECT_EQ(AlignOr("Right", kCenter), kCenter);
    EXPECT_EQ(VAlignOr("bottom", VAlign::Top), VAlign::Bottom);
    EXPECT_EQ(VAlignOr("baseline", VAlign::Middle), VAlign::Middle);
}

}  // namespace
}  // namespace zelmora::print
