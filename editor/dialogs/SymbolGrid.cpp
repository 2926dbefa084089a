/*
 * Draws a grid of symbols with a Qt model, a delegate and a table view. The model stores no
 * symbols: it asks its callbacks for the row count, a cell's text and a column's font whenever Qt
 * queries it. The delegate paints the whole cell from those answers. When the data behind the
 * callbacks changes, Reset has to be called, or the view goes on with the old row count.
 */
#include "editor/dialogs/SymbolGrid.h"

#include "editor/dialogs/InsertSymbol.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace zelmora::editor {

namespace {

// Symbols start at 16 points and lose a point at a time until they leave a margin in the cell.
constexpr int kSymbolPoints = 16;
constexpr int kCellMargin = 5;

class TSymbolDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        // The painter is shared by the cells of the view, so the font and pen set here must not
        // leak into the next one.
        painter->save();
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            QFont font = index.data(Qt::FontRole).value<QFont>();
            // In a 32 pixel cell a symbol may take 27 pixels. Shrinking ends at 4 points, so a
            // text still too wide is drawn anyway, and the loop cannot run on.
            while (font.pointSize() > 4 &&
                   QFontMetrics(font).horizontalAdvance(text) > option.rect.width() - kCellMargin)
                font.setPointSize(font.pointSize() - 1);
            painter->setFont(font);
            painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
            painter->drawText(option.rect, Qt::AlignCenter, text);
        }
        painter->restore();
    }
};

}  // namespace

TSymbolGridModel::TSymbolGridModel(std::function<int()> rows, Cell cell, CellFont font, QObject* parent)
    : QAbstractTableModel(parent)
    , rows_(std::move(rows))
    , cell_(std::move(cell))
    , font_(std::move(font))
{
}

int TSymbolGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a table have no rows beneath them.
    return parent.isValid() ? 0 : rows_();
}

int TSymbolGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : TInsertSymbol::Columns;
}

QVariant TSymbolGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole) {
        const std::optional<std::string> text = cell_(index.row(), index.column());
        // A cell without a character gives an invalid QVariant; the delegate reads it as empty
        // text and paints only the background.
        return text ? QVariant(QString::fromStdString(*text)) : QVariant();
    }
    if (role == Qt::FontRole)
        return QFont(font_(index.column()), kSymbolPoints);
    return {};
}

void TSymbolGridModel::Reset()
{
    // The reset makes the view read everything again, and also clears its current cell and
    // selection, so these have to be set after it.
    beginResetModel();
    endResetModel();
}

QTableView* MakeSymbolGrid(QWidget* parent, const char* name, TSymbolGridModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    // A view does not take ownership of its delegate; the grid as parent deletes it.
    grid->setItemDelegate(new TSymbolDelegate(grid));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->horizontalHeader()->setMinimumSectionSize(kSymbolCellSize);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(kSymbolCellSize);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the horizontal scroll bar off, the width itself must hold the columns: 14 x 32 + 24 =
    // 472 pixels.
    grid->setMinimumWidth(TInsertSymbol::Columns * kSymbolCellSize + 24);
    return grid;
}

}  // namespace zelmora::editor
