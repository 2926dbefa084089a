#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

// Colours are 0xRRGGBB.
inline constexpr std::uint32_t kWindowTextColor = 0x000000;

// Paragraph styles of an imported document: the source's alignment, justified read as left.
inline constexpr int kParaLeft = 0;
inline constexpr int kParaCenter = 1;
inline constexpr int kParaRight = 2;

// Character formatting of one run of text.
struct TRichTextStyle {
    std::string FontName;
    // Size in points; half points occur in RTF.
    double Size = 12;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    std::uint32_t Color = kWindowTextColor;
    // -1 subscript, 1 superscript, 0 neither.
    int VShift = 0;
    bool operator==(const TRichTextStyle&) const = default;
};

enum class TRichVAlign { Baseline, Middle, AbsTop, AbsBottom, AbsMiddle, Other };

// A picture as the source holds it: PNG, JPEG or a device-independent bitmap (DIB without its
// file header).
struct TRichPicture {
    enum class TFormat { Png, Jpeg, Dib };
    TFormat Format = TFormat::Png;
    std::string Bytes;
    // Shown size in pixels; 0 when the source does not say.
    int Width = 0;
    int Height = 0;
    TRichVAlign VAlign = TRichVAlign::Baseline;
};

struct TRichTable;

// One item of a rich-text document: a run of text, a picture or a table.
struct TRichItem {
    enum class TKind { Text, Picture, Table };
    TKind Kind = TKind::Text;
    bool StartsParagraph = false;
    int ParaStyle = kParaLeft;
    std::string Text;
    TRichTextStyle Style;
    TRichPicture Picture;
    // Shared so that documents copy cheaply; a table is never changed once its item is made.
    std::shared_ptr<const TRichTable> Table;
};

// Items in document order; the first item always starts a paragraph.
class TRichData {
public:
    const std::vector<TRichItem>& Items() const { return items_; }
    bool Empty() const { return items_.empty(); }
    int Count() const { return static_cast<int>(items_.size()); }
    // `para` -1 continues the current paragraph, another value starts a paragraph of that style.
    // The first item starts a paragraph whatever `para` says.
    void Add(TRichItem item, int para);
    void AddText(std::string text, const TRichTextStyle& style, int para);
    void Clear() { items_.clear(); }

private:
    std::vector<TRichItem> items_;
};

enum class TCellVAlign { Default, Top, Middle, Bottom };

// A table cell; the cells a merge hides are absent from their table.
struct TRichCell {
    TRichData Data;
    int ColSpan = 1;
    int RowSpan = 1;
    // Preferred width: > 0 pixels, < 0 percent (negated), 0 unset.
    int Width = 0;
    int Height = 0;
    TCellVAlign VAlign = TCellVAlign::Default;
    std::optional<std::uint32_t> Color;
};

// A table on a regular grid of Rows x Cols positions.
struct TRichTable {
    int Rows = 0;
    int Cols = 0;
    // Row-major, Rows * Cols entries; empty where a merged cell covers the position.
    std::vector<std::optional<TRichCell>> Cells;
    int BorderWidth = 0;
    int CellBorderWidth = 0;
    int CellPadding = 0;
    int HSpacing = 0;
    int VSpacing = 0;
    std::optional<std::uint32_t> Color;
    // As TRichCell::Width.
    int Width = 0;

    std::optional<TRichCell>& Cell(int row, int col) { return Cells[static_cast<std::size_t>(row * Cols + col)]; }
    const std::optional<TRichCell>& Cell(int row, int col) const
    {
        return Cells[static_cast<std::size_t>(row * Cols + col)];
    }
};

}  // namespace zelmora
