#pragma once

#include <string>
#include <string_view>

namespace zelmora {

// What the HTML filter reads and writes must stay loadable XML: valid UTF-8 without the characters
// XML forbids, whatever the browser, the clipboard or an imported file handed us.

// Keeps tab, line feed and carriage return of C0 and drops the rest, drops encoded surrogates and
// U+FFFE / U+FFFF, and turns every other invalid byte into U+FFFD.
std::string HtmlSafeText(std::string_view text);

// Markup ready for the HTML parser: HtmlSafeText, with the "<![if ...]>" and "<![endif]>" markers of
// office HTML removed (the parser would show them as text) while what they enclose stays.
std::string PrepareHtmlInput(std::string_view html);

}  // namespace zelmora
