#pragma once

#include "console/core/DataModule2.h"

#include <string>
#include <vector>

namespace zelmora::console {

// The writes of the account dialogs that change several rows at once: each is one transaction, so a
// refusal leaves the database as it was.

// Stores the catalogue of document kinds in one go: `changes` in their order (a key of 0 or below
// inserts a kind, a stored key renames it), then removes the kinds of `deleted`, their users moving
// to the "(НЕТ)" row. A blank name is refused with "Не указано название документа".
void SaveDocuments(TDataModule2& module, const std::vector<TDocRec>& changes, const std::vector<int>& deleted);

// UpdateUser that also removes the stored password, so that the user logs in with an empty one;
// the record's SysPassword is ignored.
void UpdateUserClearingPassword(TDataModule2& module, int userId, const TUserInfo& user);

}  // namespace zelmora::console
