/*
 * Flattens rich-text items into a list of HTML fragments that form the markup when joined.
 * HtmlLines walks the items, tracks whether a paragraph is open, and passes runs to TextHtml and
 * tables to TableHtml; the latter calls HtmlLines again for the content of a cell, so nested
 * tables work by recursion. Document text and attribute values pass through XmlSafe on the way,
 * while tag names are literals. Pictures appear under the name returned by the caller's saver.
 */
#include "editor/import/ImportHtml.h"

#include "model/Tools.h"
#include "platform/Utf8Text.h"

#include <cmath>
#include <cstdio>

namespace zelmora {

namespace {

struct TNamedColor {
    std::uint32_t Value;
    const char* Name;
};

const TNamedColor kNamedColors[] = {
    {0x000000, "black"}, {0x808080, "gray"},   {0xC0C0C0, "silver"}, {0xFFFFFF, "white"},
    {0xFF0000, "red"},   {0xFF00FF, "fuchsia"}, {0x800000, "maroon"}, {0x800080, "purple"},
    {0x000080, "navy"},  {0x0000FF, "blue"},   {0x00FFFF, "aqua"},   {0x008000, "green"},
    {0x00FF00, "lime"},  {0x008080, "teal"},   {0xFFFF00, "yellow"}, {0x808000, "olive"},
};

// Works on an unfinished tag: the caller adds the closing bracket after the last attribute. For
// colspan and 2 it appends a space and colspan="2".
void Attribute(std::string& tag, std::string_view name, std::string_view value)
{
    tag += ' ';
    tag += name;
    tag += "=\"";
    tag += XmlSafe(value);
    tag += '"';
}

// W of a preferred width: empty for none, pixels, or a percentage kept negated.
std::string WidthText(int width)
{
    // 120 gives "120", -50 gives "50%".
    if (width == 0)
        return {};
    return width > 0 ? std::to_string(width) : std::to_string(-width) + "%";
}

const char* AlignText(int paraStyle)
{
    switch (paraStyle) {
    case kParaCenter: return "center";
    case kParaRight: return "right";
    default: return "left";
    }
}

// Null makes the caller leave the attribute out.
const char* PictureAlign(TRichVAlign align)
{
    switch (align) {
    case TRichVAlign::Baseline: return "baseline";
    case TRichVAlign::Middle: return "middle";
    case TRichVAlign::AbsTop: return "top";
    case TRichVAlign::AbsBottom: return "absbottom";
    case TRichVAlign::AbsMiddle: return "absmiddle";
    default: return nullptr;
    }
}

const char* CellAlign(TCellVAlign align)
{
    switch (align) {
    case TCellVAlign::Top: return "top";
    case TCellVAlign::Middle: return "middle";
    case TCellVAlign::Bottom: return "bottom";
    default: return nullptr;
    }
}

// Adds three fragments: opening tags, text, closing tags. The closing tags run in the reverse
// order of the opening ones to keep the nesting valid, so a new style has to be added on both
// sides.
void TextHtml(const TRichItem& item, std::vector<std::string>& lines)
{
    const TRichTextStyle& style = item.Style;
    std::string open;
    if (style.Bold)
        open += "<b>";
    if (style.Italic)
        open += "<i>";
    if (style.Underline)
        open += "<u>";
    if (style.VShift < 0)
        open += "<sub>";
    else if (style.VShift > 0)
        open += "<sup>";
    open += "<font";
    if (!style.FontName.empty())
        Attribute(open, "face", style.FontName);
    Attribute(open, "size", std::to_string(HtmlFontSize(style.Size)));
    // A run in the default text colour carries no colour attribute and takes the colour of its
    // surroundings.
    const std::string color = HtmlColor(style.Color, kWindowTextColor);
    if (!color.empty())
        Attribute(open, "color", color);
    open += '>';
    lines.push_back(std::move(open));
    lines.push_back(XmlSafe(item.Text));
    std::string close = "</font>";
    if (style.VShift > 0)
        close += "</sup>";
    else if (style.VShift < 0)
        close += "</sub>";
    if (style.Underline)
        close += "</u>";
    if (style.Italic)
        close += "</i>";
    if (style.Bold)
        close += "</b>";
    lines.push_back(std::move(close));
}

void TableHtml(const TRichTable& table, const TPictureSaver& savePicture, std::vector<std::string>& lines)
{
    std::string tag = "<table";
    Attribute(tag, "border", std::to_string(table.BorderWidth));
    if (const std::string w = WidthText(table.Width); !w.empty())
        Attribute(tag, "width", w);
    Attribute(tag, "cellpadding", std::to_string(table.CellPadding));
    // HTML has one spacing for both directions, so the two are averaged with the fraction dropped:
    // 2 and 5 give 3.
    Attribute(tag, "cellspacing", std::to_string((table.VSpacing + table.HSpacing) / 2));
    if (const std::string color = HtmlColor(table.Color, std::nullopt); !color.empty())
        Attribute(tag, "bgcolor", color);
    lines.push_back(tag + ">");
    for (int r = 0; r < table.Rows; ++r) {
        lines.emplace_back("<tr>");
        for (int c = 0; c < table.Cols; ++c) {
            const auto& cell = table.Cell(r, c);
            // An empty slot gives no td; in HTML, positions covered by a colspan or rowspan must
            // not have one.
            if (!cell)
                continue;
            std::string td = "<td";
            if (cell->ColSpan > 1)
                Attribute(td, "colspan", std::to_string(cell->ColSpan));
            if (cell->RowSpan > 1)
                Attribute(td, "rowspan", std::to_string(cell->RowSpan));
            if (const std::string w = WidthText(cell->Width); !w.empty())
                Attribute(td, "width", w);
            if (cell->Height != 0)
                Attribute(td, "height", std::to_string(cell->Height));
            if (const char* align = CellAlign(cell->VAlign))
                Attribute(td, "valign", align);
            if (const std::string color = HtmlColor(cell->Color, std::nullopt); !color.empty())
                Attribute(td, "bgcolor", color);
            lines.push_back(td + ">");
            for (std::string& line : HtmlLines(cell->Data, savePicture))
                lines.push_back(std::move(line));
            lines.emplace_back("</td>");
        }
        lines.emplace_back("</tr>");
    }
    lines.emplace_back("</table>");
}

}  // namespace

// The strict comparison keeps the earlier, smaller entry on a tie: 10 lies 2 from both 8 and 12
// and gives 8. Values beyond the ends give 6 or 20.
int RoundFontSize(double points)
{
    int best = kHtmlFontSizes[0];
    for (const int size : kHtmlFontSizes)
        if (std::fabs(points - size) < std::fabs(points - best))
            best = size;
    return best;
}

// Matches exactly, without rounding: 14 gives 4, but 19 gives 3 although it lies between sizes 6
// and 7. A caller wanting the nearest size has to pass the value through RoundFontSize first.
int HtmlFontSize(double points)
{
    for (int i = 0; i < 7; ++i)
        if (points == kHtmlFontSizes[i])
            return i + 1;
    return 3;
}

std::string HtmlColor(std::optional<std::uint32_t> color, std::optional<std::uint32_t> byDefault)
{
    // A missing colour gives nothing even when `byDefault` holds one. With no default, as for
    // table backgrounds, black is written out like other colours.
    if (color == byDefault || !color)
        return {};
    for (const TNamedColor& named : kNamedColors)
        if (named.Value == *color)
            return named.Name;
    // Room for the hash, six digits and the terminator; the mask keeps the value to six digits, so
    // 0x0A0B0C gives "#0A0B0C".
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06X", *color & 0xFFFFFFu);
    return buffer;
}

std::string XmlSafe(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = NextCodePoint(text, pos);
        // The character ranges of XML 1.0, tested per code point and not per byte: a tab stays,
        // U+0001 goes.
        const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                             (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
        if (allowed)
            AppendUtf8(kept, cp);
    }
    return XmlEscape(kept);
}

std::vector<std::string> HtmlLines(const TRichData& data, const TPictureSaver& savePicture)
{
    std::vector<std::string> lines;
    const auto& items = data.Items();
    bool open = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TRichItem& item = items[i];
        if (item.Kind == TRichItem::TKind::Table) {
            if (open)
                lines.emplace_back("</p>");
            open = false;
            TableHtml(*item.Table, savePicture, lines);
            continue;
        }
        // Without a saver, or when it returns an empty name, the image is left out, but a
        // paragraph that the picture starts is still written.
        std::string picture;
        if (item.Kind == TRichItem::TKind::Picture)
            picture = savePicture ? savePicture(item.Picture) : std::string();
        if (item.StartsParagraph) {
            if (open)
                lines.emplace_back("</p>");
            std::string tag = "<p";
            Attribute(tag, "align", AlignText(item.ParaStyle));
            lines.push_back(tag + ">");
            open = true;
        }
        if (item.Kind == TRichItem::TKind::Text) {
            TextHtml(item, lines);
        } else if (!picture.empty()) {
            std::string tag = "<img";
            Attribute(tag, "src", picture);
            if (const char* align = PictureAlign(item.Picture.VAlign))
                Attribute(tag, "align", align);
            lines.push_back(tag + "/>");
        }
        // Looks one item ahead to close the paragraph right after its last item. Items that follow
        // a table without starting a paragraph stand outside one, which is why `open` is tested
        // too.
        const bool ends = i + 1 == items.size() || items[i + 1].StartsParagraph ||
                          items[i + 1].Kind == TRichItem::TKind::Table;
        if (ends && open) {
            lines.emplace_back("</p>");
            open = false;
        }
    }
    return lines;
}

}  // namespace zelmora
