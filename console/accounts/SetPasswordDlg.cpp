/*
 * Asks for a password twice and returns it once both entries agree. AskPassword clears the fields,
 * runs the dialog and reads the result, while accept keeps the dialog open as long as the entries
 * differ. Two empty fields agree as well, so OK can return an empty string, which callers must
 * tell apart from the missing value of a cancel.
 */
#include "console/accounts/SetPasswordDlg.h"

#include "console/accounts/AccountDialogParts.h"
#include "console/accounts/SetPassword.h"
#include "desktop/Dialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zelmora::console {

using account_parts::ToS;

TSetPasswordDlg::TSetPasswordDlg(QWidget* parent)
    : QDialog(parent)
    , passwoedEd_(new QLineEdit(this))
    , passwordAgainEd_(new QLineEdit(this))
{
    setObjectName("SetPasswordDlg");
    setWindowTitle("Смена пароля");
    // Both fields hide what is typed, which is why the entry is asked for twice.
    for (auto [edit, name] : {std::pair{passwoedEd_, "PasswoedEd"}, std::pair{passwordAgainEd_, "PasswordAgainEd"}}) {
        edit->setObjectName(name);
        edit->setEchoMode(QLineEdit::Password);
    }
    auto* fields = new QFormLayout;
    fields->addRow("Пароль:", passwoedEd_);
    fields->addRow("Подтверждение:", passwordAgainEd_);
    auto* hint = new QLabel("Оставьте оба поля пустыми, чтобы удалить пароль пользователя.", this);
    hint->setObjectName("HintLbl");
    hint->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(hint);
    layout->addStretch();
    layout->addLayout(account_parts::OkCancelRow(*this));
    resize(sizeHint().expandedTo(QSize(340, 170)));
}

std::optional<std::string> TSetPasswordDlg::AskPassword()
{
    const auto clear = [this] {
        passwoedEd_->clear();
        passwordAgainEd_->clear();
    };
    clear();
    passwoedEd_->setFocus();
    const bool accepted = exec() == QDialog::Accepted;
    // Copied out before the fields are cleared. One field is enough, since accept lets only equal
    // entries through.
    const std::string password = ToS(passwoedEd_->text());
    // A typed password lives no longer than its showing.
    clear();
    if (!accepted)
        return std::nullopt;
    return password;
}

void TSetPasswordDlg::accept()
{
    if (!TSetPassword::Agree(ToS(passwoedEd_->text()), ToS(passwordAgainEd_->text()))) {
        desktop::TDialogs::Instance().Message(this, TSetPassword::kMismatchCaption, TSetPassword::kMismatchText,
                                              QMessageBox::Ok, QMessageBox::Warning);
        // Returning without the base accept keeps exec running, with both entries still in place
        // to be corrected.
        return;
    }
    QDialog::accept();
}

}  // namespace zelmora::console
