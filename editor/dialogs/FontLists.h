#pragma once

#include "editor/dialogs/SymbolCharsets.h"

#include <string>
#include <vector>

namespace zelmora::editor {

// Replaces the list's content by the names of the font families the screen offers, in the font
// database's order, each once and without its foundry.
void FillFontNames(std::vector<std::string>& list);

// Appends "1" to "7", the HTML font sizes.
void FillFontSizes(std::vector<std::string>& list);

// The character sets the font's writing systems stand for, in the font database's order; a font for
// Latin offers the four sets written in Latin letters.
std::vector<TFontCharset> FontCharsets(const std::string& family);

}  // namespace zelmora::editor
