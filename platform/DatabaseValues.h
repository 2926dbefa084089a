#pragma once

#include "platform/Clock.h"

#include <soci/soci.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora::db {

// Reading a column of a result row whatever its stored type: NULL reads as empty text, 0 or
// false, as the programs have always read an unset column.
std::string TextAt(const soci::row& row, std::size_t column);
std::int64_t IntegerAt(const soci::row& row, std::size_t column);
bool FlagAt(const soci::row& row, std::size_t column);

// A point in time stored as "YYYY-MM-DD HH:MM:SS" (FormatStoredTime); anything else gives nothing.
std::optional<LocalDateTime> ParseStoredTime(std::string_view text);

}  // namespace zelmora::db
