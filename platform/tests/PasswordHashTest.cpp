/*
 * Follows a password from typed text to stored hash and back. HashPassword and VerifyPassword make
 * and check hashes, IsPasswordHash decides which text counts as one, and StoredPassword with
 * PasswordMatches cover the login rules for blanks and empty passwords. A salt makes hashes of the
 * same password differ, so the tests ask whether a hash opens and do not compare it with fixed
 * text.
 */
#include "platform/Errors.h"
#include "platform/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmora {
namespace {

using namespace std::string_literals;

TEST(PasswordHash, AHashOpensOnlyToItsOwnPasswordAndNeverRepeats)
{
    const std::string hash = HashPassword("Пароль 1");
    EXPECT_TRUE(hash.starts_with("$y$")) << hash;
    EXPECT_TRUE(IsPasswordHash(hash)) << hash;
    EXPECT_EQ(hash.find("Пароль"), std::string::npos);
    EXPECT_NE(HashPassword("Пароль 1"), hash) << "every hash has its own salt";

    EXPECT_TRUE(VerifyPassword("Пароль 1", hash));
    // The s suffix keeps the bytes from \0 on; a plain literal would be cut there and turn into
    // the right password.
    for (const std::string& wrong : {"пароль 1"s, "Пароль 1 "s, " Пароль 1"s, "Пароль"s, "Пароль 12"s, ""s,
                                     "Пароль 1\0"s, "Пароль 1\0x"s}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(VerifyPassword(wrong, hash));
    }

    // A cheaper or dearer cost is written into the hash, which still opens to its password.
    const std::string cheap = HashPassword("x", 1);
    const std::string dear = HashPassword("x", 3);
    // Seven characters hold the prefix and the cost parameters, as in "$y$j9T$", so the salt
    // cannot be what makes the two differ.
    EXPECT_NE(cheap.substr(0, 7), dear.substr(0, 7));
    EXPECT_TRUE(VerifyPassword("x", cheap));
    EXPECT_TRUE(VerifyPassword("x", dear));
}

TEST(PasswordHash, OnlyTheExactShapeOfAHashCountsAsOne)
{
    const std::string hash = HashPassword("secret");
    // The last case rebuilds the whole hash and adds a field to it. The one before has the form of
    // another crypt scheme and is refused for that.
    const std::string cases[] = {
        "",
        "secret",
        "$y$",
        "$y$j9T$salt$",
        hash.substr(0, hash.size() - 1),
        hash + "A",
        hash + " ",
        hash.substr(0, hash.size() - 1) + "!",
        "$6$rounds=5000$salt$" + std::string(86, 'a'),
        "$y$" + hash.substr(3) + "$x",
    };
    for (const std::string& value : cases) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(IsPasswordHash(value));
        EXPECT_FALSE(VerifyPassword("secret", value));
    }
    // A plain value equal to the password is not a hash and lets nobody in.
    EXPECT_FALSE(VerifyPassword("secret", "secret"));
}

TEST(PasswordHash, StoredValuesKeepTheLoginRules)
{
    struct Case {
        const char* name;
        std::string typed;   // the password stored
        std::string posted;  // the password tried
        bool opens;
    };
    // Only the stored side is trimmed: "  pass\t " is hashed as "pass", while a posted "pass " is
    // tried as it stands.
    const Case cases[] = {
        {"the same", "secret", "secret", true},
        {"another case", "secret", "Secret", false},
        {"stored trimmed", "  pass\t ", "pass", true},
        {"posted not trimmed", "pass", "pass ", false},
        {"blanks inside stay", "a  b", "a  b", true},
        {"blanks inside count", "a  b", "a b", false},
        {"empty opens to empty", "", "", true},
        {"blank is stored empty", "   ", "", true},
        {"empty refuses a blank", "", " ", false},
        {"empty refuses a word", "", "secret", false},
        {"nothing opens to empty", "secret", "", false},
        {"NUL does not cut", "secret", "secret\0"s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stored = StoredPassword(c.typed);
        EXPECT_EQ(stored.empty(), c.typed.find_first_not_of(" \t") == std::string::npos);
        EXPECT_EQ(PasswordMatches(stored, c.posted), c.opens);
        // For an empty stored value this makes three blanks, which must still mean an empty
        // password.
        EXPECT_EQ(PasswordMatches("  " + stored + " ", c.posted), c.opens) << "the stored value is trimmed";
    }
    EXPECT_FALSE(PasswordMatches("secret", "secret")) << "a plain stored value opens to nothing";
}

TEST(PasswordHash, WhatCannotBeHashedIsRefusedWithItsCause)
{
    // The limit counts bytes, not letters: Cyrillic takes two bytes a letter, so 255 letters fit
    // and 256 do not.
    const std::string longest(511, 'x');
    EXPECT_TRUE(IsHashablePassword(longest));
    EXPECT_TRUE(VerifyPassword(longest, HashPassword(longest)));
    // The first value is short enough, but crypt reads a C string and would hash only the "a"
    // before the NUL.
    for (const std::string& refused : {"a\0b"s, std::string(512, 'x')}) {
        SCOPED_TRACE(refused.size());
        EXPECT_FALSE(IsHashablePassword(refused));
        try {
            HashPassword(refused);
            // Unlike FAIL, this does not leave the test, so the next value is still tried.
            ADD_FAILURE() << "hashed";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "cannot hash a password that holds a NUL character or is 512 bytes long or longer");
        }
    }
}

}  // namespace
}  // namespace zelmora
