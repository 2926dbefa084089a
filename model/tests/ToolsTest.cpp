/*
 * Checks the text, list, random-name and encoding helpers, mostly by running tables of inputs and
 * expected results through one function at a time. The helpers are called directly, without a
 * document. Random names are the exception to plain input and output: they depend on a seed, which
 * the test sets so that the draws repeat.
 */
#include "model/Tools.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace zelmora {
namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(Tools, CollapseSpacesKeepsOneSpacePerRun)
{
    // Runs at either end shrink to one space but are not trimmed away: "  a" becomes " a".
    const TextCase cases[] = {
        {"a \r\n\tb", "a b"},
        {"  a", " a"},
        {"a\t\t", "a "},
        {"a\xC2\xA0 b", "a\xC2\xA0 b"},  // a no-break space is not white space here
        {"", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(CollapseSpaces(c.input), c.expected) << c.input;
    // The explicit length keeps both zero bytes in the string; a plain literal would end at the
    // first. Together they count as one run of white space.
    EXPECT_EQ(CollapseSpaces(std::string("a\0\0b", 4)), "a b");
}

TEST(Tools, XmlEscapeAndUnescape)
{
    // The apostrophe stays as it is, while double quotes, angle brackets and ampersands are
    // replaced.
    EXPECT_EQ(XmlEscape(R"(<a href="x">&'</a>)"), "&lt;a href=&quot;x&quot;&gt;&amp;'&lt;/a&gt;");
    // Entity names match in either letter case. Entities outside the supported set and unfinished
    // ones pass through unchanged.
    const TextCase unescape[] = {
        {"&LT;b&Gt;", "<b>"},
        {"&amp;lt;", "&lt;"},      // one level only
        {"&amp;quot;", "\""},      // the quote entity is decoded after the ampersand
        {"&apos;&nbsp;", "&apos;&nbsp;"},
        {"&am", "&am"},
    };
    for (const TextCase& c : unescape)
        EXPECT_EQ(XmlUnescape(c.input), c.expected) << c.input;
}

TEST(Tools, HtmlToPlainText)
{
    // The spelled-out "&nbsp;" stays in the text, but real no-break space characters at the ends
    // are trimmed. The decoded "<" in "1 < 2" must not be taken for the start of a tag, whereas a
    // tag that never closes swallows the rest.
    const TextCase cases[] = {
        {"  <p> <b>Слово</b> </p>  ", "Слово"},
        {"a&nbsp;b", "a&nbsp;b"},
        {"<p>\xC2\xA0 \xC2\xA0x y</p>", "x y"},
        {"1 &lt; 2<br/>и\r\n3", "1 < 2 и 3"},
        // Paragraphs, cells and list items stay apart; inline tags join what they split.
        {"<p>Сколько будет 199 + 1?</p><p>200</p><p>?Выберите ответ</p>", "Сколько будет 199 + 1? 200 ?Выберите ответ"},
        {"<P ALIGN=\"left\">a</P><DIV>b</DIV><ul><li>c</li><li>d</li></ul>", "a b c d"},
        {"<table><tr><td>1</td><td>2</td></tr></table>x", "1 2 x"},
        {"E=mc<sup>2</sup>, H<sub>2</sub>O, <b>жир</b><i>ный</i><font face=\"Arial\">!</font>", "E=mc2, H2O, жирный!"},
        {"text <unclosed", "text"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(HtmlToPlainText(c.input), c.expected) << c.input;
}

TEST(Tools, IntegerListToTextCountsFromOne)
{
    // The list holds zero-based indexes and the text counts from one, so 0, 3, 6 reads "1,4,7".
    // The second argument is used only when the list is empty.
    EXPECT_EQ(IntegerListToText(TIntegerList{0, 3, 6}, "все"), "1,4,7");
    EXPECT_EQ(IntegerListToText(TIntegerList{}, "все"), "все");
}

TEST(Tools, EffectiveCountFallsBackToTheWholeList)
{
    const TIntegerList three{4, 5, 6};
    // A request counts only from 1 up to the list's size; 0, -1 and 5 all give the full 3.
    const std::pair<int, int> cases[] = {{0, 3}, {-1, 3}, {5, 3}, {2, 2}, {3, 3}, {1, 1}};
    for (const auto& [requested, expected] : cases)
        EXPECT_EQ(EffectiveCount(three, requested), expected) << requested;
    EXPECT_EQ(EffectiveCount(TIntegerList{}, 2), 0);
}

TEST(Tools, RandomNameDrawsDigitsAndCapitals)
{
    testing::SeedRandom(11);
    const std::string first = RandomName();
    testing::SeedRandom(11);
    EXPECT_EQ(RandomName(), first);
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        const std::string name = RandomName();
        ASSERT_EQ(name.size(), 8u);
        EXPECT_EQ(name.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << name;
        names.insert(name);
    }
    // Eight characters out of 36 give about 2.8 trillion names, so a repeat within 200 draws would
    // point to a poor generator.
    EXPECT_EQ(names.size(), 200u);
}

TEST(Tools, EncodingNamesForTheSaveDialog)
{
    // The entry put in beforehand shows that names are appended and the caller's list is not
    // cleared.
    std::vector<std::string> lines{"keep"};
    FillEncodingNames(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"keep", "Юникод (UTF-8)", "Юникод (UTF-16)",
                                               "Западноевропейская (ISO-8859-1)", "Кирилица (Windows-1251)"}));
    // The mark is returned as one code point, not as its encoded bytes.
    EXPECT_EQ(EncodingBom("UTF-8"), U'\uFEFF');
}

}  // namespace
}  // namespace zelmora
