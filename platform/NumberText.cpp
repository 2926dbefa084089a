/*
 * Turns text into 32-bit integers and doubles, refusing the whole text when any character is left
 * over. ParseInt wraps TryParseInt and turns its empty result into an exception. TryParseDecimal
 * first rewrites the text into the form std::from_chars reads, then lets that do the conversion.
 */
#include "platform/NumberText.h"

#include "platform/Errors.h"

#include <charconv>
#include <cmath>
#include <string>

namespace zelmora {

std::optional<std::int32_t> TryParseInt(std::string_view text)
{
    bool negative = false;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    if (pos == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The limit is one above the largest positive value, so that "-2147483648" still passes;
        // stopping here also keeps the 64-bit value from overflowing, however many digits follow.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Only an unsigned or "+" 2147483648 is caught here.
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t ParseInt(std::string_view text)
{
    if (auto value = TryParseInt(text))
        return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

std::optional<double> TryParseDecimal(std::string_view text)
{
    std::string normal;
    normal.reserve(text.size());
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        normal += text[pos++];
    bool digits = false;
    bool separator = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            digits = true;
            normal += c;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
            normal += '.';
        } else {
            break;
        }
    }
    // One digit on either side of the separator is enough: "5," and ",5" pass, a lone "," does
    // not.
    if (!digits)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        normal += text[pos++];
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            normal += text[pos++];
        const std::size_t exponentStart = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
            normal += text[pos++];
        if (pos == exponentStart)
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    double value = 0;
    const char* first = normal.data();
    // std::from_chars takes a leading minus but no plus.
    if (*first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, normal.data() + normal.size(), value);
    // A number too large for a double, such as "1e999", is refused here.
    if (ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace zelmora
