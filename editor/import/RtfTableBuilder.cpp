/*
 * Collects the cells and rows of one table and lays them out on a grid. The reader fills
 * CurrentCell, EndCell stores it, and EndRow joins the stored cells with their definition. Build
 * then makes two passes: the first finds the cells' edges in twips and gathers the distinct ones
 * as column boundaries, the second turns edges into columns and spans and resolves vertical
 * merges.
 */
#include "editor/import/RtfTableBuilder.h"

#include "platform/Errors.h"

#include <algorithm>
#include <set>

namespace zelmora {

namespace {

int TwipsToPixels(int twips)
{
    return (twips + 7) / 15;
}

}  // namespace

void TRtfTableBuilder::EndCell()
{
    cells_.push_back(std::move(cell_));
    cell_.Clear();
}

void TRtfTableBuilder::EndRow(const TRtfRowDef& def)
{
    // Content with no cell mark after it still becomes the row's last cell.
    if (!cell_.Empty())
        EndCell();
    if (cells_.empty())
        return;
    rows_.push_back({def, std::move(cells_)});
    cells_.clear();
}

std::shared_ptr<const TRichTable> TRtfTableBuilder::Build() const
{
    // A row whose definition names fewer cells than it holds gets boundaries an inch apart.
    struct TPlaced {
        int Left = 0;
        int Right = 0;
        const TRtfCellDef* Def = nullptr;
        const TRichData* Data = nullptr;
    };
    std::vector<std::vector<TPlaced>> placed;
    std::set<int> bounds;
    static const TRtfCellDef kNoDef;
    // Rows with edges 0, 1440, 2880 and 0, 2880 share three boundaries, so two columns, and the
    // second row's cell spans both.
    for (const TRow& row : rows_) {
        std::vector<TPlaced> cells;
        int left = row.Def.Left;
        bounds.insert(left);
        for (std::size_t i = 0; i < row.Cells.size(); ++i) {
            const TRtfCellDef* def = i < row.Def.Cells.size() ? &row.Def.Cells[i] : &kNoDef;
            int right = i < row.Def.Cells.size() ? def->Right : left + 1440;
            // Edges must increase, or a cell would have no column of its own; one that does not is
            // put 1 twip to the right.
            if (right <= left)
                right = left + 1;
            // A merged cell only stretches the one before it; with none before it in the row, it
            // stands as a cell of its own.
            if (def->HMerged && !cells.empty()) {
                cells.back().Right = right;
            } else {
                cells.push_back({left, right, def, &row.Cells[i]});
            }
            bounds.insert(right);
            // Checked as edges are added, so the set stops growing at the limit. A grid of n
            // columns has n + 1 boundaries.
            if (bounds.size() > kMaxColumns + 1)
                throw Error("a table has more than " + std::to_string(kMaxColumns) + " columns");
            left = right;
        }
        placed.push_back(std::move(cells));
    }

    const std::vector<int> grid(bounds.begin(), bounds.end());
    auto column = [&](int x) {
        return static_cast<int>(std::lower_bound(grid.begin(), grid.end(), x) - grid.begin());
    };
    auto table = std::make_shared<TRichTable>();
    table->Rows = static_cast<int>(rows_.size());
    table->Cols = std::max(1, static_cast<int>(grid.size()) - 1);
    if (static_cast<long long>(table->Rows) * table->Cols > kMaxPositions)
        throw Error("a table has more than " + std::to_string(kMaxPositions) + " cells");
    table->Cells.resize(static_cast<std::size_t>(table->Rows * table->Cols));
    if (!rows_.empty()) {
        const TRtfRowDef& first = rows_.front().Def;
        table->Width = first.Width;
        table->BorderWidth = first.BorderWidth;
        table->CellPadding = first.Padding;
        table->HSpacing = first.HSpacing;
        table->VSpacing = first.VSpacing;
    }

    // The visible cell that covers each position, for vertical merges.
    std::vector<std::pair<int, int>> owner(table->Cells.size(), {-1, -1});
    for (int r = 0; r < table->Rows; ++r) {
        for (const TPlaced& cell : placed[static_cast<std::size_t>(r)]) {
            const int c = column(cell.Left);
            const int span = std::max(1, column(cell.Right) - c);
            // The merge continues the visible cell that covers the same column one row up. An
            // owner in row 1 seen from row 3 gets RowSpan 3, and passing the owner on lets row 4
            // continue it too. With no owner above, the cell is shown by itself.
            if (cell.Def->VMerged && r > 0) {
                const auto [ownerRow, ownerCol] = owner[static_cast<std::size_t>((r - 1) * table->Cols + c)];
                if (ownerRow >= 0) {
                    table->Cell(ownerRow, ownerCol)->RowSpan = r - ownerRow + 1;
                    for (int k = c; k < c + span; ++k)
                        owner[static_cast<std::size_t>(r * table->Cols + k)] = {ownerRow, ownerCol};
                    continue;
                }
            }
            TRichCell out;
            out.Data = *cell.Data;
            out.ColSpan = span;
            out.Width = cell.Def->Width != 0 ? cell.Def->Width : TwipsToPixels(cell.Right - cell.Left);
            out.Height = rows_[static_cast<std::size_t>(r)].Def.Height;
            out.VAlign = cell.Def->VAlign;
            out.Color = cell.Def->Color;
            table->CellBorderWidth = std::max(table->CellBorderWidth, cell.Def->BorderWidth);
            // The other positions under a span stay unset.
            table->Cell(r, c) = std::move(out);
            for (int k = c; k < c + span; ++k)
                owner[static_cast<std::size_t>(r * table->Cols + k)] = {r, c};
        }
    }
    return table;
}

}  // namespace zelmora
