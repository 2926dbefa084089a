/*
 * Runs LoginSpellingFault over a table of logins and compares the whole message, in which an empty
 * text means that the login is accepted. The refused ones hold invisible characters, broken bytes,
 * or Latin and Cyrillic letters together.
 */
#include "database/LoginSpelling.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

constexpr const char* kInvisible =
    "В логине есть невидимые или служебные знаки, из-за которых он выглядит так же, как другой логин: ";
constexpr const char* kMixed = "В логине смешаны латинские и русские буквы, и он выглядит так же, как другой логин: ";

TEST(LoginSpellingTest, ALoginThatCouldPassForAnotherIsRefusedNamingTheCharacters)
{
    const struct {
        const char* login;
        // A character is named once however often it occurs, as with the two no-break spaces. A
        // tab gets its number alone, and the two invalid bytes are reported together as U+FFFD.
        std::string fault;
    } cases[] = {
        {"ivanov", ""},
        {"Иванов", ""},
        {"Анна Петрова", ""},
        {"o'brien-2.b_c", ""},
        {"ёжик", ""},
        {"Jürgen", ""},
        {"10А класс", ""},
        {"iva\u200Bnov", std::string(kInvisible) + "U+200B ZERO WIDTH SPACE. Наберите логин заново, без этих знаков."},
        {"ivan\u00A0petrov\u00A0", std::string(kInvisible) + "U+00A0 NO-BREAK SPACE. Наберите логин заново, без этих знаков."},
        {"\u202Evonavi\u2060", std::string(kInvisible) +
                                   "U+202E RIGHT-TO-LEFT OVERRIDE, U+2060 WORD JOINER. Наберите логин заново, без этих знаков."},
        {"iv\tan", std::string(kInvisible) + "U+0009. Наберите логин заново, без этих знаков."},
        {"iva\u00ADnov", std::string(kInvisible) + "U+00AD SOFT HYPHEN. Наберите логин заново, без этих знаков."},
        {"ivan\u3164", std::string(kInvisible) + "U+3164 HANGUL FILLER. Наберите логин заново, без этих знаков."},
        {"al\u0435x", std::string(kMixed) + "русские «е» (U+0435) среди латинских. Наберите логин буквами одного алфавита."},
        {"\u0441\u0435x", std::string(kMixed) +
                              "латинские «x» (U+0078) среди русских. Наберите логин буквами одного алфавита."},
        {"p\u0435t\u0435r", std::string(kMixed) +
                                "русские «е» (U+0435) среди латинских. Наберите логин буквами одного алфавита."},
        {"\xFF\xFE", std::string(kInvisible) + "U+FFFD. Наберите логин заново, без этих знаков."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        EXPECT_EQ(LoginSpellingFault(c.login), c.fault);
    }
}

}  // namespace
}  // namespace zelmora
