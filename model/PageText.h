#pragma once

#include <string>
#include <string_view>

namespace zelmora {

// Only what an XML 1.0 page can carry: valid UTF-8 of the characters XML allows (tab, line feed,
// carriage return, U+0020 .. U+D7FF, U+E000 .. U+FFFD, U+10000 and above). Everything else is
// dropped, so no posted value can make a page or a report unparsable.
std::string XmlSafeText(std::string_view text);

// XmlSafeText, then escaped for an attribute value or element content of a page.
std::string PageEscape(std::string_view text);

}  // namespace zelmora
