#include "server/http/PreparationQueue.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace zelmora::http {

namespace {

// Each new measurement moves the estimate by this share of the difference: a few dozen pieces
// follow a change of pace, one slow piece does not.
constexpr int kSmoothing = 8;

PreparationQueue::Clock::duration ThreadProcessorTime()
{
    timespec used{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

}  // namespace

PreparationQueue::PreparationQueue(PreparationOptions options)
    : options_(options), threads_(std::max(1u, options.threads)), estimate_(options.firstEstimate),
      processorEstimate_(options.firstEstimate)
{
}

PreparationQueue::~PreparationQueue() { Stop(); }

void PreparationQueue::Start()
{
    const std::lock_guard lock(mutex_);
    if (!workers_.empty() || stopping_)
        return;
    for (unsigned i = 0; i < threads_; ++i)
        workers_.emplace_back([this] { Serve(); });
}

void PreparationQueue::Stop()
{
    std::vector<std::thread> workers;
    std::deque<TPiece> dropped;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        workers.swap(workers_);
        dropped.swap(waiting_);
    }
    wake_.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

PreparationQueue::Clock::duration PreparationQueue::DoneWithin(Clock::duration perPiece) const
{
    // The pieces ahead are worked through `threads_` at a time, then this one takes its own time.
    const auto ahead = static_cast<Clock::rep>(waiting_.size() + running_);
    return perPiece * ahead / static_cast<Clock::rep>(threads_) + perPiece;
}

std::chrono::seconds PreparationQueue::ComeBackAfter(Clock::time_point now)
{
    // Back when the queue as it is now would have half the bound left to go if its threads had the
    // processors to themselves, or a piece's processor time after the one refused before him. The
    // pace on the wall may be slower now (pages of those already in take the processors first);
    // counting with it would let the queue run dry, and the processors stand idle, before those
    // refused are back; when it stays slower, they are refused once more.
    const Clock::time_point back = std::max(nextReturn_, now + DoneWithin(processorEstimate_) - options_.bound / 2);
    nextReturn_ = back + processorEstimate_ / static_cast<Clock::rep>(threads_);
    return std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(back - now));
}

std::optional<std::chrono::seconds> PreparationQueue::Submit(Work work) { return Submit(std::move(work), Clock::now()); }

std::optional<std::chrono::seconds> PreparationQueue::Submit(Work work, Clock::time_point now)
{
    {
        const std::lock_guard lock(mutex_);
        if (stopping_)
            return std::nullopt;
        if (DoneWithin(estimate_) > options_.bound)
            return ComeBackAfter(now);
        waiting_.push_back(TPiece{std::move(work), now});
    }
    wake_.notify_one();
    return std::nullopt;
}

void PreparationQueue::Serve()
{
    ::pthread_setname_np(::pthread_self(), "http-preparing");
    // The serving threads go first; raising one's own niceness needs no privilege.
    if (options_.lowerPriority > 0) {
        [[maybe_unused]] const int niceness = ::nice(options_.lowerPriority);
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_)
            return;
        TPiece piece = std::move(waiting_.front());
        waiting_.pop_front();
        const Clock::time_point began = Clock::now();
        if (began - piece.submitted > options_.bound) {
            const std::chrono::seconds retry = ComeBackAfter(began);
            lock.unlock();
            piece.work(retry);
            piece.work = nullptr;
            lock.lock();
            continue;
        }
        ++running_;
        lock.unlock();
        const Clock::duration processorBefore = ThreadProcessorTime();
        piece.work(std::nullopt);
        const Clock::duration took = Clock::now() - began;
        const Clock::duration used = ThreadProcessorTime() - processorBefore;
        piece.work = nullptr;
        lock.lock();
        --running_;
        estimate_ += (took - estimate_) / kSmoothing;
        processorEstimate_ += (used - processorEstimate_) / kSmoothing;
    }
}

std::chrono::microseconds PreparationQueue::Estimate() const
{
    const std::lock_guard lock(mutex_);
    return std::chrono::duration_cast<std::chrono::microseconds>(estimate_);
}

std::chrono::microseconds PreparationQueue::ProcessorEstimate() const
{
    const std::lock_guard lock(mutex_);
    return std::chrono::duration_cast<std::chrono::microseconds>(processorEstimate_);
}

std::size_t PreparationQueue::Waiting() const
{
    const std::lock_guard lock(mutex_);
    return waiting_.size();
}

}  // namespace zelmora::http
