/*
 * Checks the tables behind the symbol map: the list of Unicode blocks, the text that a charset and
 * a code stand for, and the charsets offered for a font. Sample block rows are compared with
 * written values, and then the rows after the first are compared with ICU's block data, so that a
 * mistake in a row outside the sample is found too. Charset 1 stands for Unicode throughout and
 * takes codes as they are, while sets with a code page decode a single byte.
 */
#include "editor/dialogs/SymbolCharsets.h"
#include "editor/dialogs/UnicodeBlocks.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <optional>
#include <string>

namespace zelmora::editor {
namespace {

TEST(UnicodeBlocksTest, TellingRowsOfTheList)
{
    struct Row {
        int index;
        std::uint32_t first;
        std::uint32_t last;
        const char* displayName;
    };
    const Row rows[] = {
        {0, 0x0020, 0xFFFF, "Вся область"},
        {1, 0x0020, 0x007F, "Основная латиница"},
        {2, 0x00A0, 0x00FF, "Латиница1"},
        {9, 0x0400, 0x04FF, "Кириллица"},
        {36, 0x1400, 0x167F, "Unified Canadian Aboriginal Syllabics"},
        {101, 0x4E00, 0x9FFF, "CJK Unified Ideographs"},
        {107, 0xD800, 0xDB7F, "Верхняя часть суррогатных пар"},
        {108, 0xDB80, 0xDBFF, "Верхняя часть суррогатных пар для частного использования"},
        {109, 0xDC00, 0xDFFF, "Нижняя часть суррогатных пар"},
        {110, 0xE000, 0xF8FF, "Область для частного использования"},
        {121, 0xFFF0, 0xFFFF, "Специальные символы"},
    };
    // This must stop the test on failure: the loop reads up to index 121, which would lie past the
    // end of a shorter list.
    ASSERT_EQ(UnicodeBlocks().size(), 122u);
    for (const Row& row : rows) {
        const TUniBlock& block = UnicodeBlocks()[row.index];
        EXPECT_EQ(block.First, row.first) << row.index;
        EXPECT_EQ(block.Last, row.last) << row.index;
        EXPECT_EQ(block.DisplayName, row.displayName) << row.index;
        // The lookup is the reverse of the table: both ends of a range lead back to its row.
        EXPECT_EQ(FindUnicodeBlock(row.first, row.last), row.index);
    }
    // Both ends must match. A range one code short is no row of the list and gives 0, the whole
    // area, not the nearest block.
    EXPECT_EQ(FindUnicodeBlock(0x0400, 0x04FE), 0);
}

// Every block row against the converter library's own block data: the name is the block's, the
// range is the whole block and no more, and the rows follow each other in code order.
TEST(UnicodeBlocksTest, EveryBlockRowIsAStandardBlock)
{
    // One less than 0x20, where the first block row starts, so that the order check below also
    // holds for that row.
    std::uint32_t previousLast = 0x1F;
    // Row 0 is skipped: it covers the whole area and is no block of the standard.
    for (std::size_t i = 1; i < UnicodeBlocks().size(); ++i) {
        const TUniBlock& block = UnicodeBlocks()[i];
        SCOPED_TRACE(std::string(block.Name));
        // The copy into a std::string gives the C function the null-terminated text it needs. For
        // an unknown name ICU returns -1, which equals no block code, so a misspelt name fails
        // below.
        const int named = u_getPropertyValueEnum(UCHAR_BLOCK, std::string(block.Name).c_str());
        EXPECT_EQ(named, ublock_getCode(static_cast<UChar32>(block.First)));
        EXPECT_EQ(named, ublock_getCode(static_cast<UChar32>(block.Last)));
        // The code after the last one must lie in another block, so a range that stops too early
        // fails. For the final row this looks at 0x10000.
        EXPECT_NE(named, ublock_getCode(static_cast<UChar32>(block.Last + 1)));
        // Basic Latin and Latin-1 begin past the control characters at their starts.
        if (i > 2)
            EXPECT_NE(named, ublock_getCode(static_cast<UChar32>(block.First - 1)));
        // Rows may leave gaps, as between 0x7F and 0xA0, but may not overlap or go back.
        EXPECT_GT(block.First, previousLast);
        EXPECT_FALSE(block.DisplayName.empty());
        previousLast = block.Last;
    }
    EXPECT_EQ(previousLast, 0xFFFFu);
}

TEST(SymbolCharsetsTest, CharsetCodePageAndCharacter)
{
    struct Case {
        const char* name;
        int charset;
        std::uint32_t code;
        std::optional<std::string> text;
    };
    // With a code page the low byte counts: 0x1C0 is cut to 0xC0, which is "А" in set 204. A lead
    // byte of a two-byte set is no character alone and gives nothing. Sets 2 and 163 have no page
    // to go through and take the code itself, so 0xC3 is "Ã". In Unicode, surrogates,
    // non-characters, control characters and 0 give nothing, while private use codes are passed
    // on.
    const Case cases[] = {
        {"Russian 0xC0", 204, 0xC0, "А"},
        {"Russian takes the low byte", 204, 0x1C0, "А"},
        {"Russian byte the page leaves out", 204, 0x98, std::nullopt},
        {"ANSI", 0, 0xE9, "é"},
        {"ANSI euro", 0, 0x80, "€"},
        {"Greek", 161, 0xC1, "Α"},
        {"East European", 238, 0xA3, "Ł"},
        {"Turkish", 162, 0xF0, "ğ"},
        {"Baltic", 186, 0xE8, "č"},
        {"Hebrew", 177, 0xE0, "א"},
        {"Arabic", 178, 0xC7, "ا"},
        {"Thai", 222, 0xA1, "ก"},
        {"Shift-JIS single byte", 128, 0xB1, "ｱ"},
        {"Shift-JIS lead byte", 128, 0x82, std::nullopt},
        {"GB2312 lead byte", 134, 0xB0, std::nullopt},
        {"Hangul lead byte", 129, 0xB0, std::nullopt},
        {"Big5 lead byte", 136, 0xA4, std::nullopt},
        {"Big5 ASCII", 136, 0x41, "A"},
        {"Johab ASCII", 130, 0x41, "A"},
        {"Johab lead byte", 130, 0xC0, std::nullopt},
        {"symbol set takes the code itself", 2, 0xF0, "ð"},
        {"Vietnamese has no page", 163, 0xC3, "Ã"},
        {"Unicode Io", 1, 0x0401, "Ё"},
        {"Unicode ideograph", 1, 0x4E00, "一"},
        {"Unicode private use", 1, 0xE000, "\xEE\x80\x80"},
        {"high surrogate", 1, 0xD800, std::nullopt},
        {"low surrogate", 1, 0xDFFF, std::nullopt},
        {"non-character FDD0", 1, 0xFDD0, std::nullopt},
        {"non-character FFFE", 1, 0xFFFE, std::nullopt},
        {"non-character FFFF", 1, 0xFFFF, std::nullopt},
        {"control character", 1, 0x85, std::nullopt},
        {"nothing chosen", 1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SymbolText(c.charset, c.code), c.text);
    }
    EXPECT_EQ(CharsetCodePage(204), 1251);
    EXPECT_EQ(CharsetCodePage(130), 1361);
    // No value, rather than a page number of 0, tells the caller that the set has no page to
    // decode with.
    EXPECT_EQ(CharsetCodePage(1), std::nullopt);
    EXPECT_EQ(CharsetCodePage(2), std::nullopt);
}

TEST(SymbolCharsetsTest, FontCharsetListIsSortedOnceEachWithUnicodeForAChoice)
{
    struct Case {
        const char* name;
        std::vector<TFontCharset> found;
        std::vector<TFontCharset> list;
    };
    const TFontCharset western{"Западноевропейский", 0}, cyrillic{"Кириллица", 204}, greek{"Греческий", 161},
        mac{"Mac", 77}, symbol{"Символ", 2}, unicode{"Юникод", 1};
    // The Macintosh set is dropped and repeats are merged before the sets are counted, so Mac with
    // Cyrillic counts as one set and gets no Unicode entry. Unicode is added when several sets
    // remain, or when there are none, so that the list is not empty. The rest are sorted by name,
    // not by number: 161, 0, 204.
    const Case cases[] = {
        {"several sets", {western, cyrillic, mac, greek, cyrillic}, {greek, western, cyrillic, unicode}},
        {"one set offers no Unicode", {symbol}, {symbol}},
        {"one set and the Macintosh one", {mac, cyrillic}, {cyrillic}},
        {"no set", {}, {unicode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharsetList(c.found), c.list);
    }
}

}  // namespace
}  // namespace zelmora::editor
