#pragma once

#include "console/storage/RecordSnapshot.h"
#include "platform/Errors.h"

namespace zelmora::console {

// A record somebody changed, in another console, between a dialog's opening and its OK: nothing
// was written. The message names the record and every field that differs; the dialog that meets
// it offers to show the record as it is now.
class ERecordChanged : public Error {
public:
    ERecordChanged(const TRecordSnapshot& was, const TRecordSnapshot& now);

    // The record as it is now: the dialog's new starting point when the administrator keeps his
    // own input, so that his next OK writes it knowingly.
    const TRecordSnapshot& Now() const { return now_; }

private:
    TRecordSnapshot now_;
};

}  // namespace zelmora::console
