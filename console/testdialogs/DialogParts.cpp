/*
 * Small building blocks for the test dialogs: an error box, list rows with an icon and a hidden
 * number, and the closing row of buttons. AddRow stores the number in the row, and KeyOf and
 * SelectedIndices read it back, so a selection can be turned into positions in the caller's own
 * data.
 */
#include "console/testdialogs/DialogParts.h"

#include "desktop/Dialogs.h"
#include "platform/FileCause.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QIcon>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace zelmora::console::dialogparts {

void ShowError(QWidget* parent, const std::exception& error)
{
    desktop::TDialogs::Instance().Message(parent, "Wardenry", QString::fromStdString(UserText(error)), QMessageBox::Ok,
                                          QMessageBox::Critical);
}

QIcon IconOf(Icon icon)
{
    QStyle* style = QApplication::style();
    switch (icon) {
    case Icon::User: return style->standardIcon(QStyle::SP_FileIcon);
    case Icon::Participants: return style->standardIcon(QStyle::SP_DirIcon);
    case Icon::Test: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    }
    // Reached for a value outside the enum, which gives an empty icon.
    return {};
}

QTreeWidgetItem* AddRow(QTreeWidget& list, const QString& caption, Icon icon, long long key)
{
    // Built with the list as its parent, the item is appended to it and owned by it; callers must
    // not delete the returned pointer.
    auto* item = new QTreeWidgetItem(&list, QStringList{caption});
    item->setIcon(0, IconOf(icon));
    item->setData(0, Qt::UserRole, key);
    return item;
}

// Reads the slot that AddRow fills. A row without a number would give 0, the same as a real index
// 0, so rows should come from AddRow.
long long KeyOf(const QTreeWidgetItem& item) { return item.data(0, Qt::UserRole).toLongLong(); }

std::vector<std::size_t> SelectedIndices(const QTreeWidget& list)
{
    std::vector<std::size_t> indices;
    // In list order, so that what is appointed keeps the order the list shows.
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        if (item->isSelected())
            indices.push_back(static_cast<std::size_t>(KeyOf(*item)));
    }
    return indices;
}

void AddOkCancel(QBoxLayout& layout, QDialog& dialog, bool withCancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    // accept is virtual, so the click reaches a dialog's override even though the base method is
    // named here.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    row->addWidget(ok);
    if (withCancel) {
        auto* cancel = new QPushButton("Отмена", &dialog);
        cancel->setObjectName("CancelBtn");
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        row->addWidget(cancel);
    }
    layout.addLayout(row);
}

}  // namespace zelmora::console::dialogparts
