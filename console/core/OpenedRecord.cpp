/*
 * Keeps the snapshot that a save is checked against.
 */
#include "console/core/OpenedRecord.h"

namespace zelmora::console {

void TOpenedRecord::Open(TDataModule2& module, TRecordKind kind, int key, const std::string& file)
{
    opened_ = module.ReadSnapshot(kind, key, file);
}

void TOpenedRecord::Save(TDataModule2& module, const std::function<void()>& write)
{
    if (!opened_) {
        write();
        return;
    }
    module.SaveUnchanged(*opened_, write);
    // Reached only when SaveUnchanged did not throw; after a failed save the old snapshot stays in
    // force.
    opened_ = module.ReadSnapshot(opened_->Kind, opened_->Key, opened_->File);
}

}  // namespace zelmora::console
