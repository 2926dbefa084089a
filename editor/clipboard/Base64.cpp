/*
 * Turns bytes into padded base64 and back, in groups of three bytes to four characters. Both
 * directions share one alphabet, where a character's position is its 6-bit value. Decoding is
 * strict about everything but white space, and reports bad input by throwing from Refuse.
 */
#include "editor/clipboard/Base64.h"

#include "platform/Errors.h"

#include <array>
#include <cstdint>

namespace zelmora::editor {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c)
{
    const auto at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

[[noreturn]] void Refuse()
{
    throw Error("cannot decode picture data 'base64'");
}

}  // namespace

std::string EncodeBase64(std::string_view bytes)
{
    std::string text;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Goes through uint8_t first, since a negative char would be sign-extended over the other
        // bytes.
        const std::uint32_t group = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                                    (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) | std::uint8_t(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            text += kAlphabet[(group >> shift) & 0x3f];
    }
    const std::size_t left = bytes.size() - i;
    // A single byte 0x4D becomes 0x4D0000, whose top sextets are 19 and 16, giving "TQ==".
    if (left > 0) {
        std::uint32_t group = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (left == 2)
            group |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        text += kAlphabet[(group >> 18) & 0x3f];
        text += kAlphabet[(group >> 12) & 0x3f];
        text += left == 2 ? kAlphabet[(group >> 6) & 0x3f] : '=';
        text += '=';
    }
    return text;
}

std::string DecodeBase64(std::string_view text)
{
    std::string bytes;
    std::array<int, 4> group{};
    int filled = 0;
    int padding = 0;
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        if (c == '=') {
            // A group needs two real characters to hold even one byte.
            if (filled < 2)
                Refuse();
            ++padding;
            group[static_cast<std::size_t>(filled++)] = 0;
        } else {
            const int value = Sextet(c);
            if (value < 0 || padding > 0)
                Refuse();
            group[static_cast<std::size_t>(filled++)] = value;
        }
        if (filled == 4) {
            const std::uint32_t bits = (std::uint32_t(group[0]) << 18) | (std::uint32_t(group[1]) << 12) |
                                       (std::uint32_t(group[2]) << 6) | std::uint32_t(group[3]);
            bytes += static_cast<char>((bits >> 16) & 0xff);
            // Padding drops bytes from the end: "TQ==" yields one byte, one '=' yields two.
            if (padding < 2)
                bytes += static_cast<char>((bits >> 8) & 0xff);
            if (padding < 1)
                bytes += static_cast<char>(bits & 0xff);
            filled = 0;
            // Padding above 0 makes the next alphabet character fail, and a further '=' finds
            // filled at 0.
            if (padding > 0)
                padding = 3;  // nothing may follow a padded group
        }
    }
    if (filled != 0)
        Refuse();
    return bytes;
}

}  // namespace zelmora::editor
