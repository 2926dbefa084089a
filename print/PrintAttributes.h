#pragma once

#include "print/PrintContent.h"

#include <optional>
#include <string_view>

namespace zelmora::print {

// Readers of print-document attribute values; a value that does not read gives the fallback.

int IntegerOr(std::optional<std::string_view> value, int fallback);
// Pixels, or a percentage stored as its negative ("50%" is -50); empty or unreadable is 0.
int SizeValue(std::string_view value);
// "#rrggbb" (shorter values make shorter pairs) or one of the sixteen HTML colour names.
Rgb ColorOr(std::optional<std::string_view> value, Rgb fallback);
// "left", "center", "right" as paragraph numbers; anything else keeps `current`.
int AlignOr(std::optional<std::string_view> value, int current);
VAlign VAlignOr(std::optional<std::string_view> value, VAlign current);
// Switches "b", "i", "u" on and "nb", "ni", "nu" off wherever they occur; off wins.
void ApplyFontStyle(std::string_view codes, TextStyle& style);
PictureAlign PictureAlignOr(std::optional<std::string_view> value, PictureAlign current);

}  // namespace zelmora::print
