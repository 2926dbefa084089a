#pragma once

#include "editor/import/RtfTableBuilder.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zelmora {

// Reads the control words of an RTF row definition (\trowd to the last \cellx): row height,
// widths, padding, spacing, borders, and per cell its merges, alignment, shading and width.
class TRtfRowDefReader {
public:
    // Applies `word` to `def` (\trowd starts it afresh); false when the word is none of these.
    bool Apply(std::string_view word, int value, TRtfRowDef& def,
               const std::vector<std::optional<std::uint32_t>>& colors);

private:
    enum class TBorderOwner { None, Table, Cell };
    TBorderOwner borderOwner_ = TBorderOwner::None;
    // The properties of the cell whose \cellx comes next.
    TRtfCellDef cellDef_;
    int padUnit_ = 0, spaceUnitL_ = 0, spaceUnitT_ = 0, cellWidthUnit_ = 0, rowWidthUnit_ = 0;
    long long padding_ = 0, spacingL_ = 0, spacingT_ = 0, cellWidth_ = 0, rowWidth_ = 0;
};

}  // namespace zelmora
