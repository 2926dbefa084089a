#pragma once

#include "console/serverdlg/OptimizeDlg.h"

#include <QList>
#include <QListWidget>

#include <initializer_list>

namespace zelmora::console::testing {

// The image of each step row of the maintenance window, top to bottom.
inline QList<int> RowImages(TOptimizeDlg& dialog)
{
    QList<int> images;
    for (int row = 0; row < dialog.ListView1->count(); ++row)
        images << dialog.ListView1->item(row)->data(Qt::UserRole).toInt();
    return images;
}

inline QList<int> Images(std::initializer_list<TOptimizeSteps::Image> images)
{
    QList<int> list;
    for (TOptimizeSteps::Image image : images)
        list << static_cast<int>(image);
    return list;
}

}  // namespace zelmora::console::testing
