#include "server/TransformWatchdog.h"

#include <libxml/xpath.h>

namespace zelmora {

TTransformWatchdog::TTransformWatchdog() : thread_([this] { Run(); }) {}

TTransformWatchdog::~TTransformWatchdog()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

TTransformWatchdog::TWatch TTransformWatchdog::Watch(xsltTransformContext* context,
                                                     std::chrono::steady_clock::time_point deadline)
{
    std::lock_guard lock(mutex_);
    running_.push_front(Entry{deadline, context});
    // Only a deadline before the thread's next look needs it sooner: under load, transformations
    // start by the thousand a second and must not wake it each time.
    if (deadline < wakeAt_)
        wake_.notify_one();
    return TWatch(*this, running_.begin());
}

void TTransformWatchdog::Forget(std::list<Entry>::iterator entry)
{
    std::lock_guard lock(mutex_);
    running_.erase(entry);
}

void TTransformWatchdog::Run()
{
    std::unique_lock lock(mutex_);
    while (!ending_) {
        const auto now = std::chrono::steady_clock::now();
        auto next = now + kIdleLook;
        for (Entry& entry : running_) {
            if (entry.stopped)
                continue;
            if (entry.deadline <= now) {
                // libxslt looks at its state between instructions and libxml2 at its operation
                // limit between XPath steps; both are read on the transforming thread, which this
                // write reaches without further ordering, a little later at worst.
                entry.context->state = XSLT_STATE_STOPPED;
                if (entry.context->xpathCtxt != nullptr)
                    entry.context->xpathCtxt->opLimit = 1;
                entry.stopped = true;
            } else if (entry.deadline < next) {
                next = entry.deadline;
            }
        }
        wakeAt_ = next;
        wake_.wait_until(lock, next);
    }
}

}  // namespace zelmora
