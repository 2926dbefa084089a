#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zelmora::http {

// How the handler's slow preparations (password checks) are served.
struct PreparationOptions {
    // Threads of their own; 0 means one per processor the server may run on.
    unsigned threads = 0;
    // A preparation that would not be done within this long is not taken at all: its request is
    // answered at once that the server is busy, and when to try again.
    std::chrono::milliseconds bound{10'000};
    // One preparation's time until the first ones are measured (the server measures a password
    // check at start).
    std::chrono::microseconds firstEstimate{10'000};
    // Added to the niceness of the queue's threads, so that the serving threads, and the pages of
    // those already in, go first whenever both want a processor.
    int lowerPriority = 5;
};

// A queue of slow work served first come first served by a fixed number of threads. Work is taken
// only while it can be done within the bound: the time it would wait is estimated from the work
// ahead of it and the time one piece took lately (measured by the clock on the wall, so that it
// counts the processors the work gets, not only what it needs). Work refused is told when to try
// again: the moment the queue as it is now would have half the bound to go at the pace it keeps
// when its threads have the processors to themselves, and each further refusal later by the
// processor time of a piece (shared among the threads), so that those refused come back one after
// another, in the order they were refused, never slower than the queue can go, so that it does not
// run dry while they wait; when it goes slower after all, the queue fills up to its bound again and
// the latest are sent on further. Work that has waited longer than the bound all the same (the pace
// fell after it was taken) is not done either when its turn comes: it is told it came too late, and
// when to try again, so that no caller waits much beyond the bound. Thread-safe.
class PreparationQueue {
public:
    using Clock = std::chrono::steady_clock;

    explicit PreparationQueue(PreparationOptions options);
    PreparationQueue(const PreparationQueue&) = delete;
    PreparationQueue& operator=(const PreparationQueue&) = delete;
    // Stops, as Stop does.
    ~PreparationQueue();

    // Starts the threads. Work submitted before waits for them.
    void Start();
    // Lets the work being done finish, drops the work waiting, and joins the threads; work submitted
    // afterwards is dropped. Calling it again does nothing.
    void Stop();

    // A piece of work, run on one of the threads; told, instead of nothing, how long to wait
    // before trying again when it has waited past the bound. Must not throw.
    using Work = std::function<void(std::optional<std::chrono::seconds> tooLate)>;

    // Queues `work` to run once the work before it has been taken; or, when it would not be done
    // within the bound, queues nothing and returns how long the caller should wait before trying
    // again (whole seconds, at least one).
    std::optional<std::chrono::seconds> Submit(Work work);

    // The same, with the time taken as given (for tests).
    std::optional<std::chrono::seconds> Submit(Work work, Clock::time_point now);

    // How long one piece of work is taken to last now, and how much of its thread's processor.
    std::chrono::microseconds Estimate() const;
    std::chrono::microseconds ProcessorEstimate() const;
    std::size_t Waiting() const;
    unsigned Threads() const { return threads_; }

private:
    void Serve();
    struct TPiece {
        Work work;
        Clock::time_point submitted;
    };

    // Under mutex_: how long work submitted now would take to be done, each piece taking `perPiece`.
    Clock::duration DoneWithin(Clock::duration perPiece) const;
    // Under mutex_: when one refused now is to come back.
    std::chrono::seconds ComeBackAfter(Clock::time_point now);

    const PreparationOptions options_;
    const unsigned threads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<TPiece> waiting_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    // The time one piece took, smoothed: on the wall, and of its thread's processor.
    Clock::duration estimate_;
    Clock::duration processorEstimate_;
    // When the next one refused is to come back: refusals take turns a piece's time apart.
    Clock::time_point nextReturn_{};
    std::vector<std::thread> workers_;
};

}  // namespace zelmora::http
