/*
 * Lists the data module's tests afresh at each showing and lets the user pick one with OK or a
 * double click. IncludeDeleted has to be set before the dialog is shown, because the list is read
 * only then. The id and the name are both taken from the row selected at the time of asking.
 */
#include "console/testdialogs/SetTestDlg.h"

#include "console/testdialogs/DialogParts.h"

#include <QGroupBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelmora::console {

TSetTestDlg::TSetTestDlg(TDataModule2& module, QWidget* parent) : QDialog(parent), module_(module)
{
    setObjectName("SetTestDlg");
    setWindowTitle("Выбор теста");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Выберите тест:", this);
    auto* inner = new QVBoxLayout(group);
    list_ = new QTreeWidget(group);
    list_->setObjectName("MainLV");
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    inner->addWidget(list_);
    layout->addWidget(group);
    dialogparts::AddOkCancel(*layout, *this);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!list_->selectedItems().isEmpty())
            accept();
    });
    resize(360, 340);
}

void TSetTestDlg::showEvent(QShowEvent* event)
{
    list_->clear();
    for (const TTestRow& test : module_.FillTests(IncludeDeleted))
        dialogparts::AddRow(*list_, dialogparts::Q(test.TestName), dialogparts::Icon::Test, test.Id);
    // The first row starts out chosen, so OK without a click picks it; an empty list has no
    // selection, and SelectedTestId then gives -1.
    if (list_->topLevelItemCount() > 0) {
        list_->setCurrentItem(list_->topLevelItem(0));
        list_->topLevelItem(0)->setSelected(true);
    }
    list_->setFocus();
    QDialog::showEvent(event);
}

int TSetTestDlg::SelectedTestId() const
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? -1 : static_cast<int>(dialogparts::KeyOf(*selected.front()));
}

std::string TSetTestDlg::SelectedTestName() const
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // The name is the row's caption, as it was when the list was last filled.
    return selected.isEmpty() ? std::string() : selected.front()->text(0).toStdString();
}

}  // namespace zelmora::console
