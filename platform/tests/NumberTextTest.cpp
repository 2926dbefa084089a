/*
 * Checks that numbers are parsed strictly: text that is not a number from its first to its last
 * character gives an empty optional, and ParseInt throws an error that quotes the text.
 */
#include "platform/Errors.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(NumberText, IntegerIsSignAndDigitsOnly)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Both ends of the 32-bit range parse, and one past the top does not. The last case is an
    // Arabic-Indic digit, which does not count as a digit here.
    const Case cases[] = {
        {"0", 0},          {"42", 42},         {"+7", 7},       {"-12", -12},
        {"007", 7},        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", {}}, {"99999999999", {}}, {"", {}},       {"-", {}},
        {" 1", {}},        {"1 ", {}},          {"0x10", {}},    {"1e3", {}},
        {"1.0", {}},       {"١", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TryParseInt(c.text), c.value);
    }
    EXPECT_EQ(ParseInt("15"), 15);
    try {
        ParseInt("x1");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
    }
}

TEST(NumberText, DecimalAcceptsEitherSeparator)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // "1,5E-1" joins a comma with an exponent. A second separator is refused, and so is 1e999,
    // which overflows a double.
    const Case cases[] = {
        {"5", 5.0},   {"2.5", 2.5},   {"2,5", 2.5},   {"-0,25", -0.25}, {"+3", 3.0},
        {".5", 0.5},  {"5.", 5.0},    {"1e2", 100.0}, {"1,5E-1", 0.15}, {"", {}},
        {" 1", {}},   {"1 ", {}},     {"1.2.3", {}},  {"1,2,3", {}},    {"1e", {}},
        {"inf", {}},  {"nan", {}},    {"1e999", {}},  {"-", {}},        {"abc", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TryParseDecimal(c.text), c.value);
    }
}

}  // namespace
}  // namespace zelmora
