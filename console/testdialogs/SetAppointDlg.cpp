/*
 * A modal multi-select list that knows nothing of what its rows stand for: the caller clears it,
 * sets the texts and adds rows, each with a number of the caller's choosing, and after OK reads
 * back the numbers of the selected rows. Rows and texts stay from one showing to the next, so a
 * caller that skips ClearList adds to the old rows.
 */
#include "console/testdialogs/SetAppointDlg.h"

#include <QGroupBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelmora::console {

TSetAppointDlg::TSetAppointDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("SetAppointDlg");
    setWindowTitle("Участники тестирования");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    groupBox_ = new QGroupBox(this);
    groupBox_->setObjectName("GroupBox1");
    auto* inner = new QVBoxLayout(groupBox_);
    list_ = new QTreeWidget(groupBox_);
    list_->setObjectName("ListView1");
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    inner->addWidget(list_);
    layout->addWidget(groupBox_);
    dialogparts::AddOkCancel(*layout, *this);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click counts as OK only while something is selected; with Ctrl held, a click
        // can deselect the row under it.
        if (!list_->selectedItems().isEmpty())
            accept();
    });
    resize(380, 360);
}

void TSetAppointDlg::SetTexts(const QString& caption, const QString& groupText)
{
    setWindowTitle(caption);
    groupBox_->setTitle(groupText);
}

void TSetAppointDlg::ClearList() { list_->clear(); }

void TSetAppointDlg::AddRow(const QString& caption, dialogparts::Icon icon, std::size_t key)
{
    dialogparts::AddRow(*list_, caption, icon, static_cast<long long>(key));
}

std::vector<std::size_t> TSetAppointDlg::SelectedKeys() const { return dialogparts::SelectedIndices(*list_); }

}  // namespace zelmora::console
