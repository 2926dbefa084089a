/*
 * Looks header fields up by a linear scan, comparing names letter by letter without regard to the
 * locale.
 */
#include "server/http/FieldList.h"

#include <algorithm>

namespace zelmora::http {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameHeaderName(std::string_view a, std::string_view b)
{
    // Given both ends, the comparison finds names of different lengths unequal instead of reading
    // past the shorter.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::optional<std::string> HeaderValueIn(const FieldList& headers, std::string_view name)
{
    for (const auto& [headerName, value] : headers) {
        if (SameHeaderName(headerName, name))
            return value;
    }
    return std::nullopt;
}

}  // namespace zelmora::http
