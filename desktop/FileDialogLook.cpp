#include "desktop/FileDialogLook.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <array>

namespace zelmora::desktop {

namespace {

// The columns of the file list.
enum TColumn { kName = 0, kSize = 1, kKind = 2, kDate = 3 };

// A file's size as Russian file managers write it: "512 байт", "1,9 КБ", "3,2 МБ".
QString SizeText(qint64 size)
{
    static constexpr std::array<const char*, 4> units = {"КБ", "МБ", "ГБ", "ТБ"};
    if (size < 1024)
        return QLocale().toString(size) + " байт";
    double value = static_cast<double>(size) / 1024;
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    return QLocale().toString(value, 'f', 1) + " " + QString::fromUtf8(units[unit]);
}

// The file list with sizes and dates in the programs' locale rather than the system's.
class TLocalFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kSize && !files->isDir(source))
            return SizeText(files->size(source));
        if (index.column() == kDate)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

void DressFileDialog(QFileDialog& dialog)
{
    dialog.setProxyModel(new TLocalFileList(&dialog));
    dialog.setViewMode(QFileDialog::Detail);
    const QRect screen = dialog.screen()->availableGeometry();
    dialog.resize(std::min(860, screen.width() - 40), std::min(540, screen.height() - 60));
    // The places on the left are named in full ("Компьютер", the home folder).
    if (auto* split = dialog.findChild<QSplitter*>("splitter"); split && split->count() == 2)
        split->setSizes({180, dialog.width() - 180});
    auto* details = dialog.findChild<QTreeView*>("treeView");
    if (!details || details->header()->count() <= kDate)
        return;
    const QFontMetrics metrics(details->font());
    const int padding = 2 * metrics.averageCharWidth() + 2 * details->style()->pixelMetric(QStyle::PM_HeaderMargin);
    const auto fit = [&](TColumn column, const QString& widest) {
        details->header()->resizeSection(column, metrics.horizontalAdvance(widest) + padding);
    };
    fit(kSize, SizeText(1023 * 1024 + 1000));
    // The kinds read "Папка" or "Файл" and the extension.
    fit(kKind, "Файл jpeg");
    fit(kDate, QLocale().toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58)), QLocale::ShortFormat));
    // A kind the desktop names at length ("Текстовый документ") widens its column once the folder's
    // entries are known; they come in bit by bit, so the column follows shortly after the last.
    auto* settle = new QTimer(details);
    settle->setSingleShot(true);
    settle->setInterval(50);
    QObject::connect(settle, &QTimer::timeout, details, [details, padding, metrics] {
        QHeaderView& header = *details->header();
        const int before = header.sectionSize(kKind);
        details->resizeColumnToContents(kKind);
        header.resizeSection(kKind, std::max(before, header.sectionSize(kKind) + padding));
        // The names take what the other columns leave, so that the dates stay in sight.
        const int others = header.sectionSize(kSize) + header.sectionSize(kKind) + header.sectionSize(kDate);
        header.resizeSection(kName, std::max(metrics.averageCharWidth() * 16, details->viewport()->width() - others));
    });
    const auto restart = [settle] { settle->start(); };
    settle->start();
    QObject::connect(details->model(), &QAbstractItemModel::rowsInserted, settle, restart);
    QObject::connect(details->model(), &QAbstractItemModel::dataChanged, settle, restart);
    QObject::connect(details->model(), &QAbstractItemModel::layoutChanged, settle, restart);
}

}  // namespace zelmora::desktop

