#pragma once

#include <QGuiApplication>

namespace zelmora::desktop {

// Shows the hourglass for its lifetime, so that the cursor comes back however the work ends.
class TWaitCursor {
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace zelmora::desktop
