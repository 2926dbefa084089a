/*
 * Runs the user dialog: four pages of controls over a TEditUser that holds the record. Most text
 * fields are handled through edits_, a table pairing each line edit with a TUserInfo member, which
 * ShowUser reads into the controls and Fields reads back out. The notes, the two lists and the
 * password are handled separately. LoadUser starts a showing and returns the row, while accept
 * saves and closes, or leaves the dialog open when nothing was saved.
 */
#include "console/accounts/EditUserDlg.h"

#include "console/accounts/AccountDialogParts.h"
#include "console/recorddlgs/RecordChangedDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelmora::console {

using account_parts::ToQ;
using account_parts::ToS;

namespace {

// Returns the page's form for the caller to fill; the page itself belongs to the tab widget.
QFormLayout* Page(QTabWidget& pages, const QString& caption, const char* name)
{
    auto* page = new QWidget(&pages);
    page->setObjectName(name);
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    pages.addTab(page, caption);
    return form;
}

void Fill(QComboBox& list, const std::vector<std::string>& names, int index)
{
    // Emptied first because the same box is filled again at each showing and reload. With no names
    // at all, index 0 selects nothing and the current text is empty.
    list.clear();
    for (const std::string& name : names)
        list.addItem(ToQ(name));
    list.setCurrentIndex(index);
}

}  // namespace

TEditUserDlg::TEditUserDlg(TDataModule2& module, QWidget* parent)
    : QDialog(parent)
    , logic_(module)
    , passwordDlg_(this)
    , pageControl1_(new QTabWidget(this))
    , comboBox3_(new QComboBox(this))
    , comboBox1_(new QComboBox(this))
    , memo1_(new QPlainTextEdit(this))
    , passwordLbl_(new QLabel(this))
{
    setObjectName("EditUserDlg");
    setWindowTitle("Параметры пользователя");
    pageControl1_->setObjectName("PageControl1");
    comboBox3_->setObjectName("ComboBox3");
    comboBox1_->setObjectName("ComboBox1");
    memo1_->setObjectName("Memo1");
    passwordLbl_->setObjectName("PasswordLbl");

    // The order of the AddEdit calls below fixes each edit's place in edits_, and the member list
    // further down relies on it. Edit9 is added before Edit8, so the names are no guide to the
    // order.
    QFormLayout* main = Page(*pageControl1_, "Основные сведения", "TabSheet1");
    main->addRow("Фамилия:", AddEdit("Edit1"));
    main->addRow("Имя:", AddEdit("Edit2"));
    main->addRow("Отчество:", AddEdit("Edit3"));
    main->addRow("Логин:", AddEdit("Edit5"));
    main->addRow("Группа:", comboBox3_);
    QFormLayout* document = Page(*pageControl1_, "Документ", "TabSheet2");
    document->addRow("Тип документа:", comboBox1_);
    document->addRow("Серия:", AddEdit("Edit6"));
    document->addRow("Номер:", AddEdit("Edit7"));
    document->addRow("Дата выдачи:", AddEdit("Edit9"));
    document->addRow("Кем выдан:", AddEdit("Edit8"));
    QFormLayout* contacts = Page(*pageControl1_, "Контакты", "TabSheet3");
    contacts->addRow("Рабочий телефон:", AddEdit("Edit10"));
    contacts->addRow("Домашний телефон:", AddEdit("Edit11"));
    contacts->addRow("Мобильный телефон:", AddEdit("Edit12"));
    contacts->addRow("Адрес:", AddEdit("Edit13"));
    contacts->addRow("email:", AddEdit("Edit14"));
    QFormLayout* more = Page(*pageControl1_, "Дополнительно", "TabSheet4");
    more->setRowWrapPolicy(QFormLayout::WrapAllRows);
    more->addRow("Дополнительные сведения:", memo1_);

    // One member for each AddEdit call, in the same order: the fourth call made Edit5, which gets
    // SysLogin, and the seventh made Edit9, which gets DocDate. Adding or moving an edit means
    // changing this list too.
    const std::vector<std::string TUserInfo::*> fields = {
        &TUserInfo::LastName,  &TUserInfo::FirstName, &TUserInfo::Patronymic, &TUserInfo::SysLogin,
        &TUserInfo::DocSeries, &TUserInfo::DocNumber, &TUserInfo::DocDate,    &TUserInfo::DocOrg,
        &TUserInfo::PhoneWork, &TUserInfo::PhoneHome, &TUserInfo::PhoneMob,   &TUserInfo::Addres,
        &TUserInfo::Mail};
    // The loop runs over the members, so a list longer than edits_ would write past its end, and a
    // shorter one would leave null member pointers for ShowUser and Fields to use.
    for (std::size_t i = 0; i < fields.size(); ++i)
        edits_[i].second = fields[i];

    auto* button1 = new QPushButton("Сменить пароль...", this);
    button1->setObjectName("Button1");
    connect(button1, &QPushButton::clicked, this, &TEditUserDlg::ChangePassword);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(button1);
    passwordRow->addWidget(passwordLbl_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageControl1_);
    layout->addLayout(passwordRow);
    layout->addLayout(account_parts::OkCancelRow(*this));
    resize(sizeHint().expandedTo(QSize(520, 330)));
}

QLineEdit* TEditUserDlg::AddEdit(const char* name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    // The member pointer stays null until the constructor pairs the edits with their fields.
    edits_.push_back({edit, nullptr});
    return edit;
}

std::optional<TAccountRow> TEditUserDlg::LoadUser(int key, bool copy)
{
    logic_.LoadUser(key, copy);
    ShowUser();
    // The dialog can be shown more than once, so each showing returns to the first page and its
    // first edit.
    pageControl1_->setCurrentIndex(0);
    edits_.front().first->setFocus();
    const int result = exec();
    gone_.RaiseKept();
    if (result != QDialog::Accepted)
        return std::nullopt;
    return logic_.Row();
}

void TEditUserDlg::ShowUser()
{
    const TUserInfo& user = logic_.User();
    for (const auto& [edit, field] : edits_)
        edit->setText(ToQ(user.*field));
    // The editor separates lines with "\n" alone, and Fields turns them back: "a\r\nb" is shown as
    // "a\nb" and saved as "a\r\nb".
    memo1_->setPlainText(ToQ(user.Notes).replace("\r\n", "\n"));
    Fill(*comboBox3_, logic_.GroupNames(), logic_.GroupIndex());
    Fill(*comboBox1_, logic_.DocumentNames(), logic_.DocumentIndex());
    passwordLbl_->setText(ToQ(logic_.PasswordNote()));
}

void TEditUserDlg::ChangePassword()
{
    // A cancelled password dialog gives no value and leaves an earlier choice standing. An empty
    // string is a value and asks for removal.
    if (const std::optional<std::string> password = passwordDlg_.AskPassword()) {
        logic_.SetPassword(*password);
        passwordLbl_->setText(ToQ(logic_.PasswordNote()));
    }
}

TUserInfo TEditUserDlg::Fields() const
{
    // Starts from a blank record, so only members with a control are filled. The password is left
    // out, as TEditUser::Save supplies it.
    TUserInfo user;
    for (const auto& [edit, field] : edits_)
        user.*field = ToS(edit->text());
    // Lines are kept as the stored notes write them.
    user.Notes = ToS(memo1_->toPlainText().replace("\n", "\r\n"));
    // Groups and documents are passed on by name, not by position in the list.
    user.GroupName = ToS(comboBox3_->currentText());
    user.DocName = ToS(comboBox1_->currentText());
    return user;
}

void TEditUserDlg::accept()
{
    // Taken before the save attempt, while the controls still hold what was typed; a reload
    // overwrites them.
    const TUserInfo fields = Fields();
    // A record removed meanwhile closes the dialog; LoadGroup and LoadUser raise it then.
    if (!gone_.Run([&] {
            bool saved = false;
            account_parts::WriteOrShow(*this, [&] {
                saved = SaveOrOfferReload(
                    this, [&] { logic_.Save(fields); },
                    [&] {
                        // LoadUser also forgets a password set in this dialog, and ShowUser then
                        // brings the note beside the button up to date. The copy flag is false
                        // because the record is now opened for editing under its own key.
                        logic_.LoadUser(logic_.Key(), false);
                        ShowUser();
                    },
                    [&](const ERecordChanged& changed) { logic_.KeepOwnInput(changed); });
            });
            if (saved)
                QDialog::accept();
        }))
        reject();
}

}  // namespace zelmora::console
