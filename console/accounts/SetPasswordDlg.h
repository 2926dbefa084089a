#pragma once

#include <QDialog>

#include <optional>
#include <string>

class QLineEdit;

namespace zelmora::console {

// The password dialog "Смена пароля": a new password typed twice, never shown.
class TSetPasswordDlg : public QDialog {
    Q_OBJECT

public:
    explicit TSetPasswordDlg(QWidget* parent = nullptr);

    // Shows the dialog with empty fields; after OK the password typed (empty: no password), nothing
    // after "Отмена". The fields are emptied again when it closes, so that a typed password is
    // neither kept in the window nor offered for the next user.
    std::optional<std::string> AskPassword();

    void accept() override;

private:
    QLineEdit* passwoedEd_;
    QLineEdit* passwordAgainEd_;
};

}  // namespace zelmora::console
