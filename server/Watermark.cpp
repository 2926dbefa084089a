/*
 * Keeps a rising count and callbacks sorted by the mark they wait for; Raise and WhenReached share
 * one mutex, so a mark is either seen as reached or queued before the next raise.
 */
#include "server/Watermark.h"

#include <vector>

namespace zelmora {

void TWatermark::Raise(std::uint64_t value)
{
    std::vector<TWakeUp> due;
    {
        const std::lock_guard lock(mutex_);
        if (value <= value_.load(std::memory_order_relaxed))
            return;
        value_.store(value, std::memory_order_release);
        // Marks equal to the value are due too: raising to 5 takes 3 and 5 and leaves 6.
        const auto end = waiting_.upper_bound(value);
        for (auto waiter = waiting_.begin(); waiter != end; ++waiter)
            due.push_back(std::move(waiter->second));
        waiting_.erase(waiting_.begin(), end);
    }
    raised_.notify_all();
    for (const TWakeUp& wakeUp : due)
        wakeUp();
}

void TWatermark::WhenReached(std::uint64_t mark, TWakeUp wakeUp)
{
    {
        const std::lock_guard lock(mutex_);
        if (!Reached(mark)) {
            waiting_.emplace(mark, std::move(wakeUp));
            return;
        }
    }
    wakeUp();
}

bool TWatermark::WaitFor(std::uint64_t mark, std::chrono::milliseconds within) const
{
    std::unique_lock lock(mutex_);
    return raised_.wait_for(lock, within, [this, mark] { return Reached(mark); });
}

}  // namespace zelmora
