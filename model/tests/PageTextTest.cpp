/*
 * Checks how text is made fit for an XML page: XmlSafeText drops malformed UTF-8 and characters
 * that XML forbids, and PageEscape does that and also turns markup characters into entities.
 */
#include "model/PageText.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(PageText, KeepsOnlyValidUtf8OfCharactersXmlAllows)
{
    // Some literals are split right after a hex escape because a following "b" would otherwise be
    // read as one more hex digit.
    const struct {
        const char* name;
        std::string text;
        std::string kept;
    } cases[] = {
        {"Cyrillic and emoji", "Привет \xF0\x9F\x98\x80", "Привет \xF0\x9F\x98\x80"},
        {"tab and line breaks", "a\tb\r\nc", "a\tb\r\nc"},
        {"control characters", std::string("a\x01\x0B\x1F", 4) + std::string(1, '\0') + "b", "ab"},
        {"stray and truncated bytes", "a\xFF" "b\xD0", "ab"},
        {"overlong form", "a\xC0\xAF" "b", "ab"},
        {"encoded surrogate", "a\xED\xA0\x80" "b", "ab"},
        {"non-characters U+FFFE and U+FFFF", "a\xEF\xBF\xBE\xEF\xBF\xBF" "b", "ab"},
        {"a real replacement character", "a\xEF\xBF\xBD" "b", "a\xEF\xBF\xBD" "b"},
    };
    // Dropped bytes leave no substitute behind, so their neighbours join up: "a", a bad byte and
    // "b" give "ab".
    for (const auto& c : cases)
        EXPECT_EQ(XmlSafeText(c.text), c.kept) << c.name;
}

TEST(PageText, EscapeCleansThenEscapes)
{
    EXPECT_EQ(PageEscape("<a href=\"x\">&\x01</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
}

}  // namespace
}  // namespace zelmora
