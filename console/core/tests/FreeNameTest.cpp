/*
 * Runs FreeName over a table of base names, its callback answering from a set of taken names, and
 * compares the name that comes back.
 */
#include "console/core/FreeName.h"

#include <gtest/gtest.h>

#include <set>

namespace zelmora::console {
namespace {

TEST(FreeName, CountsUpFromTheBasesOwnNumberKeepingItsWidth)
{
    struct Case {
        std::string base;
        std::set<std::string> taken;
        std::string expected;
    };
    // A base without a number starts at 1 and is not offered bare; one with a number is tried
    // first as it stands. 009 steps to 010 within its width, 99 grows to 100, and the values past
    // 32 and 64 bits must carry on without overflow.
    const Case cases[] = {
        {"Группа", {}, "Группа1"},
        {"Группа", {"Группа1", "Группа2"}, "Группа3"},
        {"Группа7", {}, "Группа7"},
        {"Группа7", {"Группа7", "Группа8"}, "Группа9"},
        {"2024", {"2024"}, "2025"},
        {"user007", {"user007"}, "user008"},
        {"user009", {"user009"}, "user010"},
        {"ab99", {"ab99"}, "ab100"},
        {"x99999999999999999999", {"x99999999999999999999"}, "x100000000000000000000"},
        {"4294967295", {"4294967295"}, "4294967296"},
        {"", {}, "1"},
        {"", {"1"}, "2"},
        {"0", {"0"}, "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FreeName(c.base, [&](const std::string& name) { return !c.taken.contains(name); }), c.expected)
            << "base '" << c.base << "'";
    }
}

}  // namespace
}  // namespace zelmora::console
