/*
 * Reduces text to the characters XML permits and, for page output, escapes what remains.
 */
#include "model/PageText.h"

#include "model/Tools.h"

#include "platform/Utf8Text.h"

namespace zelmora {

namespace {

bool IsXmlChar(char32_t cp)
{
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

}  // namespace

std::string XmlSafeText(std::string_view text)
{
    static constexpr std::string_view kEncodedReplacement = "\xEF\xBF\xBD";
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        // The call advances pos, so the bytes from start to pos are the sequence just decoded.
        const char32_t cp = NextCodePoint(text, pos);
        // The decoder reads a broken sequence as U+FFFD; only a real, encoded U+FFFD stays.
        if (cp == kReplacementChar && text.substr(start, pos - start) != kEncodedReplacement)
            continue;
        // Copies the original bytes instead of encoding the code point again. A control character
        // such as U+0001 between two letters vanishes and the letters join.
        if (IsXmlChar(cp))
            result.append(text.substr(start, pos - start));
    }
    return result;
}

std::string PageEscape(std::string_view text) { return XmlEscape(XmlSafeText(text)); }

}  // namespace zelmora
