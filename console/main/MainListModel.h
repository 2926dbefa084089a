#pragma once

#include "console/main/MainSections.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <vector>

namespace zelmora::console {

// The rows of the main window's list: shown texts with the values they sort by, the row's picture
// and its record key (Qt::UserRole).
class TMainListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Pictures by image index; the list shows none until they are given.
    void SetImages(std::vector<QIcon> images) { images_ = std::move(images); }
    const QIcon* Image(int index) const;

    void Reset(std::vector<TListColumn> columns, std::vector<TListRow> rows);
    const std::vector<TListColumn>& Columns() const { return columns_; }
    const TListRow& Row(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    // The row index of the record with `key`, or of the row captioned `caption` when key is -1.
    int Find(int key, const QString& caption) const;
    int Append(TListRow row);
    void Replace(int row, TListRow value);
    void Remove(int row);

    // A stable sort on the stored values; persistent indexes follow their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TListColumn> columns_;
    std::vector<TListRow> rows_;
    std::vector<QIcon> images_;
};

}  // namespace zelmora::console
