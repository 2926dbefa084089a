#include "server/RunClock.h"

namespace zelmora {

TRunClock::TRunClock(bool watch)
{
    if (!watch)
        return;
    lastLook_ = std::chrono::steady_clock::now();
    watching_ = true;
    watch_ = std::thread([this] { Watch(); });
}

TRunClock::~TRunClock()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    if (watch_.joinable())
        watch_.join();
}

void TRunClock::Watch()
{
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, kLook, [this] { return stopping_; })) {
        const SteadyPoint now = std::chrono::steady_clock::now();
        const SteadyPoint due = lastLook_ + kLook;
        if (now - lastLook_ > kPause)
            pauses_.push_back({due, now});
        lastLook_ = now;
    }
}

void TRunClock::NotePause(SteadyPoint from, SteadyPoint to)
{
    const std::lock_guard lock(mutex_);
    if (to > from)
        pauses_.push_back({from, to});
}

SteadyPoint TRunClock::At(SteadyPoint reading) const
{
    // A clock fixed by a test moves by hand, in steps the watch would take for pauses.
    if (Clock::Instance().IsFixed() && watching_)
        return reading;
    const std::lock_guard lock(mutex_);
    std::chrono::steady_clock::duration paused{0};
    for (const TPause& pause : pauses_) {
        if (pause.from >= reading)
            break;
        paused += std::min(reading, pause.to) - pause.from;
    }
    // A pause going on, or just over and not seen yet: the watch is late.
    if (watching_ && reading - lastLook_ > kPause && reading > lastLook_ + kLook)
        paused += reading - (lastLook_ + kLook);
    return reading - paused;
}

std::int64_t TRunClock::NowMillis() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
}

}  // namespace zelmora
