#pragma once

#include "console/accounts/AccountRow.h"
#include "console/core/DataModule2.h"
#include "console/core/OpenedRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace zelmora::console {

// What the user dialog shows and writes. The stored password is never read back: the dialog only
// sets a new one or removes it, and an edit that does neither keeps it.
class TEditUser {
public:
    static constexpr int kImageIndex = 0;

    explicit TEditUser(TDataModule2& module) : module_(module) {}

    // Prepares a showing: key -1 for a new user; a copy keeps every field but gets a free login and
    // no password, and is saved as new.
    void LoadUser(int key, bool copy);
    const TUserInfo& User() const { return user_; }
    int Key() const { return key_; }
    const std::vector<std::string>& GroupNames() const { return groupNames_; }
    const std::vector<std::string>& DocumentNames() const { return documentNames_; }
    // Where the record's group and document stand in their lists; 0 when they are not there.
    int GroupIndex() const;
    int DocumentIndex() const;

    // The password the password dialog gave; a blank one removes the stored password on save.
    void SetPassword(const std::string& typed);
    // What will happen to the password on save, for the line beside "Сменить пароль...".
    std::string PasswordNote() const;

    // Stores the fields (the password set here, not the record's): inserts a new user, whose key
    // becomes the dialog's, or updates the edited one. Raises with the data layer's message and
    // keeps the dialog's state, the password set here included. A user another console changed
    // since LoadUser raises ERecordChanged and is not written.
    void Save(const TUserInfo& fields);
    // After ERecordChanged: the next Save writes over the other console's change.
    void KeepOwnInput(const ERecordChanged& changed) { opened_.KeepOwnInput(changed); }
    // The row of the main window's users list.
    TAccountRow Row() const;

private:
    TDataModule2& module_;
    TUserInfo user_;
    int key_ = -1;
    TOpenedRecord opened_;
    std::vector<std::string> groupNames_;
    std::vector<std::string> documentNames_;
    std::optional<std::string> password_;  // nothing: the stored password stays
};

}  // namespace zelmora::console
