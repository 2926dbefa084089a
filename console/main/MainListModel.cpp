/*
 * Keeps the rows and columns of one flat list for a view and tells the view of each change, so
 * that its selection and current row stay right. Reset swaps in a whole new list, while Append,
 * Replace and Remove change one row and leave the order alone until sort is called. Find turns a
 * record into the row number that the single-row methods expect; that number holds only until rows
 * are next removed, sorted or reset.
 */
#include "console/main/MainListModel.h"

#include <algorithm>
#include <numeric>

namespace zelmora::console {

const QIcon* TMainListModel::Image(int index) const
{
    // The pointer leads into images_, so it is good only until SetImages replaces the pictures.
    return index >= 0 && static_cast<std::size_t>(index) < images_.size() ? &images_[static_cast<std::size_t>(index)]
                                                                           : nullptr;
}

void TMainListModel::Reset(std::vector<TListColumn> columns, std::vector<TListRow> rows)
{
    beginResetModel();
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    endResetModel();
}

int TMainListModel::Find(int key, const QString& caption) const
{
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        // Rows without a record key carry -1 and are told apart by caption alone. The caption is
        // compared exactly, case included, and the first match wins.
        if (key != -1 ? rows_[row].Key == key : rows_[row].Key == -1 && rows_[row].Caption() == caption)
            return static_cast<int>(row);
    }
    return -1;
}

int TMainListModel::Append(TListRow row)
{
    const int at = rowCount();
    // The view must hear of the insertion before rows_ grows; the new row's number equals the old
    // row count.
    beginInsertRows({}, at, at);
    rows_.push_back(std::move(row));
    endInsertRows();
    return at;
}

void TMainListModel::Replace(int row, TListRow value)
{
    // at() throws std::out_of_range for a bad row before anything is changed or signalled.
    rows_.at(static_cast<std::size_t>(row)) = std::move(value);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TMainListModel::Remove(int row)
{
    // The row must exist: erase does not check it.
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void TMainListModel::sort(int column, Qt::SortOrder order)
{
    if (rows_.size() < 2)
        return;
    // Views store their persistent indexes on this signal, so it has to come before any row moves.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> before(rows_.size());
    std::iota(before.begin(), before.end(), 0);
    const bool ascending = order == Qt::AscendingOrder;
    std::stable_sort(before.begin(), before.end(), [&](int a, int b) {
        const int compared = CompareRows(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)], column);
        // Descending order flips the test instead of reversing the result, so equal rows keep
        // their previous order both ways.
        return ascending ? compared < 0 : compared > 0;
    });
    std::vector<TListRow> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRow(rows_.size());
    for (std::size_t at = 0; at < before.size(); ++at) {
        // before maps new place to old row, newRow the reverse. Rows C, A, B sorted ascending give
        // before = {1, 2, 0} and newRow = {2, 0, 1}.
        newRow[static_cast<std::size_t>(before[at])] = static_cast<int>(at);
        sorted.push_back(std::move(rows_[static_cast<std::size_t>(before[at])]));
    }
    rows_ = std::move(sorted);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& old : persistent)
        moved.push_back(index(newRow[static_cast<std::size_t>(old.row())], old.column()));
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TMainListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent has to yield 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TMainListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TMainListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TListRow& row = rows_[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
    case Qt::DisplayRole:
    // A row may hold fewer cells than there are columns; the rest show as empty text.
    case Qt::ToolTipRole: return column < row.Cells.size() ? row.Cells[column].Text : QString();
    case Qt::DecorationRole:
        if (const QIcon* icon = index.column() == 0 ? Image(row.Image) : nullptr)
            return *icon;
        return {};
    case Qt::UserRole: return row.Key;
    default: return {};
    }
}

QVariant TMainListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return columns_[static_cast<std::size_t>(section)].Caption;
    return {};
}

}  // namespace zelmora::console
