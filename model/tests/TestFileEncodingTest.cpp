/*
 * Checks how a test file's encoding is named and how its text becomes bytes. ForWriting and
 * ForReading settle on a name, from the requested one or from the declaration and first bytes, and
 * Encode converts UTF-8 text or throws when a character does not fit.
 */
#include "model/TestFileEncoding.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

using namespace file_encoding;

TEST(TestFileEncoding, WritesOnlyTheFourNamesSpeltExactly)
{
    EXPECT_EQ(ForWriting("UTF-16"), kUtf16);
    EXPECT_EQ(ForWriting("Windows-1251"), kCyrillic);
    EXPECT_EQ(ForWriting("ISO-8859-1"), kLatin1);
    // The match is case-sensitive, and whatever does not match falls back to UTF-8 without an
    // error.
    EXPECT_EQ(ForWriting("windows-1251"), kUtf8);
    EXPECT_EQ(ForWriting("KOI8-R"), kUtf8);
    EXPECT_EQ(ForWriting(""), kUtf8);
}

TEST(TestFileEncoding, NamesAReadFileByOneOfTheFiveNames)
{
    struct Case {
        const char* declared;
        std::string_view firstBytes;
        std::string_view name;
    };
    // Reading is more lenient than writing: case and aliases are accepted. With no declared name
    // the byte order mark decides, and without a mark the file is UTF-8.
    const Case cases[] = {
        {"UTF-8", "<?xml", kUtf8},
        {"utf8", "<?xml", kUtf8},
        {"", "\xEF\xBB\xBF<test", kUtf8},
        {"", "<test", kUtf8},
        {"UTF-16", "\xFF\xFE<", kUtf16},
        {"utf-16le", "\xFF\xFE<", kUtf16},
        {"", "\xFE\xFF\0<", kUtf16},
        {"latin1", "<?xml", kLatin1},
        {"ISO_8859-1", "<?xml", kLatin1},
        {"windows-1251", "<?xml", kCyrillic},
        {"cp1251", "<?xml", kCyrillic},
        {"KOI8-R", "<?xml", kUnknown},
        {"no-such-encoding", "<?xml", kUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ForReading(c.declared, c.firstBytes), c.name) << c.declared;
}

TEST(TestFileEncoding, EncodesBehindAByteOrderMark)
{
    EXPECT_EQ(Encode("<a>Я</a>", kUtf8), "\xEF\xBB\xBF<a>Я</a>");
    // The length is given because the bytes include zeros. The literal is split so that the letter
    // a is not read as part of the hex escape. The emoji takes a surrogate pair, so 2 + 2 + 2 + 4
    // bytes make 10.
    EXPECT_EQ(Encode("aЯ😀", kUtf16), std::string("\xFF\xFE" "a\0\x2F\x04\x3D\xD8\x00\xDE", 10));
    EXPECT_EQ(Encode("aé", kLatin1), "a\xE9");
    EXPECT_EQ(Encode("aЯ«€", kCyrillic), "a\xDF\xAB\x88");
}

TEST(TestFileEncoding, RefusesWhatAnEightBitEncodingCannotHold)
{
    struct Case {
        std::string_view text;
        std::string_view encoding;
        const char* message;
    };
    // Windows-1251 has the euro sign but no é, and ISO-8859-1 has é but no euro sign.
    const Case cases[] = {
        {"Привет", kLatin1, "UU=Cannot convert UCS-4 character to ISO-8859-1"},
        {"a€", kLatin1, "UU=Cannot convert UCS-4 character to ISO-8859-1"},
        {"café", kCyrillic, "UU=Cannot convert UCS-4 character to Windows-1251"},
        {"中", kCyrillic, "UU=Cannot convert UCS-4 character to Windows-1251"},
    };
    for (const Case& c : cases) {
        try {
            Encode(c.text, c.encoding);
            ADD_FAILURE() << c.text << " encoded";
        } catch (const EBadEncoding& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace zelmora
