/*
 * Shows the chooser's rows in a flat tree and hands the pick back through the logic object. A
 * showing reloads the rows, so the mode and the deleted flag must be set before it. Tree row i
 * stands for logic row i, which is why the index of the current item can serve as the selection.
 */
#include "console/accounts/SetUserGroopDlg.h"

#include "console/accounts/AccountDialogParts.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelmora::console {

using account_parts::ToQ;

TSetUserGroopDlg::TSetUserGroopDlg(TDataModule2& module, QWidget* parent)
    : QDialog(parent)
    , logic_(module)
    , mainLV_(new QTreeWidget(this))
    , groupBox1_(new QGroupBox("Выбор группы", this))
{
    setObjectName("SetUserGroopDlg");
    setWindowTitle("Выбор группы");
    mainLV_->setObjectName("MainLV");
    mainLV_->setHeaderHidden(true);
    mainLV_->setRootIsDecorated(false);
    mainLV_->setSelectionMode(QAbstractItemView::SingleSelection);
    groupBox1_->setObjectName("GroupBox1");
    auto* inner = new QVBoxLayout(groupBox1_);
    inner->addWidget(mainLV_);

    // No current item, as after emptying the tree, turns into -1, meaning nothing chosen.
    connect(mainLV_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { logic_.Select(item ? mainLV_->indexOfTopLevelItem(item) : -1); });
    connect(mainLV_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (logic_.SelectedKey() != -1)
            accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupBox1_);
    layout->addLayout(account_parts::OkCancelRow(*this));
    resize(sizeHint().expandedTo(QSize(500, 360)));
}

void TSetUserGroopDlg::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window; refilling then would throw away the user's choice.
    if (event->spontaneous())
        return QDialog::showEvent(event);
    logic_.Show();
    setWindowTitle(ToQ(logic_.Caption()));
    groupBox1_->setTitle(ToQ(logic_.Prompt()));
    const std::vector<std::string> columns = logic_.Columns();
    mainLV_->clear();
    mainLV_->setColumnCount(static_cast<int>(columns.size()));
    const QIcon icon = style()->standardIcon(logic_.Mode == 0 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon);
    for (const TSetUserGroop::TRow& row : logic_.Rows()) {
        QStringList texts;
        for (const std::string& text : row.Texts)
            texts << ToQ(text);
        auto* item = new QTreeWidgetItem(mainLV_, texts);
        item->setIcon(0, icon);
    }
    if (columns.size() > 1) {
        mainLV_->header()->setStretchLastSection(true);
        mainLV_->setColumnWidth(0, 100);
    }
    if (mainLV_->topLevelItemCount() > 0)
        mainLV_->setCurrentItem(mainLV_->topLevelItem(0));
    // Stated once more, so that the choice does not depend on which change signals the clearing
    // and refilling sent.
    logic_.Select(mainLV_->topLevelItemCount() > 0 ? 0 : -1);
    mainLV_->setFocus();
    QDialog::showEvent(event);
}

}  // namespace zelmora::console
