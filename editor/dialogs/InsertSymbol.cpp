/*
 * Keeps the state of a symbol picker with a main grid of characters and one row of recently used
 * ones. Choosing a font leads on to a character set, and in Unicode mode to a block, after which
 * the first cell of the main grid is selected. Selecting a cell sets currentSymbol_, from which
 * CodeText and Insertion answer; code 0 means no symbol. Restore and State carry these choices in
 * and out.
 */
#include "editor/dialogs/InsertSymbol.h"

#include "editor/dialogs/UnicodeBlocks.h"

#include <cstdio>

namespace zelmora::editor {

namespace {

// A character set shows the codes 32 to 255 in 16 rows.
constexpr std::uint32_t kFirstCharsetCode = 32;
// The 224 codes fill 16 rows exactly when Columns is 14.
constexpr int kCharsetRows = 16;

}  // namespace

TInsertSymbol::TInsertSymbol(std::vector<std::string> fontNames, CharsetSource charsetsOf)
    : fontNames_(std::move(fontNames))
    , charsetsOf_(std::move(charsetsOf))
{
    if (!fontNames_.empty())
        ChooseFont(0);
    // ChooseFont has already picked a set, preferring one equal to curCharset_; a new picker
    // starts at the first set and the first block instead.
    if (!charsets_.empty())
        ChooseCharset(0);
    ChooseBlock(0);
}

void TInsertSymbol::ChooseFont(int index)
{
    if (index < 0 || index >= static_cast<int>(fontNames_.size()))
        return;
    fontIndex_ = index;
    curFontName_ = fontNames_[index];
    charsets_ = CharsetList(charsetsOf_ ? charsetsOf_(curFontName_) : std::vector<TFontCharset>{});
    // The character set is kept when the new font has it too, otherwise the first one is taken.
    int chosen = 0;
    for (std::size_t i = 0; i < charsets_.size(); ++i) {
        if (charsets_[i].Charset == curCharset_) {
            chosen = static_cast<int>(i);
            break;
        }
    }
    ChooseCharset(chosen);
}

void TInsertSymbol::ChooseCharset(int index)
{
    if (index < 0 || index >= static_cast<int>(charsets_.size()))
        return;
    charsetIndex_ = index;
    curCharset_ = charsets_[index].Charset;
    if (UnicodeMode()) {
        // The block is looked up again from its remembered range, so a switch to another set and
        // back can return to it.
        ChooseBlock(FindUnicodeBlock(subsetBegin_, subsetEnd_));
        return;
    }
    ShowFirstCell();
}

void TInsertSymbol::ChooseBlock(int index)
{
    if (index < 0 || index >= static_cast<int>(kUnicodeBlockCount))
        return;
    blockIndex_ = index;
    subsetBegin_ = UnicodeBlocks()[index].First;
    subsetEnd_ = UnicodeBlocks()[index].Last;
    ShowFirstCell();
}

void TInsertSymbol::ShowFirstCell()
{
    activeGrid_ = MainGridName;
    SelectMain({0, 0});
}

int TInsertSymbol::RowCount() const
{
    if (!UnicodeMode())
        return kCharsetRows;
    // Rounded up: in 14 columns a block of 128 codes takes (128 + 13) / 14 = 10 rows, the last one
    // partly empty.
    return static_cast<int>((subsetEnd_ + 1 - subsetBegin_ + Columns - 1) / Columns);
}

std::uint32_t TInsertSymbol::CellCode(TGridCell cell) const
{
    const std::uint32_t first = UnicodeMode() ? subsetBegin_ : kFirstCharsetCode;
    // Codes run along the rows: with 14 columns, column 5 of row 2 in a character set is 32 + 5 +
    // 28 = 65.
    return first + static_cast<std::uint32_t>(cell.Col + cell.Row * Columns);
}

bool TInsertSymbol::OnMainGrid(TGridCell cell) const
{
    return cell.Col >= 0 && cell.Col < Columns && cell.Row >= 0 && cell.Row < RowCount();
}

std::optional<std::string> TInsertSymbol::MainCellText(TGridCell cell) const
{
    if (!OnMainGrid(cell))
        return std::nullopt;
    const std::uint32_t code = CellCode(cell);
    if (UnicodeMode() && code > subsetEnd_)
        return std::nullopt;
    return SymbolText(curCharset_, code);
}

std::optional<std::string> TInsertSymbol::RecentCellText(int col) const
{
    if (col < 0 || col >= Columns || recent_[col].Code == 0)
        return std::nullopt;
    return SymbolText(recent_[col].Charset, recent_[col].Code);
}

void TInsertSymbol::SelectMain(TGridCell cell)
{
    mainSelection_ = OnMainGrid(cell) ? cell : TGridCell{};
    const std::uint32_t code = CellCode(mainSelection_);
    // A cell past the block's end holds no symbol.
    currentSymbol_ = {UnicodeMode() && code > subsetEnd_ ? 0 : code, curFontName_, curCharset_};
}

void TInsertSymbol::SelectRecent(int col)
{
    userSelection_ = col >= 0 && col < Columns ? col : 0;
    currentSymbol_ = recent_[userSelection_];
}

void TInsertSymbol::ActivateMain()
{
    activeGrid_ = MainGridName;
    // Selecting again takes currentSymbol_ from this grid, since the recent row may have set it
    // last.
    SelectMain(mainSelection_);
}

void TInsertSymbol::ActivateRecent()
{
    activeGrid_ = UserGridName;
    SelectRecent(userSelection_);
}

std::string TInsertSymbol::CodeText() const
{
    if (currentSymbol_.Code == 0)
        return "не выбран";
    if (currentSymbol_.Charset == kUnicodeCharset) {
        char text[16];
        // At least four hex digits, so code 65 reads U+0041; outside the Unicode set the code is
        // shown in decimal.
        std::snprintf(text, sizeof text, "U+%04X", currentSymbol_.Code);
        return text;
    }
    return std::to_string(currentSymbol_.Code);
}

std::optional<TSymbolInsertion> TInsertSymbol::Insertion() const
{
    if (currentSymbol_.Code == 0)
        return std::nullopt;
    const std::optional<std::string> text = SymbolText(currentSymbol_.Charset, currentSymbol_.Code);
    if (!text)
        return std::nullopt;
    return TSymbolInsertion{*text, currentSymbol_.FontName};
}

std::optional<TSymbolInsertion> TInsertSymbol::InsertCurrent()
{
    std::optional<TSymbolInsertion> insertion = Insertion();
    // Only a symbol that inserts something is worth a place among the recent ones.
    if (insertion && activeGrid_ == MainGridName)
        Remember(currentSymbol_);
    return insertion;
}

std::optional<TSymbolInsertion> TInsertSymbol::DoubleClickMain(TGridCell cell)
{
    SelectMain(cell);
    std::optional<TSymbolInsertion> insertion = Insertion();
    // No check of activeGrid_ as in InsertCurrent: the cell clicked is known to be on the main
    // grid.
    if (insertion)
        Remember(currentSymbol_);
    return insertion;
}

void TInsertSymbol::Remember(const TUsSymRec& symbol)
{
    // The shift ends at the symbol's old place or, for a new symbol, at the last place, whose
    // entry drops out. If the row starts A B C D, using C gives C A B D. The symbol must not refer
    // into recent_, because the shift overwrites entries before it is stored.
    int last = Columns - 1;
    for (int i = 0; i < Columns; ++i) {
        if (recent_[i].Code == symbol.Code && recent_[i].Charset == symbol.Charset &&
            recent_[i].FontName == symbol.FontName) {
            last = i;
            break;
        }
    }
    for (int i = last; i > 0; --i)
        recent_[i] = recent_[i - 1];
    recent_[0] = symbol;
}

std::optional<TSymbolInsertion> TInsertSymbol::DoubleClickRecent(int col)
{
    SelectRecent(col);
    // Nothing is remembered here, so inserting from the recent row leaves its order alone.
    return Insertion();
}

void TInsertSymbol::Restore(const TInsertSymbolState& state)
{
    int font = 0;
    if (state.FontName) {
        for (std::size_t i = 0; i < fontNames_.size(); ++i) {
            if (fontNames_[i] == *state.FontName)
                font = static_cast<int>(i);
        }
    }
    // Set before ChooseFont, which looks for the character set by curCharset_ and, in Unicode
    // mode, for the block by this range.
    curCharset_ = state.FontCharset;
    subsetBegin_ = state.USubsetB;
    subsetEnd_ = state.USubsetE;
    if (state.UseSymbols)
        ReadUseSymbols(*state.UseSymbols, recent_);
    ChooseFont(font);
    // ChooseFont may have reset the main selection, so the saved cells go in after it. The
    // activation below then checks the cell it selects and falls back when that is off its grid.
    mainSelection_ = {state.MainGridLef, state.MainGridTop};
    userSelection_ = state.UserGridLef;
    restoredTopRow_ = state.MainTopRow;
    if (state.ActiveGrid == MainGridName)
        ActivateMain();
    else
        ActivateRecent();
}

TInsertSymbolState TInsertSymbol::State(int mainTopRow) const
{
    TInsertSymbolState state;
    state.FontName = curFontName_;
    state.FontCharset = curCharset_;
    state.USubsetB = subsetBegin_;
    state.USubsetE = subsetEnd_;
    state.UseSymbols = UseSymbolsText(recent_);
    state.ActiveGrid = activeGrid_;
    // The current scroll position is not tracked here, so the caller supplies it; restoredTopRow_
    // is set by Restore and not read here.
    state.MainTopRow = mainTopRow;
    state.MainGridLef = mainSelection_.Col;
    state.MainGridTop = mainSelection_.Row;
    state.UserGridLef = userSelection_;
    state.UserGridTop = 0;
    return state;
}

}  // namespace zelmora::editor
