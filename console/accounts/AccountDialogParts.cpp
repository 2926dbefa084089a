/*
 * Gives the account dialogs their closing buttons and a guarded way to save. The buttons only
 * accept or reject the dialog, while a failed write is reported over it and told to the caller by
 * the returned value.
 */
#include "console/accounts/AccountDialogParts.h"

#include "console/storage/RecordGone.h"
#include "desktop/Dialogs.h"
#include "platform/FileCause.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include <exception>

namespace zelmora::console::account_parts {

QHBoxLayout* OkCancelRow(QDialog& dialog)
{
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Отмена", &dialog);
    cancel->setObjectName("CancelBtn");
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The buttons belong to the dialog, but this row has no parent yet: the caller has to add it
    // to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

bool WriteOrShow(QDialog& dialog, const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const ERecordGone&) {
        throw;
    } catch (const std::exception& error) {
        desktop::TDialogs::Instance().Message(&dialog, dialog.windowTitle(), QString::fromStdString(UserText(error)),
                                              QMessageBox::Ok, QMessageBox::Critical);
        return false;
    }
}

}  // namespace zelmora::console::account_parts
