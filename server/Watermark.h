#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace zelmora {

// A count that only goes up, and the parties waiting for it to reach a mark: the journal's
// durable ticket, or whether a finished run is stored (1). A thread may block for a mark, or leave a
// wake-up instead, which is called once the mark is reached: by the thread that raised the count,
// after its lock is released, or at once on the caller's thread when the mark is reached already.
// A wake-up must be quick and must not throw: it only hands the news on (a held answer posts its
// check to its own connection). Thread-safe.
class TWatermark {
public:
    using TWakeUp = std::function<void()>;

    std::uint64_t Value() const { return value_.load(std::memory_order_acquire); }
    bool Reached(std::uint64_t mark) const { return Value() >= mark; }
    // Sets the count to `value` when that is higher, and wakes whoever waits for it.
    void Raise(std::uint64_t value);
    void WhenReached(std::uint64_t mark, TWakeUp wakeUp);
    // False when `within` passed first.
    bool WaitFor(std::uint64_t mark, std::chrono::milliseconds within) const;

private:
    std::atomic<std::uint64_t> value_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable raised_;
    std::multimap<std::uint64_t, TWakeUp> waiting_;
};

}  // namespace zelmora
