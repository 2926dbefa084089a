#pragma once

#include "editor/dialogs/InsertSymbolState.h"
#include "editor/dialogs/SymbolCharsets.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::editor {

// A cell of a symbol grid.
struct TGridCell {
    int Col = 0;
    int Row = 0;

    bool operator==(const TGridCell&) const = default;
};

// What inserting a symbol puts at the editor's caret: the character, in its font.
struct TSymbolInsertion {
    std::string Text;
    std::string FontName;

    bool operator==(const TSymbolInsertion&) const = default;
};

// The symbol map's decisions: the font's character sets, the block shown, what each cell of the
// main and the recent grid holds, the chosen symbol and its code, the recent symbols and what
// the map remembers between showings.
class TInsertSymbol {
public:
    static constexpr int Columns = kSymbolColumns;
    static constexpr std::string_view MainGridName = "MainGrid";
    static constexpr std::string_view UserGridName = "UserGrid";
    using CharsetSource = std::function<std::vector<TFontCharset>(const std::string& fontName)>;

    // The first font, its first character set and the whole plane are chosen.
    TInsertSymbol(std::vector<std::string> fontNames, CharsetSource charsetsOf);

    const std::vector<std::string>& FontNames() const { return fontNames_; }
    const std::vector<TFontCharset>& Charsets() const { return charsets_; }
    int FontIndex() const { return fontIndex_; }
    int CharsetIndex() const { return charsetIndex_; }
    int BlockIndex() const { return blockIndex_; }
    const std::string& CurFontName() const { return curFontName_; }
    int CurCharset() const { return curCharset_; }
    std::uint32_t SubsetBegin() const { return subsetBegin_; }
    std::uint32_t SubsetEnd() const { return subsetEnd_; }
    bool UnicodeMode() const { return curCharset_ == kUnicodeCharset; }

    // A font change keeps the character set when the new font has it; a set change keeps the
    // block in Unicode. Each shows the first cell of the main grid and makes it active.
    void ChooseFont(int index);
    void ChooseCharset(int index);
    void ChooseBlock(int index);

    int RowCount() const;
    std::uint32_t CellCode(TGridCell cell) const;
    // What a cell shows and inserts; nothing past the block's end or where there is no character.
    std::optional<std::string> MainCellText(TGridCell cell) const;
    std::optional<std::string> RecentCellText(int col) const;
    const TRecentSymbols& Recent() const { return recent_; }

    void SelectMain(TGridCell cell);
    void SelectRecent(int col);
    // Entering a grid brings back its last selection (the first cell when it is off the grid).
    void ActivateMain();
    void ActivateRecent();
    const std::string& ActiveGridName() const { return activeGrid_; }
    TGridCell MainSelection() const { return mainSelection_; }
    int UserSelection() const { return userSelection_; }
    const TUsSymRec& CurrentSymbol() const { return currentSymbol_; }

    // "не выбран", "U+" and four or more hexadecimal digits in Unicode, the decimal code otherwise.
    std::string CodeText() const;

    // The current symbol, when it stands for a character.
    std::optional<TSymbolInsertion> Insertion() const;
    // "Вставить": the current symbol; one of the main grid also goes to the front of the recent ones.
    std::optional<TSymbolInsertion> InsertCurrent();
    // A double-click on the main grid inserts its symbol as "Вставить" does.
    std::optional<TSymbolInsertion> DoubleClickMain(TGridCell cell);
    std::optional<TSymbolInsertion> DoubleClickRecent(int col);

    // Showing takes the remembered state; closing hands it back (with the main grid's first
    // visible row, which only the window knows).
    void Restore(const TInsertSymbolState& state);
    TInsertSymbolState State(int mainTopRow) const;
    std::optional<int> RestoredTopRow() const { return restoredTopRow_; }

private:
    void ShowFirstCell();
    // Puts the symbol at the front of the recent ones; a symbol already there moves up, the last
    // one drops out.
    void Remember(const TUsSymRec& symbol);
    bool OnMainGrid(TGridCell cell) const;

    std::vector<std::string> fontNames_;
    CharsetSource charsetsOf_;
    std::vector<TFontCharset> charsets_;
    int fontIndex_ = -1;
    int charsetIndex_ = -1;
    int blockIndex_ = 0;
    std::string curFontName_;
    int curCharset_ = kUnicodeCharset;
    std::uint32_t subsetBegin_ = 0x20;
    std::uint32_t subsetEnd_ = 0xFFFF;
    TRecentSymbols recent_{};
    TGridCell mainSelection_{};
    int userSelection_ = 0;
    std::string activeGrid_{MainGridName};
    TUsSymRec currentSymbol_;
    std::optional<int> restoredTopRow_;
};

}  // namespace zelmora::editor
