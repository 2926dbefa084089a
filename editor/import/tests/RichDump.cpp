/*
 * Writes rich-text data in a fixed, compact notation for exact string comparison. DumpRich walks
 * the items in order and appends to one string, and it calls itself for the contents of each table
 * cell with a deeper indent, so a nested table becomes a nested block. Most attributes are written
 * only when they differ from a default, which keeps expected texts short.
 */
#include "editor/import/tests/RichDump.h"

#include <cstdio>

namespace zelmora::testing {

namespace {

// Pads with zeros to six digits, so 0x0000FF gives "0000FF" and not "FF".
std::string Hex(std::uint32_t color)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%06X", color);
    return buffer;
}

// %g drops trailing zeros: 13.0 gives "13" and 13.5 gives "13.5", where std::to_string would give
// "13.500000".
std::string Number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Indexed by the numeric value of VAlign, and kFormats by that of the picture format, so the order
// must follow those enums.
const char* const kCellAligns[] = {"", " top", " middle", " bottom"};
const char* const kFormats[] = {"png", "jpeg", "dib"};

}  // namespace

std::string DumpRich(const TRichData& data, int indent)
{
    std::string out;
    // The indent must not be negative, as the cast would turn it into a huge length.
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    for (const TRichItem& item : data.Items()) {
        out += pad;
        // "P" and the paragraph style open a paragraph; "+" marks an item that continues the one
        // before.
        out += item.StartsParagraph ? "P" + std::to_string(item.ParaStyle) + " " : "+ ";
        switch (item.Kind) {
        case TRichItem::TKind::Text: {
            const TRichTextStyle& s = item.Style;
            out += '"' + item.Text + '"';
            if (!s.FontName.empty())
                out += " f=" + s.FontName;
            if (s.Size != 12)
                out += " s=" + Number(s.Size);
            if (s.Bold)
                out += " b";
            if (s.Italic)
                out += " i";
            if (s.Underline)
                out += " u";
            // Only the direction of the shift is written, so two different positive shifts dump
            // alike.
            if (s.VShift != 0)
                out += s.VShift < 0 ? " sub" : " sup";
            if (s.Color != kWindowTextColor)
                out += " c=" + Hex(s.Color);
            out += '\n';
            break;
        }
        case TRichItem::TKind::Picture:
            out += std::string("pic ") + kFormats[static_cast<int>(item.Picture.Format)] + " " +
                   std::to_string(item.Picture.Width) + "x" + std::to_string(item.Picture.Height) + " " +
                   std::to_string(item.Picture.Bytes.size()) + "B\n";
            break;
        case TRichItem::TKind::Table: {
            const TRichTable& t = *item.Table;
            out += "table " + std::to_string(t.Rows) + "x" + std::to_string(t.Cols) + " border=" +
                   std::to_string(t.BorderWidth) + "/" + std::to_string(t.CellBorderWidth) +
                   " pad=" + std::to_string(t.CellPadding) + " space=" + std::to_string(t.HSpacing) + "/" +
                   std::to_string(t.VSpacing) + " w=" + std::to_string(t.Width) +
                   (t.Color ? " c=" + Hex(*t.Color) : "") + "\n";
            for (int r = 0; r < t.Rows; ++r)
                for (int c = 0; c < t.Cols; ++c) {
                    // A position covered by a merged neighbour has no cell of its own and gets no
                    // line; the gap in the numbering shows it.
                    const auto& cell = t.Cell(r, c);
                    if (!cell)
                        continue;
                    out += pad + "  cell " + std::to_string(r) + "," + std::to_string(c);
                    // Columns come first: "2x1" is two columns wide and one row high.
                    if (cell->ColSpan > 1 || cell->RowSpan > 1)
                        out += " span=" + std::to_string(cell->ColSpan) + "x" + std::to_string(cell->RowSpan);
                    out += " w=" + std::to_string(cell->Width);
                    if (cell->Height != 0)
                        out += " h=" + std::to_string(cell->Height);
                    out += kCellAligns[static_cast<int>(cell->VAlign)];
                    if (cell->Color)
                        out += " c=" + Hex(*cell->Color);
                    out += '\n';
                    // The cell line stands two spaces in and its contents four.
                    out += DumpRich(cell->Data, indent + 4);
                }
            break;
        }
        }
    }
    return out;
}

}  // namespace zelmora::testing
