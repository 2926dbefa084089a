#pragma once

#include "editor/dialogs/SymbolCharsets.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::editor {

class TEditorSettings;

// A symbol of the map: its code, font and character set. Code 0 is an empty place.
struct TUsSymRec {
    std::uint32_t Code = 0;
    std::string FontName = "Arial";
    int Charset = kUnicodeCharset;

    bool operator==(const TUsSymRec&) const = default;
};

inline constexpr int kSymbolColumns = 14;
using TRecentSymbols = std::array<TUsSymRec, kSymbolColumns>;

// The symbol map's state between showings, section "InsertSymbolDlg" of displ.ini. A key missing
// or not a number keeps the value below.
struct TInsertSymbolState {
    static constexpr std::string_view Section = "InsertSymbolDlg";

    std::optional<std::string> FontName;  // none: the first font of the list
    int FontCharset = kUnicodeCharset;
    std::uint32_t USubsetB = 0x20;
    std::uint32_t USubsetE = 0xFFFF;
    std::optional<std::string> UseSymbols;  // none: the recent symbols stay as they are
    std::string ActiveGrid = "UserGrid";
    std::optional<int> MainTopRow;  // none: the main selection's row
    int MainGridLef = 0;
    int MainGridTop = 0;
    int UserGridLef = 0;
    int UserGridTop = 0;

    bool operator==(const TInsertSymbolState&) const = default;
};

// "key=value" lines in the order they are written, and back; keys ignore letter case.
std::vector<std::string> StateToLines(const TInsertSymbolState& state);
TInsertSymbolState StateFromLines(const std::vector<std::string>& lines);

TInsertSymbolState LoadInsertSymbolState(const TEditorSettings& settings);
void SaveInsertSymbolState(const TEditorSettings& settings, const TInsertSymbolState& state);

// "font,charset,code;" for every place, empty ones too, numbers in decimal.
std::string UseSymbolsText(const TRecentSymbols& symbols);
// Each ";" (or the end of the text) closes a place of three fields; a charset or code that is not
// a number reads as 1 or 0. A place of another number of fields (a font name holding "," or ";")
// is left empty; places past the list's length are ignored.
void ReadUseSymbols(std::string_view text, TRecentSymbols& symbols);

}  // namespace zelmora::editor
