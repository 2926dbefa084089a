#pragma once

#include "editor/import/RichData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// Stores a picture and returns the file name an img tag names; empty when the picture cannot be
// stored and is left out.
using TPictureSaver = std::function<std::string(const TRichPicture&)>;

// HTML font sizes 1 to 7 in points.
inline constexpr int kHtmlFontSizes[] = {6, 8, 12, 14, 16, 18, 20};

// The nearest size of the table; a tie goes to the smaller one.
int RoundFontSize(double points);
// The HTML font size (1 to 7) of a size of the table, 3 for any other size.
int HtmlFontSize(double points);
// Empty when `color` equals `byDefault`, else the colour's HTML name or "#RRGGBB".
std::string HtmlColor(std::optional<std::uint32_t> color, std::optional<std::uint32_t> byDefault);
// Text for element content and attribute values: characters XML cannot hold dropped, the rest
// escaped.
std::string XmlSafe(std::string_view text);

// The HTML lines of imported rich-text data: paragraphs, formatted runs, pictures (stored
// through `savePicture`) and tables. Tables neither open nor close a paragraph; a paragraph still
// open before a table is closed first.
std::vector<std::string> HtmlLines(const TRichData& data, const TPictureSaver& savePicture);

}  // namespace zelmora
