/*
 * Shows the tests appointed to one user or group and lets them be added or removed before OK. The
 * list widget is a view of logic_: a change goes to logic_ first, and ShowTests then rebuilds the
 * rows from it. Each row carries its position in the logic's list, which is how a selection finds
 * its way back. OK runs accept, which saves and closes the dialog once the save has gone through.
 */
#include "console/testdialogs/AppointedTestsDlg.h"
#include "console/recorddlgs/RecordChangedDlg.h"

#include "console/testdialogs/DialogParts.h"
#include "console/testdialogs/SetAppointDlg.h"
#include "desktop/Dialogs.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelmora::console {

using dialogparts::Q;

TAppointedTestsDlg::TAppointedTestsDlg(TDataModule2& module, TSetAppointDlg& appointDlg, QWidget* parent)
    : QDialog(parent), logic_(module), appointDlg_(appointDlg)
{
    setObjectName("AppointedTestsDlg");
    setWindowTitle("Назначенные тесты");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    groupBox_ = new QGroupBox(this);
    groupBox_->setObjectName("GroupBox1");
    auto* inner = new QVBoxLayout(groupBox_);
    list_ = new QTreeWidget(groupBox_);
    list_->setObjectName("ListView1");
    list_->setHeaderLabels({"Тест", "Назначен"});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The test takes the width that the 100 pixels of "Назначен" leave, at every size.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    list_->header()->resizeSection(1, 100);
    inner->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* add = new QPushButton("Добавить", groupBox_);
    add->setObjectName("Button1");
    remove_ = new QPushButton("Удалить", groupBox_);
    remove_->setObjectName("Button2");
    // Nothing is selected yet; the selection handler below switches the button from here on.
    remove_->setEnabled(false);
    buttons->addWidget(add);
    buttons->addWidget(remove_);
    inner->addLayout(buttons);
    layout->addWidget(groupBox_);
    dialogparts::AddOkCancel(*layout, *this);

    connect(add, &QPushButton::clicked, this, &TAppointedTestsDlg::AddTests);
    connect(remove_, &QPushButton::clicked, this, &TAppointedTestsDlg::RemoveTests);
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { remove_->setEnabled(!list_->selectedItems().isEmpty()); });
    resize(460, 360);
}

void TAppointedTestsDlg::LoadFor(int key, bool isUser)
{
    // Emptied before the load, so that a load that throws does not leave the previous owner's rows
    // on show.
    list_->clear();
    logic_.LoadFor(key, isUser);
    groupBox_->setTitle(Q(logic_.Title()));
    ShowTests();
}

bool TAppointedTestsDlg::Edit(int key, bool isUser)
{
    // A load that throws leaves here before the dialog is shown.
    LoadFor(key, isUser);
    return exec() == QDialog::Accepted;
}

void TAppointedTestsDlg::ShowTests()
{
    list_->clear();
    for (const TAppointedRow& row : logic_.Rows()) {
        // The row keeps its position in the logic's list, not its place on screen. With entries 1
        // and 4 appointed, the two rows carry 1 and 4.
        QTreeWidgetItem* item =
            dialogparts::AddRow(*list_, Q(row.Caption), dialogparts::Icon::Test, static_cast<long long>(row.Index));
        item->setText(1, Q(row.Appointed));
    }
    // The rebuilt rows start unselected, so there is nothing to remove.
    remove_->setEnabled(false);
}

void TAppointedTestsDlg::AddTests()
{
    appointDlg_.SetTexts("Тесты", "Выберите тесты:");
    // The chooser is handed in from outside and reused, so rows from an earlier use must go before
    // the candidates are added.
    appointDlg_.ClearList();
    for (const TAppointRow& row : logic_.Candidates())
        appointDlg_.AddRow(Q(row.Caption), dialogparts::Icon::Test, row.Index);
    if (appointDlg_.exec() != QDialog::Accepted)
        return;
    // The chosen keys are the row.Index values given to AddRow, which Add takes as positions in
    // the same list.
    logic_.Add(appointDlg_.SelectedKeys());
    ShowTests();
}

void TAppointedTestsDlg::RemoveTests()
{
    const std::vector<std::size_t> selected = dialogparts::SelectedIndices(*list_);
    // The question comes up just when a selected test reached the owner by another way than his
    // own appointment. An answer other than Yes leaves the list as it was.
    if (logic_.RemovalTouchesOthers(selected) &&
        desktop::TDialogs::Instance().Message(this, Q(TAppointedTests::kQuestionCaption),
                                              Q(TAppointedTests::kOthersLoseText),
                                              QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::Warning) != QMessageBox::Yes)
        return;
    logic_.Remove(selected);
    ShowTests();
}

void TAppointedTestsDlg::accept()
{
    // A false result means the save did not go through, and the dialog stays open, with either the
    // reloaded list or the user's own edits. Other errors are shown and also keep it open, so that
    // OK can be tried again.
    try {
        if (!SaveOrOfferReload(
                this, [&] { logic_.Save(); },
                [&] {
                    logic_.Reload();
                    ShowTests();
                },
                [&](const ERecordChanged& changed) { logic_.KeepOwnInput(changed); }))
            return;
    } catch (const std::exception& error) {
        dialogparts::ShowError(this, error);
        return;
    }
    // The base method is named outright, since a plain accept() would call this override again.
    QDialog::accept();
}

}  // namespace zelmora::console
