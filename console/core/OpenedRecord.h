#pragma once

#include "console/core/DataModule2.h"
#include "console/storage/RecordChanged.h"

#include <functional>
#include <optional>
#include <string>

namespace zelmora::console {

// The stored record a dialog edits, as it was when the dialog read it; the dialog's OK writes only
// while the record is still so. A dialog of a new record has none open and writes plainly.
class TOpenedRecord {
public:
    // Reads the record; raises ERecordGone when it is gone.
    void Open(TDataModule2& module, TRecordKind kind, int key = -1, const std::string& file = {});
    void Forget() { opened_.reset(); }
    bool IsOpen() const { return opened_.has_value(); }

    // Runs `write` through the data layer's SaveUnchanged while a record is open, else as it is.
    // After a write the record as it now stands is the starting point of the next one.
    void Save(TDataModule2& module, const std::function<void()>& write);
    // The administrator keeps his input after ERecordChanged: the record as the other console left
    // it becomes the starting point, so his next OK writes over it knowingly.
    void KeepOwnInput(const ERecordChanged& changed) { opened_ = changed.Now(); }

private:
    std::optional<TRecordSnapshot> opened_;
};

}  // namespace zelmora::console
