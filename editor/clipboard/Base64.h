#pragma once

#include <string>
#include <string_view>

namespace zelmora::editor {

// Standard base64 (RFC 4648, with padding), as the clipboard carries picture files.
std::string EncodeBase64(std::string_view bytes);
// Line breaks and spaces between the characters are passed over; any other character outside the
// alphabet, or a text that ends in the middle of a group, raises Error.
std::string DecodeBase64(std::string_view text);

}  // namespace zelmora::editor
