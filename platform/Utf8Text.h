#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// Text is UTF-8 everywhere outside the windows. These helpers see it as a sequence of code points;
// a byte that does not start a valid sequence reads as U+FFFD and counts as one code point.

constexpr char32_t kReplacementChar = 0xFFFD;

// Reads the code point that starts at `pos` and moves `pos` past it.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);
std::u32string ToCodePoints(std::string_view text);
std::string FromCodePoints(std::u32string_view cps);
std::size_t CodePointCount(std::string_view text);
bool IsValidUtf8(std::string_view text);

// Upper-casing and comparison that know every script (Cyrillic included), one code point at a time.
char32_t UpperChar(char32_t cp);
std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);
bool SameTextNoCase(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, comparing case-folded code points.
int CompareTextNoCase(std::string_view a, std::string_view b);

// Trimming drops every character up to and including the space (control characters too), as the
// editor's users have always seen it: " \t\r\n" and the rest of C0 go, a no-break space stays.
std::string Trim(std::string_view text);
// The same part of `text` without a copy.
std::string_view TrimmedView(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// Splits at every occurrence of `separator`; empty pieces are kept.
std::vector<std::string> SplitText(std::string_view text, char separator);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace zelmora
