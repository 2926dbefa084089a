/*
 * Checks the conversion of line ends to CRLF, once on whole strings against fixed results, and
 * once with a text fed to the writer in three pieces, which must give the same result as the
 * whole.
 */
#include "server/CrLfText.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(CrLfText, EveryLineEndsInCrLf)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithCrLfLineEnds(c.text), c.expected) << c.text;
}

TEST(CrLfText, TextInPiecesGivesTheSameLinesWhereverItIsCut)
{
    const std::string_view texts[] = {"a\r\nb", "a\r\r\nb\r", "\n\r\n\r", "ab\ncd\r\n\r\nef"};
    for (const std::string_view text : texts) {
        const std::string whole = WithCrLfLineEnds(text);
        for (std::size_t first = 0; first <= text.size(); ++first) {
            // Cuts may coincide or fall at either end, so empty pieces are fed too. In "a\r\nb" a
            // cut at 2 parts the CR from its LF, and the two must still make one line end.
            for (std::size_t second = first; second <= text.size(); ++second) {
                std::string pieces;
                CrLfLineWriter writer(pieces);
                writer.Append(text.substr(0, first));
                writer.Append(text.substr(first, second - first));
                writer.Append(text.substr(second));
                writer.Finish();
                EXPECT_EQ(pieces, whole) << "cut at " << first << " and " << second;
            }
        }
    }
}

}  // namespace
}  // namespace zelmora
