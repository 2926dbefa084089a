/*
 * Checks the UTF-8 helpers on ASCII, Cyrillic and broken bytes. Decoding puts U+FFFD in place of
 * what it cannot read, and the count of code points must agree with the decoded text.
 */
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(Utf8Text, CodePointsOfValidAndBrokenText)
{
    struct Case {
        const char* name;
        std::string text;
        std::u32string codePoints;
        bool valid;
    };
    // In the broken cases each bad byte gives its own U+FFFD, so the three bytes of the surrogate
    // give three. U+FFFD in the result does not prove an error, as the last case is valid text
    // that holds it.
    const Case cases[] = {
        {"empty", "", U"", true},
        {"ascii", "ab", U"ab", true},
        {"cyrillic", "Ёж", U"Ёж", true},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600", true},
        {"lone continuation", "a\x80z", U"a\uFFFDz", false},
        {"truncated", "\xD0", U"\uFFFD", false},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD", false},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},
        {"replacement char itself", "\xEF\xBF\xBD", U"\uFFFD", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToCodePoints(c.text), c.codePoints);
        EXPECT_EQ(CodePointCount(c.text), c.codePoints.size());
        EXPECT_EQ(IsValidUtf8(c.text), c.valid);
    }
    EXPECT_EQ(FromCodePoints(U"Жи\U0001F600"), "Жи\xF0\x9F\x98\x80");
}

TEST(Utf8Text, UpperAndCaseInsensitiveComparison)
{
    EXPECT_EQ(UpperText("привет, World ё"), "ПРИВЕТ, WORLD Ё");
    EXPECT_EQ(LowerText("ПРИВЕТ Ё"), "привет ё");
    // One code point in, one out: lengths in characters never change.
    EXPECT_EQ(CodePointCount(UpperText("straße")), 6u);

    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"Москва", "МОСКВА", 0}, {"ёлка", "ЁЛКА", 0}, {"abc", "ABD", -1},
        {"б", "А", 1},           {"ab", "a", 1},       {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int order = CompareTextNoCase(c.a, c.b);
        // Reduces the result to -1, 0 or 1, so only its sign matters.
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        EXPECT_EQ(SameTextNoCase(c.a, c.b), c.order == 0);
    }
}

TEST(Utf8Text, TrimDropsControlsAndSpacesOnly)
{
    EXPECT_EQ(Trim(" \t\r\n слово \x01"), "слово");
    // C2 A0 is a no-break space, which Trim must keep.
    EXPECT_EQ(Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
}

TEST(Utf8Text, SplitAndReplace)
{
    EXPECT_EQ(SplitText("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    // Empty text gives one empty part, not an empty list.
    EXPECT_EQ(SplitText("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(ReplaceAll("a&b&", "&", "&amp;"), "a&amp;b&amp;");
    // The search goes on after the replaced pair, so the third "a" has no partner and stays.
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
}

}  // namespace
}  // namespace zelmora
