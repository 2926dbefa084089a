/*
 * Holds one user's record between loading and saving, with the password kept apart in an optional.
 * No value leaves the stored password alone, a blank one removes it and other text replaces it;
 * PasswordNote and Save both read it this way. Save chooses between insert, clearing update and
 * plain update from key_ and that optional.
 */
#include "console/accounts/EditUser.h"

#include "console/core/DataModule2Accounts.h"
#include "platform/Utf8Text.h"

#include <algorithm>

namespace zelmora::console {

namespace {

int IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    // Position 0 stands both for the first name and for one not found: in {A, B}, A and C each
    // give 0.
    return found == names.end() ? 0 : static_cast<int>(found - names.begin());
}

}  // namespace

void TEditUser::LoadUser(int key, bool copy)
{
    key_ = copy ? -1 : key;
    groupNames_ = module_.GetGroupNames();
    documentNames_ = module_.GetDocumentNames();
    password_.reset();
    user_ = {};
    opened_.Forget();
    if (key == -1)
        return;
    if (copy)
        module_.RequireRecord(TRecordKind::User, key);
    else
        opened_.Open(module_, TRecordKind::User, key);
    user_ = module_.GetUser(key);
    if (copy)
        user_.SysLogin = module_.NewUserLogin(user_.SysLogin);
}

int TEditUser::GroupIndex() const
{
    return IndexOf(groupNames_, user_.GroupName);
}

int TEditUser::DocumentIndex() const
{
    return IndexOf(documentNames_, user_.DocName);
}

void TEditUser::SetPassword(const std::string& typed)
{
    password_ = typed;
}

std::string TEditUser::PasswordNote() const
{
    // Spaces alone count as blank, by the same test as in Save, so the note matches what is
    // written.
    const bool blank = !password_ || Trim(*password_).empty();
    if (!blank)
        return "Пароль будет изменен";
    if (key_ == -1)
        return "Пароль не задан";
    return password_ ? "Пароль будет удален" : "";
}

void TEditUser::Save(const TUserInfo& fields)
{
    TUserInfo user = fields;
    // Replaces whatever password `fields` brought. Trim only decides whether the text is blank; a
    // real password keeps its outer spaces.
    user.SysPassword = password_ && !Trim(*password_).empty() ? *password_ : std::string();
    if (key_ == -1)
        key_ = module_.AddUser(user);
    else if (password_ && user.SysPassword.empty())
        opened_.Save(module_, [&] { UpdateUserClearingPassword(module_, key_, user); });
    else
        opened_.Save(module_, [&] { module_.UpdateUser(key_, user); });
    // Emptied before the copy becomes user_, so User() does not give out the new password.
    user.SysPassword.clear();
    user_ = user;
    password_.reset();
}

TAccountRow TEditUser::Row() const
{
    std::string fio;
    for (const std::string* part : {&user_.LastName, &user_.FirstName, &user_.Patronymic}) {
        const std::string trimmed = Trim(*part);
        // Skipping blank parts avoids doubled spaces: "A", "" and "C" give "A C".
        if (!trimmed.empty())
            fio += (fio.empty() ? "" : " ") + trimmed;
    }
    return {key_, {Trim(user_.SysLogin), fio, Trim(user_.GroupName)}, kImageIndex};
}

}  // namespace zelmora::console
