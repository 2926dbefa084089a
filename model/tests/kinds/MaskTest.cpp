/*
 * Checks the mask language of text answers: compiling a mask into elements, matching given values
 * against it and refusing bad syntax. The right text goes in through SetRight, which compiles it,
 * and Accepts then tests a value against the compiled mask. A backslash introduces each special
 * sign, and it is doubled again in these C++ literals.
 */
#include "model/kinds/text/Mask.h"
#include "model/kinds/text/TextAnswer.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(Mask, CompilesStarsAnyCharsAndEscapedBackslashes)
{
    TMask mask;
    mask.Compile("AB\\*\\*\\?C\\\\\\*");
    // Literal runs and stars form separate elements, and two stars in a row fold into one. Within
    // a run, the flag marks "any character" and its code is 0; an escaped backslash is an ordinary
    // character.
    const std::vector<TMaskElement> expected = {
        {{{false, U'A'}, {false, U'B'}}, false},
        {{}, true},
        {{{true, 0}, {false, U'C'}, {false, U'\\'}}, false},
        {{}, true},
    };
    EXPECT_EQ(mask.Elements(), expected);
}

TEST(Mask, AnswerMatchesTrimmedValuesInAnyLetterCase)
{
    struct Case {
        const char* right;
        const char* given;
        bool accepted;
    };
    // Literals may not share characters: "ab\*ab" needs at least four, so "aba" fails. In
    // "\*aa\*a" the value "aaa" splits into "aa" and "a", while "aa" leaves nothing for the last
    // literal. Spaces around the given value are ignored.
    const Case cases[] = {
        // Without stars the whole value must match.
        {"Paris", "paris", true},
        {"Paris", "  PARIS \t", true},
        {"Paris", "Pariss", false},
        {"Paris", "xParis", false},
        // A leading star frees the start, a trailing one the end.
        {"\\*слово", "Большое СЛОВО ", true},
        {"\\*слово", "слово", true},
        {"\\*слово", "словосочетание", false},
        {"слово\\*", "словосочетание", true},
        {"\\*\\*a\\*\\*", "bab", true},
        {"ёжик", "ЁЖИК", true},
        // Literals between stars, the first held to the start and the last to the end.
        {"a\\*b\\*c", "abc", true},
        {"a\\*b\\*c", "aXbYc", true},
        {"a\\*b\\*c", "Xabc", false},
        {"a\\*b\\*c", "abcX", false},
        {"ab\\*ab", "abab", true},
        {"ab\\*ab", "ab", false},
        {"ab\\*ab", "aba", false},
        {"\\*aa\\*a", "aaa", true},
        {"\\*aa\\*a", "aa", false},
        {"\\*a\\?\\*b", "xaqb", true},
        // Any single character, and escaped backslashes.
        {"a\\?c", "abc", true},
        {"a\\?c", "ac", false},
        {"a\\?c", "abbc", false},
        {"\\?", "ж", true},
        {"\\\\", "\\", true},
        {"c:\\\\\\*", "C:\\dir", true},
        // No right text, or only a star: any value.
        {"", "что угодно", true},
        {"\\*", "x", true},
    };
    for (const Case& c : cases) {
        TTextAnswer answer;
        answer.SetRight(c.right);
        EXPECT_EQ(answer.Accepts(c.given), c.accepted) << c.right << " ~ " << c.given;
    }
    // An answer whose right text was never set behaves like one with an empty text and takes any
    // value.
    EXPECT_TRUE(TTextAnswer().Accepts("never set"));
}

TEST(Mask, MalformedRightTextIsRefusedWithTheUsersMessage)
{
    struct Case {
        const char* right;
        const char* message;
    };
    // The message shows the offending character in upper case, so "\b" is reported as "\B". A
    // backslash at the very end has its own message.
    const Case cases[] = {
        {"abc\\", "Ошибка в синтаксисе. Ожидается символ после \\"},
        {"a\\b", "Ошибка в синтаксисе. Недопустимый символ \\B"},
        {"\\ж", "Ошибка в синтаксисе. Недопустимый символ \\Ж"},
        {"\\ x", "Ошибка в синтаксисе. Недопустимый символ \\ "},
    };
    for (const Case& c : cases) {
        TTextAnswer answer;
        // A valid mask is set first, so that the check after the failure can tell whether it
        // survived.
        answer.SetRight("ok");
        try {
            answer.SetRight(c.right);
            ADD_FAILURE() << c.right;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // After a refusal the two parts differ: Right already holds the new text, while matching
        // still uses the mask compiled from "ok".
        EXPECT_EQ(answer.Right, c.right);
        EXPECT_TRUE(answer.Accepts("OK")) << "the previous mask stays";
    }
}

}  // namespace
}  // namespace zelmora
