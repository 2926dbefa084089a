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

}  // namespace
}  // namespace zelmora
