/*
 * Applies the control words of a row definition, one at a time, to a TRtfRowDef. Row properties go
 * straight into def, while those of a cell gather in cellDef_ until cellx appends it to def.Cells
 * and starts a new one. RTF writes a measure and its unit as two words, so the reader's fields
 * hold values between calls. Edges stay in twips for the table builder's grid; heights, padding,
 * spacing and borders become pixels.
 */
#include "editor/import/RtfRowDefReader.h"

#include <algorithm>

namespace zelmora {

namespace {

int TwipsToPixels(long long twips)
{
    // Adding 7 rounds to the nearest pixel: 22 twips give 1, 23 give 2.
    return static_cast<int>(std::clamp<long long>((twips + 7) / 15, -100000, 100000));
}

// Widths in RTF come with a unit: 2 fiftieths of a percent, 3 twips.
int PreferredWidth(int unit, long long value)
{
    // A percentage is returned negative to tell it from pixels: 2500 fiftieths give -50. Zero
    // means that no width was given.
    if (unit == 2)
        return -static_cast<int>(std::clamp<long long>(value / 50, 0, 100));
    if (unit == 3)
        return std::max(0, TwipsToPixels(value));
    return 0;
}

}  // namespace

bool TRtfRowDefReader::Apply(std::string_view word, int value, TRtfRowDef& def,
                             const std::vector<std::optional<std::uint32_t>>& colors)
{
    // Values and units of a previous row must not leak into this one, so the reader's own fields
    // are reset along with def.
    if (word == "trowd") {
        def = TRtfRowDef{};
        cellDef_ = TRtfCellDef{};
        borderOwner_ = TBorderOwner::None;
        padUnit_ = spaceUnitL_ = spaceUnitT_ = cellWidthUnit_ = rowWidthUnit_ = 0;
        padding_ = spacingL_ = spacingT_ = cellWidth_ = rowWidth_ = 0;
    } else if (word == "trleft") {
        def.Left = value;
    } else if (word == "trrh") {
        def.Height = TwipsToPixels(std::abs(static_cast<long long>(value)));
    } else if (word == "trgaph") {
        // Explicit padding outranks trgaph: once a trpaddfl unit other than 0 was read, this word
        // changes nothing.
        if (padUnit_ == 0)
            def.Padding = std::max(0, TwipsToPixels(value));
    } else if (word == "trpaddl") {
        padding_ = value;
    } else if (word == "trpaddfl") {
        padUnit_ = value;
        if (value == 3)
            def.Padding = std::max(0, TwipsToPixels(padding_));
    } else if (word == "trspdl") {
        spacingL_ = value;
    } else if (word == "trspdfl") {
        // The value is one side's share of the gap, so 15 twips make 1 pixel a side and an
        // HSpacing of 2.
        if (value == 3)
            def.HSpacing = std::max(0, TwipsToPixels(spacingL_)) * 2;
    } else if (word == "trspdt") {
        spacingT_ = value;
    } else if (word == "trspdft") {
        if (value == 3)
            def.VSpacing = std::max(0, TwipsToPixels(spacingT_)) * 2;
    } else if (word == "trwWidth") {
        rowWidth_ = value;
        def.Width = PreferredWidth(rowWidthUnit_, rowWidth_);
    } else if (word == "trftsWidth") {
        rowWidthUnit_ = value;
        def.Width = PreferredWidth(rowWidthUnit_, rowWidth_);
    } else if (word.starts_with("trbrdr")) {
        borderOwner_ = TBorderOwner::Table;
    } else if (word.starts_with("clbrdr")) {
        borderOwner_ = TBorderOwner::Cell;
    } else if (word == "brdrs" || word == "brdrth" || word == "brdrdb" || word == "brdrsh" || word == "brdrdot" ||
               word == "brdrdash") {
        if (borderOwner_ == TBorderOwner::Table)
            def.BorderWidth = std::max(def.BorderWidth, 1);
        else if (borderOwner_ == TBorderOwner::Cell)
            cellDef_.BorderWidth = std::max(cellDef_.BorderWidth, 1);
    } else if (word == "brdrw") {
        // A thin line still counts: 5 twips would round to 0 and are raised to 1. The widest side
        // sets the one width kept for the table or cell.
        const int width = std::clamp(TwipsToPixels(value), 1, 100);
        if (borderOwner_ == TBorderOwner::Table)
            def.BorderWidth = std::max(def.BorderWidth, width);
        else if (borderOwner_ == TBorderOwner::Cell)
            cellDef_.BorderWidth = std::max(cellDef_.BorderWidth, width);
    } else if (word == "brdrnone" || word == "brdrnil") {
        // No line here: the widths stay as the other sides give them.
    } else if (word == "brdrt" || word == "brdrb" || word == "brdrl" || word == "brdrr" || word == "box") {
        // These borders belong to a paragraph, so the line words after them must not reach the
        // table or cell.
        borderOwner_ = TBorderOwner::None;
    } else if (word == "clmgf") {
        cellDef_.HMergeFirst = true;
    } else if (word == "clmrg") {
        cellDef_.HMerged = true;
    } else if (word == "clvmgf") {
        cellDef_.VMergeFirst = true;
    } else if (word == "clvmrg") {
        cellDef_.VMerged = true;
    } else if (word == "clvertalt") {
        cellDef_.VAlign = TCellVAlign::Default;
    } else if (word == "clvertalc") {
        cellDef_.VAlign = TCellVAlign::Middle;
    } else if (word == "clvertalb") {
        cellDef_.VAlign = TCellVAlign::Bottom;
    } else if (word == "clcbpat") {
        if (value > 0 && value < static_cast<int>(colors.size()))
            cellDef_.Color = colors[static_cast<std::size_t>(value)];
    } else if (word == "clwWidth") {
        cellWidth_ = value;
    } else if (word == "clftsWidth") {
        cellWidthUnit_ = value;
    } else if (word == "cellx") {
        cellDef_.Right = value;
        // Converted only here, so clwWidth and clftsWidth may come in either order.
        cellDef_.Width = PreferredWidth(cellWidthUnit_, cellWidth_);
        def.Cells.push_back(cellDef_);
        cellDef_ = TRtfCellDef{};
        cellWidth_ = 0;
        cellWidthUnit_ = 0;
        borderOwner_ = TBorderOwner::None;
    } else {
        return false;
    }
    return true;
}

}  // namespace zelmora
