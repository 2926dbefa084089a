/*
 * Walks UTF-8 text one code point at a time and builds counting, case mapping and comparison on
 * that walk. DecodeOne is the single decoder: it moves the caller's position and reports validity,
 * which NextCodePoint drops and IsValidUtf8 keeps. AppendUtf8 encodes for the way back, so text
 * that is decoded, mapped and appended comes out with its malformed bytes turned into U+FFFD.
 * Trimming, splitting and replacing work on raw bytes instead and leave malformed ones as they
 * are. Nothing is remembered between calls.
 */
#include "platform/Utf8Text.h"

#include <unicode/uchar.h>

namespace zelmora {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

namespace {

// Decodes one code point; an invalid or truncated sequence yields U+FFFD over its first byte only.
char32_t DecodeOne(std::string_view text, std::size_t& pos, bool& valid)
{
    valid = true;
    // The lead byte is read unchecked, so callers must make sure that pos is below text.size().
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    // The smallest value that needs this many bytes; anything lower is an overlong form. C0 80
    // decodes to 0, which is below 0x80, and is refused.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    }
    // A stray continuation byte, or a lead of F8 and above, matches no branch and leaves length at
    // 0. The size test keeps the loop inside the text when a sequence is cut off at its end.
    bool ok = length != 0 && pos + length <= text.size();
    for (std::size_t i = 1; ok && i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        ok = IsContinuation(byte);
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (byte & 0x3F);
    }
    if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        valid = false;
        // Moving by one byte keeps a good character right after the bad one: C3 41 reads as U+FFFD
        // and then "A".
        ++pos;
        return kReplacementChar;
    }
    pos += length;
    return cp;
}

}  // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& pos)
{
    bool valid = true;
    return DecodeOne(text, pos, valid);
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // Surrogates and values past U+10FFFF have no UTF-8 form; they are the same ranges that
    // DecodeOne refuses.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string ToCodePoints(std::string_view text)
{
    std::u32string result;
    // A code point takes at least one byte, so the byte count is an upper bound and the loop never
    // has to reallocate.
    result.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        result += NextCodePoint(text, pos);
    return result;
}

std::string FromCodePoints(std::u32string_view cps)
{
    std::string result;
    result.reserve(cps.size());
    for (char32_t cp : cps)
        AppendUtf8(result, cp);
    return result;
}

std::size_t CodePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        NextCodePoint(text, pos);
    return count;
}

bool IsValidUtf8(std::string_view text)
{
    bool valid = true;
    // The loop must stop at the first bad sequence, because the next good one would set valid back
    // to true. Empty text is valid.
    for (std::size_t pos = 0; pos < text.size() && valid;)
        DecodeOne(text, pos, valid);
    return valid;
}

// A one-to-one mapping: a letter whose capital form is two characters, such as "ß", stays as it
// is.
char32_t UpperChar(char32_t cp) { return static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp))); }

std::string UpperText(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        AppendUtf8(result, UpperChar(NextCodePoint(text, pos)));
    return result;
}

std::string LowerText(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        AppendUtf8(result, static_cast<char32_t>(u_tolower(static_cast<UChar32>(NextCodePoint(text, pos)))));
    return result;
}

int CompareTextNoCase(std::string_view a, std::string_view b)
{
    std::size_t pa = 0;
    std::size_t pb = 0;
    while (pa < a.size() && pb < b.size()) {
        // The order is that of the folded code point values, not of any alphabet. Malformed bytes
        // all read as U+FFFD, so two different ones compare equal.
        const auto ca = u_foldCase(static_cast<UChar32>(NextCodePoint(a, pa)), U_FOLD_CASE_DEFAULT);
        const auto cb = u_foldCase(static_cast<UChar32>(NextCodePoint(b, pb)), U_FOLD_CASE_DEFAULT);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Up to here the texts agree, so the one with something left is the greater: "ab" sorts before
    // "abc".
    if (pa < a.size())
        return 1;
    if (pb < b.size())
        return -1;
    return 0;
}

bool SameTextNoCase(std::string_view a, std::string_view b) { return CompareTextNoCase(a, b) == 0; }

std::string TrimLeft(std::string_view text)
{
    std::size_t start = 0;
    // Without the cast, the bytes of a Cyrillic letter would be negative where char is signed, and
    // would be trimmed as blanks.
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= ' ')
        ++start;
    return std::string(text.substr(start));
}

std::string TrimRight(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return std::string(text.substr(0, end));
}

std::string_view TrimmedView(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= ' ')
        ++start;
    std::size_t end = text.size();
    // Stopping at start gives an empty view for text made of blanks only.
    while (end > start && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(start, end - start);
}

std::string Trim(std::string_view text) { return std::string(TrimmedView(text)); }

std::vector<std::string> SplitText(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        // What follows the last separator is a piece too: "a," gives "a" and "", and empty text
        // gives one empty piece.
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    // An empty pattern matches at every position without moving start, so the loop would never
    // end.
    if (from.empty())
        return std::string(text);
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(from, start);
        if (at == std::string_view::npos) {
            result.append(text.substr(start));
            return result;
        }
        result.append(text.substr(start, at - start));
        result.append(to);
        // The search goes on behind the match in the source, so inserted text is not searched
        // again: replacing "aa" by "a" in "aaa" gives "aa".
        start = at + from.size();
    }
}

}  // namespace zelmora
