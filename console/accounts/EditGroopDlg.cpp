/*
 * Runs the group dialog around a TEditGroop that holds the record. LoadGroup fills the controls,
 * blocks in exec and turns the outcome into a row for the caller. OK arrives in accept, which
 * reads the controls, saves through the logic and closes the dialog only if the save went through.
 */
#include "console/accounts/EditGroopDlg.h"

#include "console/accounts/AccountDialogParts.h"
#include "console/recorddlgs/RecordChangedDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zelmora::console {

using account_parts::ToQ;
using account_parts::ToS;

TEditGroopDlg::TEditGroopDlg(TDataModule2& module, QWidget* parent)
    : QDialog(parent)
    , logic_(module)
    , nameEdt_(new QLineEdit(this))
    , notesEdt_(new QLineEdit(this))
    , checkBox1_(new QCheckBox("Разрешить регистрацию в группе", this))
{
    setObjectName("EditGroopDlg");
    setWindowTitle("Параметры группы");
    nameEdt_->setObjectName("NameEdt");
    notesEdt_->setObjectName("NotesEdt");
    checkBox1_->setObjectName("CheckBox1");

    auto* fields = new QFormLayout;
    fields->setRowWrapPolicy(QFormLayout::WrapAllRows);
    fields->addRow("Имя группы:", nameEdt_);
    fields->addRow("Описание:", notesEdt_);
    fields->addRow(checkBox1_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(account_parts::OkCancelRow(*this));
    resize(sizeHint().expandedTo(QSize(380, 190)));
}

std::optional<TAccountRow> TEditGroopDlg::LoadGroup(int key, bool copy)
{
    logic_.LoadGroup(key, copy);
    ShowGroup();
    nameEdt_->setFocus();
    const int result = exec();
    // Comes before the result check: a record found removed ends exec with a rejection, which
    // would otherwise pass for an ordinary cancel.
    gone_.RaiseKept();
    if (result != QDialog::Accepted)
        return std::nullopt;
    // Built after the save, so a new group's row already carries the key it was stored under.
    return logic_.Row();
}

void TEditGroopDlg::ShowGroup()
{
    const TGroopInfo& group = logic_.Group();
    nameEdt_->setText(ToQ(group.GrName));
    notesEdt_->setText(ToQ(group.Notes));
    checkBox1_->setChecked(group.AutoReg);
}

void TEditGroopDlg::accept()
{
    // Read once before saving, because a reload puts the stored values into the controls.
    const TGroopInfo fields{ToS(nameEdt_->text()), ToS(notesEdt_->text()), checkBox1_->isChecked()};
    // A record removed meanwhile closes the dialog; LoadGroup and LoadUser raise it then.
    if (!gone_.Run([&] {
            bool saved = false;
            account_parts::WriteOrShow(*this, [&] {
                saved = SaveOrOfferReload(
                    this, [&] { logic_.Save(fields); },
                    [&] {
                        // Loading again opens the record afresh, so the next OK is checked against
                        // the state now shown.
                        logic_.LoadGroup(logic_.Key(), false);
                        ShowGroup();
                    },
                    [&](const ERecordChanged& changed) { logic_.KeepOwnInput(changed); });
            });
            if (saved)
                QDialog::accept();
        }))
        reject();
}

}  // namespace zelmora::console
