#pragma once

#include "console/accounts/EditUser.h"
#include "console/accounts/SetPasswordDlg.h"

#include <QDialog>

#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace zelmora::console {

// The user dialog "Параметры пользователя": a user's name, login, group, document and contacts on
// four pages; "Сменить пароль..." sets or removes the password, written with the rest on OK.
class TEditUserDlg : public QDialog {
    Q_OBJECT

public:
    explicit TEditUserDlg(TDataModule2& module, QWidget* parent = nullptr);

    // Shows the dialog for a new user (key -1), a copy or an edit; after OK the row for the main
    // window's list, nothing after "Отмена".
    std::optional<TAccountRow> LoadUser(int key, bool copy);

    void accept() override;

private:
    // The fields of the record the logic holds.
    void ShowUser();
    QLineEdit* AddEdit(const char* name);
    void ChangePassword();
    TUserInfo Fields() const;

    TGoneRecordLatch gone_;
    TEditUser logic_;
    TSetPasswordDlg passwordDlg_;
    QTabWidget* pageControl1_;
    QComboBox* comboBox3_;
    QComboBox* comboBox1_;
    QPlainTextEdit* memo1_;
    QLabel* passwordLbl_;
    // Each edit with the record field it shows.
    std::vector<std::pair<QLineEdit*, std::string TUserInfo::*>> edits_;
};

}  // namespace zelmora::console
