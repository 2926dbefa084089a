#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelmora {

// "Reads as an integer": an optional sign and decimal digits, nothing else, within 32 bits.
std::optional<std::int32_t> TryParseInt(std::string_view text);
// The same, raising EConvertError "'<text>' is not a valid integer value".
std::int32_t ParseInt(std::string_view text);

// A decimal number written on any machine: "." and "," both count as the decimal separator, an
// exponent is allowed, surrounding blanks are not. No thousands separators, no "inf" or "nan".
std::optional<double> TryParseDecimal(std::string_view text);

}  // namespace zelmora
