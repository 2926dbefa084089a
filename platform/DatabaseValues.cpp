/*
 * Reads the columns of a result row as text, integer or flag, whatever type SOCI reports, and
 * parses stored times. FlagAt rests on IntegerAt, which takes numeric types directly and sends the
 * others through TextAt and a parse. NULL is tested before a value is fetched, because SOCI throws
 * when it is read as a plain value.
 */
#include "platform/DatabaseValues.h"

#include "platform/NumberText.h"
#include "platform/Utf8Text.h"

#include <cmath>
#include <cstdio>

namespace zelmora::db {

std::string TextAt(const soci::row& row, std::size_t column)
{
    if (row.get_indicator(column) == soci::i_null)
        return {};
    switch (row.get_properties(column).get_data_type()) {
    case soci::dt_string:
    case soci::dt_xml:
    case soci::dt_blob:
        return row.get<std::string>(column);
    case soci::dt_integer:
        return std::to_string(row.get<int>(column));
    case soci::dt_long_long:
        return std::to_string(row.get<long long>(column));
    case soci::dt_unsigned_long_long:
        return std::to_string(row.get<unsigned long long>(column));
    case soci::dt_double: {
        char text[64];
        // Fifteen significant digits hide binary rounding: 0.30000000000000004 reads as "0.3" and
        // 5.0 as "5".
        std::snprintf(text, sizeof text, "%.15g", row.get<double>(column));
        return text;
    }
    case soci::dt_date: {
        const std::tm parts = row.get<std::tm>(column);
        char text[80];
        // tm counts years from 1900 and months from 0, so March 2024 is held as 124 and 2.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                      parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
        return text;
    }
    }
    return {};
}

std::int64_t IntegerAt(const soci::row& row, std::size_t column)
{
    if (row.get_indicator(column) == soci::i_null)
        return 0;
    switch (row.get_properties(column).get_data_type()) {
    case soci::dt_integer:
        return row.get<int>(column);
    case soci::dt_long_long:
        return row.get<long long>(column);
    case soci::dt_unsigned_long_long:
        return static_cast<std::int64_t>(row.get<unsigned long long>(column));
    case soci::dt_double:
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return static_cast<std::int64_t>(std::llround(row.get<double>(column)));
    default:
        return TryParseInt(Trim(TextAt(row, column))).value_or(0);
    }
}

bool FlagAt(const soci::row& row, std::size_t column) { return IntegerAt(row, column) != 0; }

std::optional<LocalDateTime> ParseStoredTime(std::string_view text)
{
    // The length is tested first, so the fixed positions after it exist.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    // Gives -1 at the first character that is no digit, which each range test below refuses; a
    // sign or a space inside a field is thus rejected.
    const auto part = [&](std::size_t at, std::size_t size) {
        int value = 0;
        for (char c : text.substr(at, size)) {
            if (c < '0' || c > '9')
                return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    const LocalDateTime local{part(0, 4), part(5, 2), part(8, 2), part(11, 2), part(14, 2), part(17, 2)};
    // Second 60 is let through for a leap second.
    if (local.year < 0 || local.month < 1 || local.month > 12 || local.day < 1 || local.day > 31 ||
        local.hour < 0 || local.hour > 23 || local.minute < 0 || local.minute > 59 || local.second < 0 ||
        local.second > 60)
        return std::nullopt;
    return local;
}

}  // namespace zelmora::db
