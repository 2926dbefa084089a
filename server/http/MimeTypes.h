#pragma once

#include <string>
#include <string_view>

namespace zelmora::http {

// The content type of a static file by its extension (letter case ignored); a file the table
// does not know goes out as application/octet-stream.
std::string MimeTypeFor(std::string_view fileName);

}  // namespace zelmora::http
