/*
 * Writes laid-out print content as one RTF document. Write renders the body first, because cell
 * backgrounds get their colour numbers only as tables are written, and then puts the font table,
 * colour table and page block in front. WriteContent and WriteTable call each other for nested
 * tables, with depth 0 for the page body and one more for each table level. The output gathers in
 * out_, while tableBreak_ carries a page break to the next paragraph start.
 */
#include "print/RtfWriter.h"

#include "platform/Utf8Text.h"

#include <algorithm>
#include <vector>

namespace zelmora::print {
namespace {

// A page pixel is 1/96 inch.
constexpr int kTwipsPerPixel = 15;
// Limits of what a table can ask for, in pixels; Word refuses wider borders.
constexpr int kMaxBorder = 5;
constexpr int kMaxPadding = 100;
constexpr int kMaxRowHeight = 2000;
// Four pixels at 15 twips each; the floor for columns and for the width handed to cell contents.
constexpr int kMinColumnTwips = 60;

std::string Num(int value)
{
    return std::to_string(value);
}

const char* AlignWord(int align)
{
    return align == kCenter ? "\\qc" : align == kRight ? "\\qr" : "\\ql";
}

const char* VAlignWord(VAlign align)
{
    return align == VAlign::Middle ? "\\clvertalc" : align == VAlign::Bottom ? "\\clvertalb" : "\\clvertalt";
}

}  // namespace

RtfWriter::RtfWriter(const PrintContent& content, const TPageSettings& page) : content_(content), page_(page)
{
    // try_emplace leaves a known face alone, so the faces are numbered 0, 1, 2 without gaps even
    // when styles repeat them.
    for (const TextStyle& style : content_.styles)
        fonts_.try_emplace(style.face, static_cast<int>(fonts_.size()));
}

int RtfWriter::Color(Rgb rgb)
{
    // Numbers start at 1, because entry 0 of an RTF colour table is the automatic colour. A colour
    // seen before returns its first number.
    return colors_.try_emplace(rgb, static_cast<int>(colors_.size()) + 1).first->second;
}

std::string RtfWriter::Write()
{
    // Text colours take the lowest numbers, in the order of the styles; cell backgrounds follow.
    for (const TextStyle& style : content_.styles)
        Color(style.color);
    out_.clear();
    // With the default page this is 210 - 10 - 10 = 190 mm, or 10773 twips. The floor of 1000
    // covers margins that use up the whole page.
    const int textWidth =
        std::max(MmToTwips(page_.EffectiveWidth() - page_.LeftMargin - page_.RightMargin), 1000);
    WriteContent(content_.body, 0, textWidth);
    // Taken out of out_ because WriteText, needed for the font names, appends to that same member.
    std::string body = std::move(out_);

    out_ = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    // The map does not iterate by number, so the faces are put back in index order: "\fN" means
    // the entry declared with that number.
    std::vector<const std::string*> faces(fonts_.size());
    for (const auto& [face, index] : fonts_)
        faces[index] = &face;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        out_ += "{\\f" + Num(static_cast<int>(i)) + "\\fnil\\fcharset0 ";
        WriteText(*faces[i]);
        out_ += ";}";
    }
    // The lone semicolon is the empty entry 0, which is why Color counts from 1 and the index
    // below is lowered by 1.
    out_ += "}\n{\\colortbl;";
    std::vector<Rgb> colors(colors_.size());
    for (const auto& [rgb, index] : colors_)
        colors[index - 1] = rgb;
    for (const Rgb rgb : colors)
        out_ += "\\red" + Num(rgb >> 16) + "\\green" + Num((rgb >> 8) & 0xFF) + "\\blue" + Num(rgb & 0xFF) + ";";
    out_ += "}\n" + PageBlock(page_) + "\n" + body + "}\n";
    return std::move(out_);
}

void RtfWriter::WriteText(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = NextCodePoint(text, pos);
        if (cp == '\\' || cp == '{' || cp == '}') {
            out_ += '\\';
            out_ += static_cast<char>(cp);
        } else if (cp == '\t') {
            // The space ends the control word and does not appear as text; without it a following
            // letter would become part of the word.
            out_ += "\\tab ";
        } else if (cp < 0x20 || cp == 0x7F) {
            // Other control characters, line feeds included, are dropped; line breaks come from
            // Item::newLine instead.
            continue;
        } else if (cp < 0x80) {
            out_ += static_cast<char>(cp);
        } else {
            // \uN takes a signed 16-bit number; beyond the basic plane a surrogate pair is written.
            auto unit = [&](unsigned u) { out_ += "\\u" + Num(static_cast<std::int16_t>(u)) + "?"; };
            if (cp > 0xFFFF) {
                const char32_t v = cp - 0x10000;
                unit(0xD800 + (v >> 10));
                unit(0xDC00 + (v & 0x3FF));
            } else {
                unit(cp);
            }
        }
    }
}

void RtfWriter::WritePicture(const Picture& picture)
{
    out_ += picture.format == Picture::Format::Png ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
    out_ += "\\picw" + Num(picture.width) + "\\pich" + Num(picture.height);
    // The goal size is in twips, unlike the pixel size before it: a picture shown 100 pixels wide
    // gets 1500.
    out_ += "\\picwgoal" + Num(picture.shownWidth * kTwipsPerPixel) + "\\pichgoal"
            + Num(picture.shownHeight * kTwipsPerPixel) + "\n";
    static const char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < picture.bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(picture.bytes[i]);
        out_ += hex[byte >> 4];
        out_ += hex[byte & 0xF];
        // Breaks the line after each 64 bytes, or 128 digits; RTF readers skip line breaks inside
        // picture data.
        if (i % 64 == 63)
            out_ += '\n';
    }
    out_ += "}";
}

void RtfWriter::WriteParagraphStart(const Item& first, int depth)
{
    // Resets paragraph and character formatting, so nothing carries over from the paragraph
    // before.
    out_ += "\\pard\\plain";
    if (depth > 0)
        out_ += "\\intbl";
    if (depth > 1)
        out_ += "\\itap" + Num(depth);
    // An item that opens a paragraph without asking for one, such as text right after a table, has
    // -1 here and is aligned left.
    out_ += AlignWord(std::max(first.paragraph, 0));
    if ((depth == 0 && first.pageBreakBefore) || tableBreak_)
        out_ += "\\pagebb";
    // Cleared at once, so that only the first paragraph of a table carries the break.
    tableBreak_ = false;
    out_ += ' ';
}

// The cell mark also ends the last paragraph, so it replaces "\par"; writing both would leave an
// empty line at the bottom of the cell.
void RtfWriter::WriteParagraphEnd(int depth, bool lastInCell)
{
    if (!lastInCell)
        out_ += "\\par\n";
    else
        out_ += depth > 1 ? "\\nestcell\n" : "\\cell\n";
}

void RtfWriter::WriteInline(const Item& item, bool startsParagraph, int depth)
{
    // At a paragraph start neither word is needed: the paragraph begins a line anyway, and
    // WriteParagraphStart has already written the page break as "\pagebb".
    if (!startsParagraph && item.newLine)
        out_ += "\\line ";
    if (!startsParagraph && depth == 0 && item.pageBreakBefore)
        out_ += "\\page ";
    if (item.kind == Item::Kind::Picture) {
        WritePicture(item.picture);
        return;
    }
    if (item.text.empty())
        return;
    const TextStyle& style = content_.styles[item.style];
    // "\fs" counts half points, so size 12 gives 24. The braces confine the formatting to this
    // run. A face missing from the styles the constructor saw would make at() throw.
    out_ += "{\\f" + Num(fonts_.at(style.face)) + "\\fs" + Num(style.size * 2);
    if (style.bold)
        out_ += "\\b";
    if (style.italic)
        out_ += "\\i";
    if (style.underline)
        out_ += "\\ul";
    if (style.color != kBlack)
        out_ += "\\cf" + Num(Color(style.color));
    if (style.script == Script::Sub)
        out_ += "\\sub";
    else if (style.script == Script::Super)
        out_ += "\\super";
    out_ += ' ';
    WriteText(item.text);
    out_ += '}';
}

void RtfWriter::WriteContent(const Content& content, int depth, int availableTwips)
{
    const auto& items = content.items;
    bool open = false;
    bool lastWasTable = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.kind == Item::Kind::Table) {
            // The running paragraph must end first, or its text would become part of the table's
            // first cell.
            if (open)
                WriteParagraphEnd(depth, false);
            open = false;
            // A break before a table goes on its first paragraph, where readers look for it.
            tableBreak_ = depth == 0 && item.pageBreakBefore;
            WriteTable(*item.table, depth + 1, availableTwips);
            // Cleared again for a table without rows, whose break would otherwise move to a later
            // paragraph.
            tableBreak_ = false;
            lastWasTable = true;
            continue;
        }
        lastWasTable = false;
        // After a table no paragraph is open, so the next item starts one even without an
        // alignment of its own.
        const bool starts = !open || item.paragraph >= 0;
        if (starts) {
            if (open)
                WriteParagraphEnd(depth, false);
            WriteParagraphStart(item, depth);
            open = true;
        }
        WriteInline(item, starts, depth);
    }
    if (depth == 0) {
        if (open)
            WriteParagraphEnd(depth, false);
        return;
    }
    // A cell ends with a paragraph of its own level, even when it is empty or ends in a table.
    if (!open || lastWasTable)
        WriteParagraphStart(Item(), depth);
    // Inside a cell, each call writes exactly one cell mark of its own level, which keeps the
    // marks of a row equal in number to its "\cellx" entries.
    WriteParagraphEnd(depth, true);
}

void RtfWriter::WriteTable(const Table& table, int depth, int availableTwips)
{
    const int columns = table.columns;
    int tableWidth = availableTwips;
    // A width of -50 takes half of the available twips; percentages are capped at 100 and pixel
    // widths at the available width.
    if (table.width < 0)
        tableWidth = availableTwips * std::min(-table.width, 100) / 100;
    else if (table.width > 0)
        tableWidth = std::min(table.width * kTwipsPerPixel, availableTwips);
    // This floor comes last, so a table with many columns may be wider than the space it was
    // given.
    tableWidth = std::max(tableWidth, columns * kMinColumnTwips);

    // Columns that a single cell sizes keep that size; the rest share what is left evenly.
    std::vector<int> fixed(columns, 0);
    for (const Row& row : table.rows)
        for (const Cell& cell : row.cells) {
            // A cell over several columns does not say how its width is divided among them, so it
            // sizes none.
            if (cell.colSpan != 1 || cell.width == 0)
                continue;
            const int twips = cell.width > 0 ? cell.width * kTwipsPerPixel
                                             : tableWidth * std::min(-cell.width, 100) / 100;
            // The widest cell of a column decides.
            fixed[cell.column] = std::max(fixed[cell.column], std::min(twips, tableWidth));
        }
    long long fixedSum = 0;
    int freeColumns = 0;
    for (const int width : fixed) {
        fixedSum += width;
        freeColumns += width == 0;
    }
    std::vector<int> widths(columns);
    const long long left = std::max<long long>(tableWidth - fixedSum, 0);
    for (int c = 0; c < columns; ++c) {
        // In a table of 6000 with one of three columns fixed at 3000, the other two get 1500 each.
        // Fixed columns of 4000 and 2000 in a table of 3000 shrink in proportion to 2000 and 1000;
        // with no free column, fixed ones also stretch to fill the table.
        long long width = fixed[c];
        if (width == 0)
            width = left / std::max(freeColumns, 1);
        else if (fixedSum > tableWidth || freeColumns == 0)
            width = width * tableWidth / std::max<long long>(fixedSum, 1);
        widths[c] = std::max(static_cast<int>(width), kMinColumnTwips);
    }

    // Which cell starts at or covers each place.
    const int rows = static_cast<int>(table.rows.size());
    // Spans must already end within the table's rows and columns, since they index these grids
    // directly. A cell in row 0 with a row span of 2 also owns its place in row 1, where ownerRow
    // still says 0.
    std::vector<std::vector<const Cell*>> owner(rows, std::vector<const Cell*>(columns, nullptr));
    std::vector<std::vector<int>> ownerRow(rows, std::vector<int>(columns, -1));
    for (int r = 0; r < rows; ++r)
        for (const Cell& cell : table.rows[r].cells)
            for (int rr = r; rr < r + cell.rowSpan; ++rr)
                for (int c = cell.column; c < cell.column + cell.colSpan; ++c) {
                    owner[rr][c] = &cell;
                    ownerRow[rr][c] = r;
                }

    const int border = std::clamp(table.border, 0, kMaxBorder) * kTwipsPerPixel;
    const int padding = std::clamp(table.cellPadding, 0, kMaxPadding) * kTwipsPerPixel;
    const std::string itap = depth > 1 ? "\\itap" + Num(depth) : "";
    for (int r = 0; r < rows; ++r) {
        // One cell as RTF counts them: null for a place no cell covers, `continued` when the cell
        // began in an earlier row, and the right edge in twips from the table's left side.
        struct Slot {
            const Cell* cell;
            bool continued;
            int right;
        };
        std::vector<Slot> slots;
        int right = 0;
        int height = 0;
        for (int c = 0; c < columns;) {
            const Cell* cell = owner[r][c];
            const int span = cell ? cell->colSpan : 1;
            // Edges accumulate over the row, and a column span becomes one wide slot: widths of
            // 1500, 1500 and 1000 with a span of 2 give edges at 3000 and 4000.
            for (int k = 0; k < span; ++k)
                right += widths[c + k];
            slots.push_back({cell, cell && ownerRow[r][c] < r, right});
            // The height of a cell spanning rows belongs to all of them together, so it does not
            // raise any single row.
            if (cell && !slots.back().continued && cell->rowSpan == 1)
                height = std::max(height, std::clamp(cell->height, 0, kMaxRowHeight) * kTwipsPerPixel);
            c += span;
        }

        // Kept in a string of its own, because it goes before the cells in an outer table but
        // after them in a nested one.
        std::string rowDefinition = "\\trowd\\trgaph" + Num(padding) + "\\trleft0";
        if (table.align == kCenter)
            rowDefinition += "\\trqc";
        else if (table.align == kRight)
            rowDefinition += "\\trqr";
        rowDefinition += "\\trpaddl" + Num(padding) + "\\trpaddr" + Num(padding) + "\\trpaddt" + Num(padding)
                         + "\\trpaddb" + Num(padding) + "\\trpaddfl3\\trpaddfr3\\trpaddft3\\trpaddfb3";
        // A positive "\trrh" is a minimum, so taller contents still fit.
        if (height > 0)
            rowDefinition += "\\trrh" + Num(height);
        for (const Slot& slot : slots) {
            // "\clvmgf" opens a vertical merge and "\clvmrg" continues it in the rows below.
            if (slot.cell && slot.cell->rowSpan > 1)
                rowDefinition += slot.continued ? "\\clvmrg" : "\\clvmgf";
            rowDefinition += VAlignWord(slot.cell ? slot.cell->valign : table.rows[r].valign);
            if (border > 0)
                for (const char* side : {"t", "l", "b", "r"})
                    rowDefinition += std::string("\\clbrdr") + side + "\\brdrs\\brdrw" + Num(border);
            const Rgb background = slot.cell ? slot.cell->background : table.background;
            if (background != kWhite)
                rowDefinition += "\\clcbpat" + Num(Color(background));
            // "\cellx" closes the definition of one cell, so the merge, alignment, border and
            // colour words must come before it.
            rowDefinition += "\\cellx" + Num(slot.right);
        }
        rowDefinition += '\n';

        if (depth == 1)
            out_ += rowDefinition;
        for (const Slot& slot : slots) {
            // The slot's own width is its edge less the one before: edges at 1500 and 3000 with a
            // padding of 15 leave 1470 for the contents.
            const int cellWidth = std::max(slot.right - (&slot == slots.data() ? 0 : (&slot - 1)->right)
                                               - 2 * padding,
                                           kMinColumnTwips);
            // Uncovered and continued places still need a cell mark, so they get empty content; a
            // merged cell's text was written in its first row.
            if (!slot.cell || slot.continued)
                WriteContent(Content(), depth, cellWidth);
            else
                WriteContent(slot.cell->content, depth, cellWidth);
        }
        // Nested rows carry their definition in a "\*" group after the cells; readers that do not
        // know nested tables skip it and use the "\par" of "\nonesttables" instead.
        if (depth == 1)
            out_ += "\\row\n";
        else
            out_ += "\\pard\\plain\\intbl" + itap + "{\\*\\nesttableprops" + rowDefinition + "\\nestrow}"
                    + "{\\nonesttables\\par}\n";
    }
}

// Each call uses a new writer, so font and colour numbers start afresh.
std::string WriteRtf(const PrintContent& content, const TPageSettings& page)
{
    return RtfWriter(content, page).Write();
}

}  // namespace zelmora::print
