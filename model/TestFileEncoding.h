#pragma once

#include "platform/Errors.h"

#include <string>
#include <string_view>

namespace zelmora {

// A character of the test that the chosen file encoding cannot hold. The message is "UU="
// followed by the converter's text, e.g. "UU=Cannot convert UCS-4 character to ISO-8859-1".
class EBadEncoding : public Error {
public:
    using Error::Error;
};

// The encodings of a test file, by the names its declaration carries.
namespace file_encoding {
inline constexpr std::string_view kUtf8 = "UTF-8";
inline constexpr std::string_view kUtf16 = "UTF-16";
inline constexpr std::string_view kLatin1 = "ISO-8859-1";
inline constexpr std::string_view kCyrillic = "Windows-1251";
inline constexpr std::string_view kUnknown = "Unknown";

// The encoding a file is written in when `requested` is asked for: one of the four when the name
// is exactly one of them, UTF-8 for any other name.
std::string_view ForWriting(std::string_view requested);

// The name a read file's encoding is known by, one of the four or "Unknown", whatever spelling its
// declaration used. Without a declared name the first bytes tell UTF-16 from UTF-8.
std::string_view ForReading(std::string_view declared, std::string_view firstBytes);

// `utf8` in one of the four encodings, behind a byte-order mark for UTF-8 and little-endian
// UTF-16. Raises EBadEncoding at the first character the encoding cannot hold.
std::string Encode(std::string_view utf8, std::string_view encoding);

}  // namespace file_encoding

}  // namespace zelmora
