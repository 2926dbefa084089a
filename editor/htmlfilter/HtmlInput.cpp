/*
 * Cleans text in two passes for the HTML parser. HtmlSafeText works through code points, and
 * PrepareHtmlInput then scans its result for "<!" and decides by the next characters whether to
 * copy or cut.
 */
#include "editor/htmlfilter/HtmlInput.h"

#include "platform/Utf8Text.h"

namespace zelmora {

namespace {

bool IsAllowedControl(unsigned char byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }

// Surrogates U+D800 to U+DFFF would encode as ED, A0 to BF, 80 to BF; ED A0 80 is U+D800. A
// sequence cut short by the end of the text does not match.
bool IsEncodedSurrogate(std::string_view text, std::size_t pos)
{
    return pos + 2 < text.size() && static_cast<unsigned char>(text[pos]) == 0xED &&
           (static_cast<unsigned char>(text[pos + 1]) & 0xE0) == 0xA0 &&
           (static_cast<unsigned char>(text[pos + 2]) & 0xC0) == 0x80;
}

// Skips a comment from its "<!--" and returns the position after its "-->" (or the end).
std::size_t SkipComment(std::string_view html, std::size_t pos, std::string& out)
{
    // The search starts behind the four characters of "<!--", so its own dashes cannot serve as
    // the end. The comment is copied to out unchanged.
    const std::size_t end = html.find("-->", pos + 4);
    const std::size_t stop = end == std::string_view::npos ? html.size() : end + 3;
    out.append(html.substr(pos, stop - pos));
    return stop;
}

}  // namespace

std::string HtmlSafeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            if (byte >= 0x20 || IsAllowedControl(byte))
                out += static_cast<char>(byte);
            ++pos;
            continue;
        }
        // Tested before NextCodePoint, so that all three bytes go together instead of being
        // decoded.
        if (IsEncodedSurrogate(text, pos)) {
            pos += 3;
            continue;
        }
        const char32_t cp = NextCodePoint(text, pos);
        if (cp != 0xFFFE && cp != 0xFFFF)
            AppendUtf8(out, cp);
    }
    return out;
}

std::string PrepareHtmlInput(std::string_view html)
{
    const std::string safe = HtmlSafeText(html);
    const std::string_view text = safe;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find("<!", pos);
        if (open == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, open - pos));
        if (text.compare(open, 4, "<!--") == 0) {
            // A conditional comment holds "<![endif]" before its own "-->": it must stay whole.
            pos = SkipComment(text, open, out);
        } else if (text.compare(open, 3, "<![") == 0) {
            // Only the marker goes: "<![if x]>text<![endif]>" becomes "text". Without a ">" the
            // rest of the input is dropped.
            const std::size_t close = text.find('>', open);
            pos = close == std::string_view::npos ? text.size() : close + 1;
        } else {
            // Anything else, such as a doctype, keeps its "<!", and the scan moves past it.
            out.append("<!");
            pos = open + 2;
        }
    }
    return out;
}

}  // namespace zelmora
