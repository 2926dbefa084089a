#pragma once

#include "tests/support/TestSupport.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>

namespace zelmora::console::testing {

// Waits for `done` while the window's events are handled.
inline bool Pumped(const std::function<bool()>& done, std::chrono::seconds within = std::chrono::seconds(30))
{
    return zelmora::testing::Eventually(
        [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return done();
        },
        within);
}

}  // namespace zelmora::console::testing
