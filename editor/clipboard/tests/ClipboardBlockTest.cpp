/*
 * Checks the two encodings the clipboard data is built from, the length-prefixed block and Base64,
 * through tables of inputs with their expected results. Broken input ends differently in each: a
 * block gives no value, Base64 raises Error.
 */
#include "editor/clipboard/Base64.h"
#include "editor/clipboard/ClipboardBlock.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zelmora::editor {
namespace {

using namespace std::string_literals;

TEST(ClipboardBlock, GivesTheTextOnlyOfAWholeBlock)
{
    struct Case {
        const char* name;
        std::string block;
        std::optional<std::string> text;
    };
    // The s suffix keeps the zero bytes, at which a plain literal would end. The 256 case fixes
    // the byte order, as its 1 stands in the second byte.
    const Case cases[] = {
        {"empty", "", std::nullopt},
        {"shorter than the length", "\x03\x00\x00"s, std::nullopt},
        {"zero length", "\x00\x00\x00\x00"s, ""},
        {"exact", "\x03\x00\x00\x00<a>"s, "<a>"},
        {"rounded up by its keeper", "\x03\x00\x00\x00<a>\x00\x00\x00"s, "<a>"},
        {"length past the end", "\x04\x00\x00\x00<a>"s, std::nullopt},
        {"negative length", "\xff\xff\xff\xff<a>"s, std::nullopt},
        {"most negative length", "\x00\x00\x00\x80<a>"s, std::nullopt},
        {"length of 256", "\x00\x01\x00\x00"s + std::string(256, 'x'), std::string(256, 'x')},
    };
    for (const Case& c : cases) {
        const auto text = ReadClipboardBlock(c.block);
        // Comparing optionals keeps an empty text, from a length of zero, apart from no text at
        // all.
        EXPECT_EQ(text ? std::optional<std::string>(std::string(*text)) : std::nullopt, c.text) << c.name;
    }
    const std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\"?><r>Привет</r>";
    const std::string block = MakeClipboardBlock(xml);
    ASSERT_EQ(block.size(), xml.size() + 4);
    // The text is 43 bytes long, so the length fits the first byte and the other three are zero.
    EXPECT_EQ(block.substr(0, 4), std::string{static_cast<char>(xml.size())} + std::string(3, '\0'));
    EXPECT_EQ(ReadClipboardBlock(block), xml);
}

TEST(Base64, EncodesAndDecodesEveryTailLength)
{
    struct Case {
        std::string bytes, text;
    };
    // One leftover byte takes two padding signs, two take one, and a full group of three takes
    // none.
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"\xff\x00\xfe"s, "/wD+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeBase64(c.bytes), c.text);
        EXPECT_EQ(DecodeBase64(c.text), c.bytes);
    }
    // Line breaks inside the text are skipped.
    EXPECT_EQ(DecodeBase64("Zm9v\r\nYg=="), "foob");
    // In order: a cut group, a foreign character, too much padding, data after the padding, and
    // padding inside a group.
    for (const char* broken : {"Zm9", "Zm9v!", "Z===", "Zg==Zg==", "Zm=v"})
        EXPECT_THROW(DecodeBase64(broken), Error) << broken;
}

}  // namespace
}  // namespace zelmora::editor
