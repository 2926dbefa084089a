#pragma once

#include "editor/import/RichData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zelmora {

// One \cellx of a row definition with the cell properties written before it.
struct TRtfCellDef {
    int Right = 0;
    bool HMergeFirst = false;
    bool HMerged = false;
    bool VMergeFirst = false;
    bool VMerged = false;
    TCellVAlign VAlign = TCellVAlign::Default;
    std::optional<std::uint32_t> Color;
    // As TRichCell::Width; 0 takes the width from the cell's boundaries.
    int Width = 0;
    int BorderWidth = 0;
};

// The row properties after \trowd.
struct TRtfRowDef {
    int Left = 0;
    int Height = 0;
    int Width = 0;
    int BorderWidth = 0;
    int Padding = 0;
    int HSpacing = 0;
    int VSpacing = 0;
    std::vector<TRtfCellDef> Cells;
};

// Collects the rows of one RTF table (rows of cell contents, each with the row definition in force
// at its \row) and lays them on a common grid of columns with the merges resolved.
class TRtfTableBuilder {
public:
    // Bounded so that a crafted row definition cannot claim memory without limit.
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxPositions = 200000;

    TRichData& CurrentCell() { return cell_; }
    void EndCell();
    void EndRow(const TRtfRowDef& def);
    bool HasRows() const { return !rows_.empty(); }
    // Raises Error when the table is too large.
    std::shared_ptr<const TRichTable> Build() const;

private:
    struct TRow {
        TRtfRowDef Def;
        std::vector<TRichData> Cells;
    };
    TRichData cell_;
    std::vector<TRichData> cells_;
    std::vector<TRow> rows_;
};

}  // namespace zelmora
