/*
 * Checks how print markup becomes the tree of items, tables, cells and styles that the writers
 * work from. Most tests render a piece of markup with Render and inspect the returned content; the
 * layout test compares plain text instead. Two tests drive a viewer themselves, because they need
 * a root element of their own or two renderings in a row. Paragraphs are not separate objects
 * here: the first item of one carries its alignment, and later items carry -1.
 */
#include "print/XpdRenderer.h"

#include "print/tests/PrintTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora::print {
namespace {

using testing::Document;
using testing::FirstTable;
using testing::Items;
using testing::Render;
using testing::TextOf;

TEST(XpdRendererTest, ParagraphsLinesAndSpacesLayOutAsText)
{
    const struct {
        const char* name;
        const char* body;
        // Each paragraph ends in a newline and each line break adds one, so three breaks between
        // "a" and "b" give three newlines, which read as two empty lines.
        const char* text;
    } cases[] = {
        {"three line breaks leave two empty lines",
         "<xpd:par>a<xpd:line-break/><xpd:line-break/><xpd:line-break/>b</xpd:par>", "a\n\n\nb\n"},
        {"an empty paragraph stays", "<xpd:par>a</xpd:par><xpd:par/><xpd:par>b</xpd:par>", "a\n\nb\n"},
        {"leading space of a paragraph goes", "<xpd:par> abc</xpd:par>", "abc\n"},
        {"white space between paragraphs adds nothing", "<xpd:par>a</xpd:par>\n  \t<xpd:par>b</xpd:par>", "a\nb\n"},
        {"runs of blanks collapse", "<xpd:par>a \t\r\n  b</xpd:par>", "a b\n"},
        {"unknown elements render their content", "<xpd:par><xpd:unknown>in</xpd:unknown> out</xpd:par>", "in out\n"},
        {"comments and instructions are skipped", "<xpd:par>a<!-- note --><?pi x?>b</xpd:par>", "ab\n"},
        {"a paragraph after text starts a new line", "text<xpd:par>next</xpd:par>", "text\nnext\n"},
        {"a table row is a line of cells",
         "<xpd:table><xpd:table-row><xpd:table-cell>a</xpd:table-cell><xpd:table-cell>b</xpd:table-cell>"
         "</xpd:table-row></xpd:table><xpd:par>after</xpd:par>",
         "a\tb\nafter\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOf(c.body), c.text) << c.name;
}

TEST(XpdRendererTest, PrefixIsMatchedWhetherOrNotItIsDeclared)
{
    XpdViewer viewer;
    // The root is written out here because Document leaves the xpd prefix undeclared, the case the
    // other tests use.
    viewer.LoadDocument("<xpd:body xmlns:xpd=\"urn:print\"><xpd:par align=\"right\">a</xpd:par></xpd:body>");
    viewer.RenderDocument();
    ASSERT_EQ(Items(viewer.Content()).size(), 1u);
    EXPECT_EQ(Items(viewer.Content())[0].paragraph, kRight);
}

// Each row lists the column every cell element landed in.
TEST(XpdRendererTest, CellsLandPastSpansAndExtraCellsDrop)
{
    const struct {
        const char* name;
        const char* rows;
        int columns;
        // One list per row, one number per cell kept. In the first case the top row sets 2 + 1 = 3
        // columns, so the fourth cell below it is dropped. In the second, column 0 of the lower
        // row is taken by the rowspan: its first cell lands in column 1 and the next has no place
        // left.
        std::vector<std::vector<int>> placed;
    } cases[] = {
        {"colspans of the first row count columns",
         "<xpd:table-row><xpd:table-cell colspan='2'/><xpd:table-cell/></xpd:table-row>"
         "<xpd:table-row><xpd:table-cell/><xpd:table-cell/><xpd:table-cell/><xpd:table-cell/></xpd:table-row>",
         3, {{0, 2}, {0, 1, 2}}},
        {"a rowspan pushes the next row's first cell",
         "<xpd:table-row><xpd:table-cell rowspan='2'/><xpd:table-cell/></xpd:table-row>"
         "<xpd:table-row><xpd:table-cell/><xpd:table-cell/></xpd:table-row>",
         2, {{0, 1}, {1}}},
        {"a colspan not a number counts one", "<xpd:table-row><xpd:table-cell colspan='x'/></xpd:table-row>", 1,
         {{0}}},
    };
    for (const auto& c : cases) {
        // Kept in a local because FirstTable returns a reference into it.
        const PrintContent content = Render(std::string("<xpd:table>") + c.rows + "</xpd:table>");
        const Table& table = FirstTable(content);
        EXPECT_EQ(table.columns, c.columns) << c.name;
        std::vector<std::vector<int>> placed;
        for (const Row& row : table.rows) {
            placed.emplace_back();
            for (const Cell& cell : row.cells)
                placed.back().push_back(cell.column);
        }
        EXPECT_EQ(placed, c.placed) << c.name;
    }
}

TEST(XpdRendererTest, TablesWithoutRowsOrColumnsAreLeftOutAndTablesNeverTouch)
{
    // The first table has no rows and the second has a row without cells, so neither leaves an
    // item.
    EXPECT_TRUE(Items(Render("<xpd:table/><xpd:table><xpd:table-row/></xpd:table>")).empty());
    const std::string table = "<xpd:table><xpd:table-row><xpd:table-cell>x</xpd:table-cell></xpd:table-row></xpd:table>";
    // Copied, not bound by reference: the content returned by Render is gone at the end of this
    // statement.
    const auto items = Items(Render(table + table));
    ASSERT_EQ(items.size(), 3u);
    // The item in the middle is a text item put between the two tables to keep them apart.
    EXPECT_EQ(items[1].kind, Item::Kind::Text);
    EXPECT_EQ(items[1].paragraph, kLeft);
}

TEST(XpdRendererTest, CellsInheritRowAndTableSettings)
{
    const PrintContent content = Render(
        "<xpd:table bgcolor='yellow' cellspacing='x'><xpd:table-row align='center' valign='bottom'>"
        "<xpd:table-cell>a</xpd:table-cell><xpd:table-cell align='right' valign='top' bgcolor='red'>b</xpd:table-cell>"
        "</xpd:table-row></xpd:table>");
    const Table& table = FirstTable(content);
    // "x" is not a number, so the spacing falls back to 1.
    EXPECT_EQ(table.cellSpacing, 1);
    const Cell& inherited = table.rows[0].cells[0];
    const Cell& own = table.rows[0].cells[1];
    // Taken from the table, as neither the row nor the cell gives a colour; the alignments below
    // come from the row.
    EXPECT_EQ(inherited.background, 0xFFFF00u);
    EXPECT_EQ(inherited.align, kCenter);
    EXPECT_EQ(inherited.valign, VAlign::Bottom);
    // The inherited alignment also reaches the paragraph inside the cell, not just the cell.
    EXPECT_EQ(inherited.content.items.at(0).paragraph, kCenter);
    EXPECT_EQ(own.background, 0xFF0000u);
    EXPECT_EQ(own.align, kRight);
    EXPECT_EQ(own.valign, VAlign::Top);
}

TEST(XpdRendererTest, FontElementsShareEqualStylesAndRestoreTheOuterOne)
{
    const PrintContent content = Render(
        "<xpd:font style='b'>b1<xpd:font style='nb i'>i</xpd:font>b2</xpd:font><xpd:font style='b'>b3</xpd:font>"
        "<xpd:font size='big'>twelve</xpd:font>H<xpd:sub>2</xpd:sub>O");
    const auto& items = Items(content);
    // In order: b1, i, b2, b3, twelve, H, 2, O. "twelve" and "H" stay separate items although
    // their style is the same.
    ASSERT_EQ(items.size(), 8u);
    // Styles are indexes into a shared list. b2 returns to the index of b1 when the inner font
    // closes, and b3 gets it again from a separate element with equal settings.
    EXPECT_EQ(items[0].style, items[2].style);
    EXPECT_EQ(items[0].style, items[3].style);
    const TextStyle& italic = content.styles[items[1].style];
    // "nb" switches off the bold of the outer font for this run only.
    EXPECT_FALSE(italic.bold);
    EXPECT_TRUE(italic.italic);
    EXPECT_EQ(items[4].style, 0) << "an unreadable size is 12, as the base style";
    EXPECT_EQ(content.styles[items[6].style].script, Script::Sub);
    EXPECT_EQ(items[7].style, 0);
    // The base style, bold, italic and the subscript.
    EXPECT_EQ(content.styles.size(), 4u);
}

TEST(XpdRendererTest, PageBreaksGoToTheNextItemWhateverItIs)
{
    const std::string table = "<xpd:table><xpd:table-row><xpd:table-cell>x</xpd:table-cell></xpd:table-row></xpd:table>";
    const auto items = Items(Render("a<xpd:page-break/>b<xpd:page-break/>" + table
                                    + "<xpd:page-break/><xpd:table/><xpd:par>c</xpd:par>"));
    // The items are a, b, the table and c. The empty table leaves none, so the break before it
    // stays pending until c.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FALSE(items[0].pageBreakBefore);
    EXPECT_TRUE(items[1].pageBreakBefore);
    EXPECT_TRUE(items[2].pageBreakBefore);
    EXPECT_EQ(items[2].kind, Item::Kind::Table);
    EXPECT_TRUE(items[3].pageBreakBefore) << "a break before an empty table waits for the next item";
}

// What one rendering leaves pending is no business of the next.
TEST(XpdRendererTest, NothingPendingCarriesIntoTheNextRendering)
{
    const struct {
        const char* name;
        const char* first;
    } cases[] = {
        {"page break", "<xpd:par>a</xpd:par><xpd:page-break/>"},
        {"line break", "<xpd:par>a<xpd:line-break/></xpd:par>"},
        {"new paragraph", "<xpd:par>a</xpd:par><xpd:table><xpd:table-row><xpd:table-cell>x</xpd:table-cell>"
                          "</xpd:table-row></xpd:table>"},
    };
    for (const auto& c : cases) {
        XpdViewer viewer;
        // Both documents go through one viewer on purpose; the Render helper makes a new one for
        // each call and could not show a leftover.
        viewer.LoadDocument(Document(c.first));
        viewer.RenderDocument();
        viewer.LoadDocument(Document(" second"));
        viewer.RenderDocument();
        const auto& items = Items(viewer.Content());
        ASSERT_EQ(items.size(), 1u) << c.name;
        EXPECT_FALSE(items[0].pageBreakBefore) << c.name;
        EXPECT_FALSE(items[0].newLine) << c.name;
        // The layout test shows that a paragraph drops its leading space. Here the space stays, so
        // no paragraph was begun on behalf of the first document.
        EXPECT_EQ(items[0].text, " second") << c.name;
    }
}

TEST(XpdRendererTest, SpansFontSizesAndPictureSizesAreClamped)
{
    // The first table asks for too many columns. The second has a cell in column 1 of row 1 with
    // the largest 32-bit int as both spans, where adding the position to the span before limiting
    // it would overflow. The third has spans below 1.
    const PrintContent tables = Render(
        "<xpd:table><xpd:table-row><xpd:table-cell colspan='100000'/></xpd:table-row></xpd:table>"
        "<xpd:table><xpd:table-row><xpd:table-cell/><xpd:table-cell/><xpd:table-cell/></xpd:table-row>"
        "<xpd:table-row><xpd:table-cell/><xpd:table-cell colspan='2147483647' rowspan='2147483647'/></xpd:table-row>"
        "<xpd:table-row><xpd:table-cell/><xpd:table-cell/></xpd:table-row></xpd:table><xpd:table><xpd:table-row><xpd:table-cell colspan='-5' rowspan='0'/></xpd:table-row>"
        "</xpd:table>");
    std::vector<const Table*> made;
    // Filtered by kind because text items lie between neighbouring tables. The pointers stay valid
    // as long as `tables` lives.
    for (const Item& item : tables.body.items)
        if (item.kind == Item::Kind::Table)
            made.push_back(item.table.get());
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->columns, kMaxTableColumns);
    EXPECT_EQ(made[0]->rows[0].cells[0].colSpan, kMaxTableColumns);
    const Cell& wide = made[1]->rows[1].cells[1];
    EXPECT_EQ(made[1]->columns, 3);
    // Three columns less the starting column 1 leave 2.
    EXPECT_EQ(wide.colSpan, 2) << "stops at the table's edge";
    EXPECT_EQ(wide.rowSpan, 2) << "stops at the last row";
    // The wide cell also covers columns 1 and 2 of the last row, so only its first cell finds a
    // place, in column 0.
    EXPECT_EQ(made[1]->rows[2].cells.size(), 1u);
    // Both -5 and 0 are raised to 1, so a cell covers at least its own place.
    EXPECT_EQ(made[2]->rows[0].cells[0].colSpan, 1);
    EXPECT_EQ(made[2]->rows[0].cells[0].rowSpan, 1);

    const PrintContent fonts = Render("<xpd:font size='100000'>a</xpd:font><xpd:font size='-3'>b</xpd:font>");
    // Sizes that are readable but out of range are clamped, here to the largest allowed and to 1.
    // Unreadable ones fall back to 12, as the font test shows.
    EXPECT_EQ(fonts.styles[Items(fonts)[0].style].size, kMaxFontSize);
    EXPECT_EQ(fonts.styles[Items(fonts)[1].style].size, 1);

    const auto base = zelmora::testing::FixturePath("print");
    const PrintContent pictures = Render("<xpd:image src='pictures/bars.png' width='1000000' height='-40'/>"
                                         "<xpd:image src='pictures/bars.png' width='0' height='x'/>",
                                         base);
    ASSERT_EQ(Items(pictures).size(), 2u);
    EXPECT_EQ(Items(pictures)[0].picture.shownWidth, kMaxPictureSide);
    // A negative height is a number and is raised to 1, not taken as absent.
    EXPECT_EQ(Items(pictures)[0].picture.shownHeight, 1);
    EXPECT_EQ(Items(pictures)[1].picture.shownWidth, 1);
    // "x" is no number, so the picture keeps its own height of 32 pixels.
    EXPECT_EQ(Items(pictures)[1].picture.shownHeight, 32);
}

TEST(XpdRendererTest, PicturesOpenParagraphsOnlyWhenABreakIsPendingOrTheyAreAligned)
{
    const auto base = zelmora::testing::FixturePath("print");
    const auto items = Items(Render("<xpd:par align='center'>a<xpd:image src='pictures/bars.png'/>"
                                    "<xpd:line-break/><xpd:image src='pictures/photo.jpg'/>"
                                    "<xpd:image src='pictures/flag.gif' align='right'/>"
                                    "<xpd:image src='pictures/missing.png'/><xpd:image src='pictures/../x.png'/>"
                                    "</xpd:par>",
                                    base));
    // Six elements give four items: the text and three pictures. The missing file and the path
    // with ".." leave nothing behind and do not stop the rendering.
    ASSERT_EQ(items.size(), 4u);
    // -1 means that the item goes on in the paragraph already open.
    EXPECT_EQ(items[1].paragraph, -1);
    EXPECT_EQ(items[2].paragraph, kCenter) << "a picture after a line break starts a paragraph";
    // An alignment of its own makes the picture open a paragraph, although no break is pending and
    // the surrounding one is centred.
    EXPECT_EQ(items[3].paragraph, kRight);
}

}  // namespace
}  // namespace zelmora::print
