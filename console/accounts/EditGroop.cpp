/*
 * Loads one group for editing and stores it again: key_ -1 makes Save insert, any other key makes
 * it update through opened_.
 */
#include "console/accounts/EditGroop.h"

#include "platform/Utf8Text.h"

namespace zelmora::console {

void TEditGroop::LoadGroup(int key, bool copy)
{
    // A copy also becomes -1, while the parameter still names the group to read from.
    key_ = copy ? -1 : key;
    group_ = {};
    opened_.Forget();
    if (key == -1)
        return;
    if (copy)
        module_.RequireRecord(TRecordKind::Group, key);
    else
        opened_.Open(module_, TRecordKind::Group, key);
    group_ = module_.GetGroup(key);
    if (copy)
        group_.GrName = module_.NewGroupName(group_.GrName);
}

void TEditGroop::Save(const TGroopInfo& fields)
{
    // If AddGroup throws, key_ stays -1 and the next Save inserts again.
    if (key_ == -1)
        key_ = module_.AddGroup(fields);
    else
        opened_.Save(module_, [&] { module_.UpdateGroup(key_, fields); });
    group_ = fields;
}

TAccountRow TEditGroop::Row() const
{
    return {key_, {Trim(group_.GrName), group_.AutoReg ? "Да" : "Нет", group_.Notes}, kImageIndex};
}

}  // namespace zelmora::console
