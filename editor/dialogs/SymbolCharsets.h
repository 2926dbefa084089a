#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::editor {

// Character sets are named by the numbers fonts and settings files have always used for them.
inline constexpr int kUnicodeCharset = 1;
inline constexpr int kSymbolCharset = 2;
inline constexpr int kMacCharset = 77;

// One entry of a font's character set list.
struct TFontCharset {
    std::string Name;
    int Charset = kUnicodeCharset;

    bool operator==(const TFontCharset&) const = default;
};

// The code page of a character set; nothing for the sets whose codes are characters themselves
// (Unicode, symbol and the rest).
std::optional<int> CharsetCodePage(int charset);

// The Russian name of a character set, as the list shows it.
std::string CharsetName(int charset);

// The list the symbol map offers for a font's character sets as found: the Macintosh set left
// out, each set once, sorted by name ignoring case; "Юникод" follows when more than one set is
// offered, since only then does a choice between a set and the whole font mean anything. A font
// that names no set offers Unicode alone.
std::vector<TFontCharset> CharsetList(const std::vector<TFontCharset>& found);

// What a symbol of the map inserts, as UTF-8; nothing when it stands for no character. In the
// Unicode set the code is the character; surrogate halves and non-characters insert nothing. In a
// set with a code page the code's low byte is read in that page: a byte the page does not map,
// and the lead byte of a two-byte page, insert nothing. Other sets take the code's low 16 bits.
std::optional<std::string> SymbolText(int charset, std::uint32_t code);

}  // namespace zelmora::editor
