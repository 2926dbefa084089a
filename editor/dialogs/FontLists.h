#pragma once

#include <string>
#include <vector>

namespace zelmora::editor {

// Replaces the list's content by the names of the fonts the screen offers, in the font database's
// order.
void FillFontNames(std::vector<std::string>& list);

// Appends "1" to "7", the HTML font sizes.
void FillFontSizes(std::vector<std::string>& list);

}  // namespace zelmora::editor
