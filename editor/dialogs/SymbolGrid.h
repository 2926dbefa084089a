#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QTableView;
class QWidget;

namespace zelmora::editor {

inline constexpr int kSymbolCellSize = 32;

// The cells of one symbol grid, asked of the symbol map whenever they are drawn.
class TSymbolGridModel : public QAbstractTableModel {
public:
    using Cell = std::function<std::optional<std::string>(int row, int col)>;
    using CellFont = std::function<QString(int col)>;

    TSymbolGridModel(std::function<int()> rows, Cell cell, CellFont font, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The map changed as a whole: font, set, block or the recent symbols.
    void Reset();

private:
    std::function<int()> rows_;
    Cell cell_;
    CellFont font_;
};

// A grid of 14 square cells filling its width, each symbol drawn centred and made smaller until it
// fits its cell.
QTableView* MakeSymbolGrid(QWidget* parent, const char* name, TSymbolGridModel* model);

}  // namespace zelmora::editor
