/*
 * Checks that the parser cuts at spaces alone, drops empty pieces and keeps tabs and line breaks
 * inside a token.
 */
#include "model/IdsParser.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(IdsParser, SplitsAtSpacesOnly)
{
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"q1", {"q1"}},
        {"  q1   2 all ", {"q1", "2", "all"}},
        {"a\tb\nc d", {"a\tb\nc", "d"}},
    };
    // One parser reads every text in turn, so no result may depend on an earlier call.
    const TIdsParser parser;
    for (const Case& c : cases)
        EXPECT_EQ(parser.Parse(c.text), c.tokens) << '"' << c.text << '"';
}

}  // namespace
}  // namespace zelmora
