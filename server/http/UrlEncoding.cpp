/*
 * Percent-encoding and the clean-up of decoded text. AppendFormFields cuts a query or form into
 * pieces while it is still encoded, then sends each name and value through PercentDecode and
 * SafeText in that order. Cutting first keeps an encoded "%26" or "%3D" inside its value, and
 * cleaning last catches control characters and broken UTF-8 that only decoding brings out.
 */
#include "server/http/UrlEncoding.h"

#include "platform/Utf8Text.h"

namespace zelmora::http {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Not 0, which is the value of a real digit.
    return -1;
}

bool IsUnsafeControl(char32_t cp) { return (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0x7F; }

}  // namespace

std::string PercentDecode(std::string_view text, bool plusAsBlank)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text: "%41" passes with 0 + 2 < 3, while "%4" is copied
        // as it is.
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // "%D0" gives 13 * 16 + 0 = 208, one byte of a possibly longer UTF-8 sequence.
                result += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        result += (c == '+' && plusAsBlank) ? ' ' : c;
    }
    return result;
}

std::string PercentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // Unsigned, since a negative char would make the shift below index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string SafeText(std::string_view bytes)
{
    std::string result;
    result.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        // NextCodePoint moves pos on; the loop has no step of its own.
        const char32_t cp = NextCodePoint(bytes, pos);
        AppendUtf8(result, IsUnsafeControl(cp) ? kReplacementChar : cp);
    }
    return result;
}

void AppendFormFields(std::string_view encoded, FieldList& fields)
{
    while (!encoded.empty()) {
        const std::size_t end = encoded.find('&');
        const std::string_view piece = encoded.substr(0, end);
        encoded = end == std::string_view::npos ? std::string_view() : encoded.substr(end + 1);
        if (piece.empty())
            continue;
        // Only the first "=" separates, so "a=b=c" is the name "a" with the value "b=c".
        const std::size_t equals = piece.find('=');
        const std::string_view name = piece.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
        fields.emplace_back(SafeText(PercentDecode(name, true)), SafeText(PercentDecode(value, true)));
    }
}

}  // namespace zelmora::http
