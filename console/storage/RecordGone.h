#pragma once

#include "platform/Errors.h"

#include <functional>
#include <optional>

namespace zelmora::console {

// The kinds of record the console shows and its dialogs edit: those of the main window's lists by
// key, then the lists a dialog edits as a whole (the document kinds, the registration form, the
// tests of one user or group, keyed by the user or group).
enum class TRecordKind {
    User,
    Group,
    Test,
    Result,
    MarkProfile,
    ViewProfile,
    Documents,
    RegistrationForm,
    UserTests,
    GroupTests
};

// A record the console showed that is no longer there: another console removed it meanwhile. The
// window that meets it says so and shows the list anew.
class ERecordGone : public Error {
public:
    explicit ERecordGone(TRecordKind kind);
};

// Keeps the gone record that a dialog's OK met: the dialog then closes, and the one who showed it
// raises the failure once the dialog's own event loop has ended.
class TGoneRecordLatch {
public:
    // Runs `write`; false when it met a gone record, which is kept. Other failures go on.
    bool Run(const std::function<void()>& write)
    {
        try {
            write();
            return true;
        } catch (const ERecordGone& gone) {
            kept_ = gone;
            return false;
        }
    }
    // Raises the kept failure, if there is one, and forgets it.
    void RaiseKept()
    {
        if (!kept_)
            return;
        const ERecordGone gone = *kept_;
        kept_.reset();
        throw gone;
    }

private:
    std::optional<ERecordGone> kept_;
};

}  // namespace zelmora::console
