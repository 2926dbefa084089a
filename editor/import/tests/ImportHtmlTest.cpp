/*
 * Checks the HTML written from rich-text data, the font size and colour helpers first and then
 * whole documents. The document tests build a TRichData by hand, pass it to HtmlLines with a
 * function that names its pictures, and compare the lines, joined or picked by index. For text and
 * pictures the alignment argument drives the expected paragraphs: a real alignment starts one, -1
 * continues the current one.
 */
#include "editor/import/ImportHtml.h"

#include <gtest/gtest.h>

#include <memory>

namespace zelmora {
namespace {

std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

TRichTextStyle Style(std::string font = "Arial", double size = 12)
{
    TRichTextStyle style;
    style.FontName = std::move(font);
    style.Size = size;
    return style;
}

TRichItem Picture(TRichVAlign align = TRichVAlign::Baseline)
{
    TRichItem item;
    item.Kind = TRichItem::TKind::Picture;
    item.Picture.VAlign = align;
    return item;
}

TRichItem Table(std::shared_ptr<TRichTable> table)
{
    TRichItem item;
    item.Kind = TRichItem::TKind::Table;
    item.Table = std::move(table);
    return item;
}

std::shared_ptr<TRichTable> OneCellTable(std::string text)
{
    auto table = std::make_shared<TRichTable>();
    table->Rows = table->Cols = 1;
    table->Cells.resize(1);
    // Positions of a table are empty until a cell is put there, so emplace comes before Data is
    // filled.
    table->Cell(0, 0).emplace().Data.AddText(std::move(text), Style(), kParaLeft);
    return table;
}

const TPictureSaver kNamed = [](const TRichPicture&) { return std::string("PIC1.gif"); };

TEST(ImportHtml, FontSizesRoundToTheTableAndTiesGoDown)
{
    // 13 is the tie that goes down to 3; 13.5 is already past it and gives 4. The ends hold too: 1
    // gives 1 and 72 gives 7.
    const std::pair<double, int> cases[] = {{13, 3}, {15, 4}, {12, 3}, {13.5, 4}, {10, 2}, {7, 1},
                                            {1, 1},  {19, 6}, {20, 7}, {72, 7},   {17, 5}};
    for (const auto& [points, html] : cases) {
        SCOPED_TRACE(points);
        EXPECT_EQ(HtmlFontSize(RoundFontSize(points)), html);
    }
    EXPECT_EQ(HtmlFontSize(13), 3);
    // Unrounded, 10 gives 3 and not the 2 it gives above, so a caller that wants the table's size
    // must round first.
    EXPECT_EQ(HtmlFontSize(10), 3);
}

TEST(ImportHtml, ColoursAreNamedOrWrittenInHex)
{
    // The second value is the colour the text would have anyway: a match yields an empty string,
    // as does no colour at all. Black is therefore named without a default but left out against
    // kWindowTextColor. Hex keeps six digits, as in #0000AB.
    const std::tuple<std::optional<std::uint32_t>, std::optional<std::uint32_t>, const char*> cases[] = {
        {0xFF0000, kWindowTextColor, "red"},    {0x008000, kWindowTextColor, "green"},
        {0x808000, std::nullopt, "olive"},      {0x000000, std::nullopt, "black"},
        {0x123456, kWindowTextColor, "#123456"}, {0x0000AB, std::nullopt, "#0000AB"},
        {0x000000, kWindowTextColor, ""},       {0x00FFFF, 0x00FFFF, ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& [color, byDefault, html] : cases)
        EXPECT_EQ(HtmlColor(color, byDefault), html);
}

TEST(ImportHtml, RunsAreWrappedInTheirFormattingAndParagraphs)
{
    TRichData data;
    TRichTextStyle all = Style("Times New Roman", 14);
    all.Bold = all.Italic = all.Underline = true;
    all.VShift = 1;
    all.Color = 0xFF0000;
    TRichTextStyle sub = Style("Arial", 13);
    sub.VShift = -1;
    sub.Color = 0x123456;
    data.AddText("Первый", all, kParaCenter);
    data.AddText(" x", sub, -1);
    data.AddText("plain", Style(), kParaRight);
    data.Add(Picture(TRichVAlign::AbsMiddle), kParaLeft);
    // Tags open in the order b, i, u, sup, font and close in reverse. Size 14 becomes 4 and 13
    // becomes 3; a run with no colour gets no color attribute.
    EXPECT_EQ(Join(HtmlLines(data, kNamed)),
              "<p align=\"center\">\n"
              "<b><i><u><sup><font face=\"Times New Roman\" size=\"4\" color=\"red\">\nПервый\n"
              "</font></sup></u></i></b>\n"
              "<sub><font face=\"Arial\" size=\"3\" color=\"#123456\">\n x\n</font></sub>\n"
              "</p>\n"
              "<p align=\"right\">\n<font face=\"Arial\" size=\"3\">\nplain\n</font>\n</p>\n"
              "<p align=\"left\">\n<img src=\"PIC1.gif\" align=\"absmiddle\"/>\n</p>\n");
}

TEST(ImportHtml, PicturesCarryTheirAlignmentAndUnstoredOnesAreLeftOut)
{
    const std::pair<TRichVAlign, const char*> cases[] = {
        {TRichVAlign::Baseline, "<img src=\"PIC1.gif\" align=\"baseline\"/>"},
        {TRichVAlign::Middle, "<img src=\"PIC1.gif\" align=\"middle\"/>"},
        {TRichVAlign::AbsTop, "<img src=\"PIC1.gif\" align=\"top\"/>"},
        {TRichVAlign::AbsBottom, "<img src=\"PIC1.gif\" align=\"absbottom\"/>"},
        {TRichVAlign::Other, "<img src=\"PIC1.gif\"/>"},
    };
    for (const auto& [align, line] : cases) {
        TRichData data;
        data.AddText("a", Style(), kParaLeft);
        data.Add(Picture(align), -1);
        // Indices 0 to 3 are the paragraph tag, the font tag, the text and the closing font tag,
        // so the picture is at 4.
        EXPECT_EQ(HtmlLines(data, kNamed).at(4), line);
    }
    TRichData data;
    data.AddText("a", Style(), kParaLeft);
    data.Add(Picture(), -1);
    // An empty name from the saver leaves no img tag, and the paragraph around it is unchanged.
    EXPECT_EQ(Join(HtmlLines(data, [](const TRichPicture&) { return std::string(); })),
              "<p align=\"left\">\n<font face=\"Arial\" size=\"3\">\na\n</font>\n</p>\n");
}

// A table is no paragraph: the paragraph before it is closed, and none is closed after it.
TEST(ImportHtml, TablesNeitherOpenNorCloseAParagraph)
{
    const std::string table = "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\n<tr>\n<td>\n"
                              "<p align=\"left\">\n<font face=\"Arial\" size=\"3\">\nin\n</font>\n</p>\n"
                              "</td>\n</tr>\n</table>\n";
    TRichData after;
    after.AddText("before", Style(), kParaLeft);
    after.Add(Table(OneCellTable("in")), kParaLeft);
    EXPECT_EQ(Join(HtmlLines(after, kNamed)),
              "<p align=\"left\">\n<font face=\"Arial\" size=\"3\">\nbefore\n</font>\n</p>\n" + table);

    TRichData inside;
    inside.AddText("before", Style(), kParaLeft);
    // Even a table added with -1 closes the paragraph, and the text after it, also -1, is written
    // with no p tag around it.
    inside.Add(Table(OneCellTable("in")), -1);
    inside.AddText("tail", Style(), -1);
    EXPECT_EQ(Join(HtmlLines(inside, kNamed)),
              "<p align=\"left\">\n<font face=\"Arial\" size=\"3\">\nbefore\n</font>\n</p>\n" + table +
                  "<font face=\"Arial\" size=\"3\">\ntail\n</font>\n");

    TRichData alone;
    alone.Add(Table(OneCellTable("in")), kParaLeft);
    EXPECT_EQ(Join(HtmlLines(alone, kNamed)), table);
}

TEST(ImportHtml, TablesAndCellsWriteTheirProperties)
{
    auto table = std::make_shared<TRichTable>();
    table->Rows = 2;
    table->Cols = 2;
    table->Cells.resize(4);
    table->BorderWidth = 2;
    table->CellPadding = 3;
    // HTML has one cellspacing for both directions; 4 and 1 are expected as 2.
    table->HSpacing = 4;
    table->VSpacing = 1;
    // Negative widths are percentages: -100 is written as 100% and -50 as 50%, while 300 stays a
    // pixel count.
    table->Width = -100;
    table->Color = 0xC0C0C0;
    TRichCell& wide = table->Cell(0, 0).emplace();
    // Position (0, 1) stays empty because this cell covers it, and the first row is expected to
    // hold one td.
    wide.ColSpan = 2;
    wide.Width = 300;
    wide.Height = 20;
    wide.VAlign = TCellVAlign::Middle;
    wide.Color = 0xABCDEF;
    TRichCell& tall = table->Cell(1, 0).emplace();
    tall.RowSpan = 2;
    tall.Width = -50;
    tall.VAlign = TCellVAlign::Bottom;
    table->Cell(1, 1).emplace().VAlign = TCellVAlign::Top;
    TRichData data;
    data.Add(Table(table), kParaLeft);
    EXPECT_EQ(Join(HtmlLines(data, kNamed)),
              "<table border=\"2\" width=\"100%\" cellpadding=\"3\" cellspacing=\"2\" bgcolor=\"silver\">\n"
              "<tr>\n<td colspan=\"2\" width=\"300\" height=\"20\" valign=\"middle\" bgcolor=\"#ABCDEF\">\n</td>\n"
              "</tr>\n<tr>\n<td rowspan=\"2\" width=\"50%\" valign=\"bottom\">\n</td>\n"
              "<td valign=\"top\">\n</td>\n</tr>\n</table>\n");
}

// Font names and text come from the document: quotes and brackets are escaped, characters XML
// cannot carry are dropped.
TEST(ImportHtml, AttributeValuesAndTextAreEscaped)
{
    TRichData data;
    // \x01, \x1F and the three bytes of U+FFFE must vanish, while the tab stays.
    data.AddText("a<b>&\"c\x01\x1F\tz\xEF\xBF\xBE", Style("Evil\" onload=\"x&<y>\x02"), kParaLeft);
    const auto lines = HtmlLines(data, [](const TRichPicture&) { return std::string("a\"b.gif"); });
    // The quote is escaped, so the font name cannot end the face attribute and start an onload of
    // its own; \x02 is dropped.
    EXPECT_EQ(lines.at(1), "<font face=\"Evil&quot; onload=&quot;x&amp;&lt;y&gt;\" size=\"3\">");
    EXPECT_EQ(lines.at(2), "a&lt;b&gt;&amp;&quot;c\tz");
    // The saver's file name goes into an attribute too and is escaped the same way.
    TRichData picture;
    picture.Add(Picture(), kParaLeft);
    EXPECT_EQ(HtmlLines(picture, [](const TRichPicture&) { return std::string("a\"b.gif"); }).at(1),
              "<img src=\"a&quot;b.gif\" align=\"baseline\"/>");
}

}  // namespace
}  // namespace zelmora
