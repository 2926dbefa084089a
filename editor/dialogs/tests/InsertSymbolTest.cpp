/*
 * Tests the symbol map without a window: which codes its grid shows, what a cell inserts, how the
 * recent symbols move and how the state is saved and restored. The map tests start from Map() and
 * choose font, set and block in that order, since a cell's meaning depends on all three. Cells are
 * written column first, then row, with 14 to a row. The state tests check the text form alone,
 * until the last one restores a map from a state and compares what it would save.
 */
#include "editor/dialogs/InsertSymbol.h"
#include "editor/dialogs/UnicodeBlocks.h"
#include "editor/settings/EditorSettings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace zelmora::editor {
namespace {

// Fonts as the symbol map finds them: Arial with three sets (so Unicode too), a symbol font with
// one, and a Japanese font.
TInsertSymbol Map()
{
    // Static, so the lambda can use the table without capturing it and after Map() has returned. A
    // font missing from it makes at() throw, so the map may ask only about the fonts it was given.
    static const std::map<std::string, std::vector<TFontCharset>> fonts = {
        {"Arial", {{"Западноевропейский", 0}, {"Кириллица", 204}, {"Греческий", 161}}},
        {"MS Mincho", {{"Японский", 128}, {"Западноевропейский", 0}}},
        {"Symbol", {{"Символ", 2}}},
    };
    return TInsertSymbol({"Arial", "MS Mincho", "Symbol"}, [](const std::string& font) { return fonts.at(font); });
}

// Looks a set up by number, because its place in the list follows from the sorted names and
// differs between fonts. A set the font lacks gives -1.
int CharsetPosition(const TInsertSymbol& map, int charset)
{
    for (std::size_t i = 0; i < map.Charsets().size(); ++i) {
        if (map.Charsets()[i].Charset == charset)
            return static_cast<int>(i);
    }
    return -1;
}

// Finds the cell that shows a code, counting from the block's first code or from 32 in a character
// set. For 0xC0 in a set, 192 - 32 = 160 gives column 6, row 11. The subtraction is unsigned, so
// the code must not lie below the first one.
TGridCell CellOf(const TInsertSymbol& map, std::uint32_t code)
{
    const std::uint32_t first = map.UnicodeMode() ? map.SubsetBegin() : 32;
    return {static_cast<int>((code - first) % 14), static_cast<int>((code - first) / 14)};
}

TEST(InsertSymbolTest, UnicodeBlockShowsItsCodesInHexadecimal)
{
    TInsertSymbol map = Map();
    map.ChooseCharset(CharsetPosition(map, kUnicodeCharset));
    ASSERT_TRUE(map.UnicodeMode());
    // These 65504 codes fill 4678 rows of 14 and 12 cells of one more.
    EXPECT_EQ(map.RowCount(), 4679);  // U+0020 to U+FFFF
    map.ChooseBlock(9);
    // Block 9 holds 256 codes: 18 full rows take 252 and the last row has 4. That is why column 3
    // of row 18 is the last symbol and column 4 is empty.
    EXPECT_EQ(map.RowCount(), 19);
    EXPECT_EQ(map.CellCode({0, 0}), 0x0400u);
    EXPECT_EQ(map.CurrentSymbol(), (TUsSymRec{0x0400, "Arial", 1}));
    EXPECT_EQ(map.CodeText(), "U+0400");
    // Column 1 of row 1 is 15 cells past U+0400, hence U+040F.
    map.SelectMain({1, 1});
    EXPECT_EQ(map.CodeText(), "U+040F");
    EXPECT_EQ(map.MainCellText({1, 1}), "Џ");
    EXPECT_EQ(map.MainCellText({3, 18}), "ӿ");  // U+04FF, the block's last
    EXPECT_EQ(map.MainCellText({4, 18}), std::nullopt);
    map.SelectMain({4, 18});
    EXPECT_EQ(map.CodeText(), "не выбран");
    EXPECT_EQ(map.Insertion(), std::nullopt);
}

TEST(InsertSymbolTest, CharacterSetShowsCodes32To255)
{
    TInsertSymbol map = Map();
    map.ChooseCharset(CharsetPosition(map, 204));
    EXPECT_FALSE(map.UnicodeMode());
    // 224 codes fill exactly 16 rows, so the last cell, column 13 of row 15, is 255.
    EXPECT_EQ(map.RowCount(), 16);
    EXPECT_EQ(map.CellCode({0, 0}), 32u);
    EXPECT_EQ(map.CellCode({13, 15}), 255u);
    map.SelectMain(CellOf(map, 0xC0));
    // A set's codes are shown in decimal, so 0xC0 appears as 192. The inserted letter is the
    // Cyrillic А of page 1251, not the character U+00C0.
    EXPECT_EQ(map.CodeText(), "192");
    EXPECT_EQ(map.Insertion(), (TSymbolInsertion{"А", "Arial"}));

    // The symbol font has one set: no Unicode and no block list; its codes are the characters.
    map.ChooseFont(2);
    ASSERT_EQ(map.Charsets().size(), 1u);
    EXPECT_EQ(map.CurCharset(), kSymbolCharset);
    EXPECT_FALSE(map.UnicodeMode());
    map.SelectMain(CellOf(map, 0xF0));
    EXPECT_EQ(map.Insertion(), (TSymbolInsertion{"ð", "Symbol"}));
}

TEST(InsertSymbolTest, AFontChangeKeepsTheSetWhenTheNewFontHasIt)
{
    TInsertSymbol map = Map();
    map.ChooseCharset(CharsetPosition(map, 0));
    // MS Mincho also has set 0, though at another place in its list, so the set has to be kept by
    // number and not by position.
    map.ChooseFont(1);
    EXPECT_EQ(map.CurCharset(), 0);
    map.ChooseCharset(CharsetPosition(map, 128));
    map.ChooseFont(0);  // Arial has no Japanese set: its first one is taken
    EXPECT_EQ(map.CurCharset(), map.Charsets()[0].Charset);
    map.ChooseCharset(CharsetPosition(map, kUnicodeCharset));
    map.ChooseBlock(101);
    // MS Mincho has two sets and so offers Unicode too. Going there and back must lose neither the
    // Unicode set nor the block.
    map.ChooseFont(1);
    map.ChooseFont(0);
    EXPECT_TRUE(map.UnicodeMode());
    EXPECT_EQ(map.BlockIndex(), 101);
    EXPECT_EQ(map.SubsetBegin(), 0x4E00u);
}

// Cells that stand for no character insert nothing and take no place among the recent symbols.
TEST(InsertSymbolTest, CellsWithoutACharacterInsertNothing)
{
    struct Case {
        const char* name;
        int font;
        int charset;
        int block;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"high surrogate", 0, kUnicodeCharset, 107, 0xD800},
        {"low surrogate", 0, kUnicodeCharset, 109, 0xDC05},
        {"non-character", 0, kUnicodeCharset, 113, 0xFDD3},
        {"last cell of the plane", 0, kUnicodeCharset, 121, 0xFFFF},
        {"Shift-JIS lead byte", 1, 128, 0, 0x82},
        {"byte the Russian page leaves out", 0, 204, 0, 0x98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TInsertSymbol map = Map();
        map.ChooseFont(c.font);
        map.ChooseCharset(CharsetPosition(map, c.charset));
        map.ChooseBlock(c.block);
        const TGridCell cell = CellOf(map, c.code);
        // Checked first: with a wrong block number the cell would stand for another code, and the
        // checks below would prove nothing about the one named.
        ASSERT_EQ(map.CellCode(cell), c.code);
        EXPECT_EQ(map.MainCellText(cell), std::nullopt);
        EXPECT_EQ(map.DoubleClickMain(cell), std::nullopt);
        EXPECT_EQ(map.Recent(), TRecentSymbols{});
    }
}

TEST(InsertSymbolTest, RecentSymbolsKeepTheLast14NewestFirst)
{
    TInsertSymbol map = Map();
    map.ChooseCharset(CharsetPosition(map, kUnicodeCharset));
    map.ChooseBlock(9);
    // Fifteen cells, U+0400 to U+040E, go into 14 places, so the first one drops out and U+0401 is
    // the oldest left.
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(map.DoubleClickMain({i % 14, i / 14}));
    EXPECT_EQ(map.Recent()[0], (TUsSymRec{0x040E, "Arial", 1}));
    EXPECT_EQ(map.Recent()[13], (TUsSymRec{0x0401, "Arial", 1}));

    map.ChooseCharset(CharsetPosition(map, 204));
    EXPECT_EQ(map.DoubleClickMain(CellOf(map, 0xC0)), (TSymbolInsertion{"А", "Arial"}));
    EXPECT_EQ(map.Recent()[0], (TUsSymRec{0xC0, "Arial", 204}));
    // Each recent symbol is read in the set it was stored with: place 0 as byte 0xC0 of set 204,
    // place 1 as U+040E, although the map itself now shows set 204.
    EXPECT_EQ(map.RecentCellText(0), "А");
    EXPECT_EQ(map.RecentCellText(1), "Ў");

    map.ActivateRecent();
    EXPECT_EQ(map.ActiveGridName(), "UserGrid");
    EXPECT_EQ(map.CodeText(), "192");
    EXPECT_EQ(map.DoubleClickRecent(1), (TSymbolInsertion{"Ў", "Arial"}));
    EXPECT_EQ(map.CodeText(), "U+040E");
}

TEST(InsertSymbolStateTest, LinesInTheOrderWrittenAndBack)
{
    TInsertSymbolState state;
    state.FontName = "DejaVu Sans";
    state.FontCharset = 204;
    state.USubsetB = 0x400;
    state.USubsetE = 0x4FF;
    TRecentSymbols recent{};
    recent[0] = {1025, "Arial", 1};
    state.UseSymbols = UseSymbolsText(recent);
    state.ActiveGrid = "MainGrid";
    state.MainTopRow = 3;
    state.MainGridLef = 5;
    state.MainGridTop = 6;
    state.UserGridLef = 2;
    const std::vector<std::string> lines = StateToLines(state);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "FontName=DejaVu Sans");
    EXPECT_EQ(lines[1], "FontCharset=204");
    EXPECT_EQ(lines[2], "USubsetB=1024");
    EXPECT_EQ(lines[3], "USubsetE=1279");
    // A place is written as font, set, code, while the record holds the code first: {1025,
    // "Arial", 1} becomes Arial,1,1025. An empty place is written out as Arial,1,0 and not
    // skipped.
    EXPECT_TRUE(lines[4].starts_with("UseSymbols=Arial,1,1025;Arial,1,0;"));
    EXPECT_EQ(lines[5], "ActiveGrid=MainGrid");
    EXPECT_EQ(lines[6], "MainTopRow=3");
    EXPECT_EQ(lines[10], "UserGridTop=0");
    EXPECT_EQ(StateFromLines(lines), state);

    // The same state also has to survive the settings files, kept in a temporary folder so the
    // test leaves real settings alone.
    testing::TempFolder folder;
    const TEditorSettings settings(folder.Path() / "config", folder.Path() / "data");
    SaveInsertSymbolState(settings, state);
    EXPECT_EQ(LoadInsertSymbolState(settings), state);
}

TEST(InsertSymbolStateTest, MissingOrBadKeysKeepTheirDefaults)
{
    // A value must be a number as a whole: 12ab is not read as 12. Unknown keys and lines without
    // an equals sign are passed over.
    const TInsertSymbolState state = StateFromLines(
        {"fontcharset=x", "USUBSETB=", "USubsetE=12ab", "MainTopRow=top", "MainGridLef=-", "Unknown=1", "no equals"});
    EXPECT_EQ(state, TInsertSymbolState{});
    EXPECT_EQ(StateFromLines({}).ActiveGrid, "UserGrid");
}

TEST(InsertSymbolStateTest, UseSymbolsReading)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<TUsSymRec> firstPlaces;
    };
    const TUsSymRec empty;
    // A record with more or fewer than three fields empties its own place, and the next record
    // still goes to the next place. In a record with three fields, an unreadable set becomes 1 and
    // an unreadable code 0, while the font name is kept.
    const Case cases[] = {
        {"Io then empty places", "Arial,1,1025;Arial,1,0;Arial,1,0;", {{1025, "Arial", 1}, empty, empty}},
        {"last place without ;", "Times,204,192;Symbol,2,240", {{192, "Times", 204}, {240, "Symbol", 2}}},
        {"numbers that are none", "Arial,x,y;Arial,204,", {{0, "Arial", 1}, {0, "Arial", 204}}},
        {"font name holding a comma", "Font, Inc,1,65;Arial,1,66;", {empty, {66, "Arial", 1}}},
        {"two fields", "Arial,65;Arial,1,66;", {empty, {66, "Arial", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRecentSymbols symbols;
        // Filled with a record no case produces, so the check of place 13 shows that places the
        // text does not reach keep their old content.
        symbols.fill({999, "Old", 204});
        ReadUseSymbols(c.text, symbols);
        for (std::size_t i = 0; i < c.firstPlaces.size(); ++i)
            EXPECT_EQ(symbols[i], c.firstPlaces[i]) << i;
        EXPECT_EQ(symbols[13], (TUsSymRec{999, "Old", 204}));
    }

    TRecentSymbols symbols{};
    std::string many;
    for (int i = 0; i < 20; ++i)
        many += "Arial,1," + std::to_string(100 + i) + ";";
    ReadUseSymbols(many, symbols);
    // Twenty records are offered for 14 places. The last place takes the record with 100 + 13 =
    // 113, and the other six are ignored.
    EXPECT_EQ(symbols[13].Code, 113u);
}

TEST(InsertSymbolStateTest, ShowingRestoresTheStateClosingSaved)
{
    TInsertSymbolState state;
    state.FontName = "MS Mincho";
    state.FontCharset = kUnicodeCharset;
    state.USubsetB = 0x0400;
    state.USubsetE = 0x04FF;
    state.UseSymbols = "Arial,1,1025;";
    state.ActiveGrid = "MainGrid";
    state.MainGridLef = 3;
    state.MainGridTop = 2;
    state.MainTopRow = 1;
    TInsertSymbol map = Map();
    map.Restore(state);
    EXPECT_EQ(map.CurFontName(), "MS Mincho");
    EXPECT_TRUE(map.UnicodeMode());
    EXPECT_EQ(map.BlockIndex(), 9);
    EXPECT_EQ(map.Recent()[0], (TUsSymRec{1025, "Arial", 1}));
    EXPECT_EQ(map.CodeText(), "U+041F");  // 3 + 2 x 14 past U+0400
    EXPECT_EQ(map.RestoredTopRow(), 1);
    TInsertSymbolState saved = state;
    // The state named one recent symbol, but saving writes the empty places too, so the expected
    // text is made from the restored list.
    saved.UseSymbols = UseSymbolsText(map.Recent());
    // The map is handed the top row when its state is taken; 1 matches the MainTopRow restored
    // above.
    EXPECT_EQ(map.State(1), saved);

    // An unknown font takes the first; a selection off the grid becomes the first cell; the recent
    // grid is active unless the main one is named.
    state.FontName = "Nowhere";
    state.FontCharset = 204;
    // Set 204 has only 16 rows, so row 40 lies off the grid and the selection falls back to the
    // first cell, whose code is 32.
    state.MainGridTop = 40;
    state.ActiveGrid = "";
    state.UserGridLef = 0;
    TInsertSymbol other = Map();
    other.Restore(state);
    EXPECT_EQ(other.CurFontName(), "Arial");
    EXPECT_EQ(other.CurCharset(), 204);
    EXPECT_EQ(other.ActiveGridName(), "UserGrid");
    EXPECT_EQ(other.CurrentSymbol(), (TUsSymRec{1025, "Arial", 1}));
    other.ActivateMain();
    EXPECT_EQ(other.MainSelection(), (TGridCell{0, 0}));
    EXPECT_EQ(other.CodeText(), "32");
}

}  // namespace
}  // namespace zelmora::editor
