#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace zelmora {

// The clock on which the runs are timed: the monotonic clock without the time in which the server
// did not run at all (stopped by a signal, its machine frozen or suspended). An examinee is not
// charged for a server that could not take his answers; a post that arrived before such a pause
// counts as made before it.
//
// A thread of its own looks at the monotonic clock several times a second: a look that comes
// much later than it should is a pause, of the time beyond the look's due. A reading taken during
// a pause that the thread has not seen yet leaves it out as well.
//
// Thread-safe.
class TRunClock {
public:
    // Watches for pauses from now on; `watch` false leaves that to NotePause (tests).
    explicit TRunClock(bool watch = true);
    TRunClock(const TRunClock&) = delete;
    TRunClock& operator=(const TRunClock&) = delete;
    ~TRunClock();

    // The run clock at a reading of the programs' monotonic clock.
    SteadyPoint At(SteadyPoint reading) const;
    SteadyPoint Now() const { return At(Clock::Instance().Monotonic()); }
    // Now, in milliseconds, as the run journal keeps it.
    std::int64_t NowMillis() const;

    // A pause from `from` to `to` (readings of the monotonic clock), as the watch notes one.
    void NotePause(SteadyPoint from, SteadyPoint to);

    // How often the watch looks, and how late a look must be to count as a pause: more than a busy
    // machine ever keeps a thread waiting.
    static constexpr std::chrono::milliseconds kLook{100};
    static constexpr std::chrono::milliseconds kPause{1500};

private:
    void Watch();

    struct TPause {
        SteadyPoint from;
        SteadyPoint to;
    };

    mutable std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    // The pauses seen, oldest first, and the sum of their lengths.
    std::vector<TPause> pauses_;
    // When the watch last looked; none before it started.
    SteadyPoint lastLook_{};
    bool watching_ = false;
    std::thread watch_;
};

}  // namespace zelmora
