#pragma once

#include "server/http/FieldList.h"

#include <string>
#include <string_view>

namespace zelmora::http {

// Undoes percent-encoding of one part of a URL. "+" reads as a blank in query and form fields,
// never in a path. A "%" that is not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text, bool plusAsBlank);

// Percent-encodes a name or value of a query or form: ASCII letters, digits and "-_.~" stay, every
// other byte becomes "%XX" (upper-case hexadecimal). PercentDecode undoes it.
std::string PercentEncode(std::string_view text);

// Decoded request text made safe for pages and the database: every byte that does not start a
// valid UTF-8 sequence, and every control character except tab, line feed and carriage return,
// becomes U+FFFD.
std::string SafeText(std::string_view bytes);

// Appends the fields of a query or url-encoded form ("a=1&b=%D0%98") in the order sent, each
// name and value decoded and made safe. Empty pieces ("&&") are skipped; a piece without "="
// is a name with an empty value.
void AppendFormFields(std::string_view encoded, FieldList& fields);

}  // namespace zelmora::http
