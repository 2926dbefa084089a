/*
 * Waits without blocking the event loop, by running a nested one that a 2 ms poll or a single-shot
 * deadline ends.
 */
#include "editor/surface/BoundedWait.h"

#include <QEventLoop>
#include <QTimer>

namespace zelmora::editor {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(std::chrono::milliseconds(2));
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(limit);
    loop.exec();
    // Asks once more, so a condition met right at the deadline still counts.
    return done();
}

}  // namespace zelmora::editor
