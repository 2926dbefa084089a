#pragma once

#include "console/accounts/AccountRow.h"
#include "console/core/DataModule2.h"
#include "console/core/OpenedRecord.h"

namespace zelmora::console {

// What the group dialog shows and writes: a new group, a copy of one under a free name, or an edit.
class TEditGroop {
public:
    static constexpr int kImageIndex = 3;

    explicit TEditGroop(TDataModule2& module) : module_(module) {}

    // Prepares a showing: key -1 for a new group; a copy gets a free name and is saved as new.
    void LoadGroup(int key, bool copy);
    const TGroopInfo& Group() const { return group_; }
    int Key() const { return key_; }

    // Stores the fields: inserts a new group (whose key becomes the dialog's) or updates the edited
    // one. Raises with the data layer's message, the dialog's state unchanged; a group another
    // console changed since LoadGroup raises ERecordChanged and is not written.
    void Save(const TGroopInfo& fields);
    // After ERecordChanged: the next Save writes over the other console's change.
    void KeepOwnInput(const ERecordChanged& changed) { opened_.KeepOwnInput(changed); }
    // The row of the main window's groups list.
    TAccountRow Row() const;

private:
    TDataModule2& module_;
    TGroopInfo group_;
    int key_ = -1;
    TOpenedRecord opened_;
};

}  // namespace zelmora::console
