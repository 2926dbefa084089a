#pragma once

#include "server/http/HttpResponse.h"

#include <mutex>
#include <vector>

namespace zelmora::http::testing {

// Outside work that a held answer waits for, as the run journal is to a page turn: done when the
// test finishes it, and then it calls the wake-ups it was given, on the test's thread. Counts
// the wake-ups given, and keeps them, so that a test can call one late.
class FakeWork {
public:
    bool Done() const
    {
        const std::lock_guard lock(mutex_);
        return done_;
    }

    // What an answer's wait hands its wake-up to: called at once when the work is done already.
    void WakeOn(HttpResponse::WakeUp wakeUp)
    {
        std::unique_lock lock(mutex_);
        given_.push_back(wakeUp);
        if (!done_)
            return waiting_.push_back(std::move(wakeUp));
        lock.unlock();
        wakeUp();
    }
    HttpResponse::WakeOn Waker()
    {
        return [this](HttpResponse::WakeUp wakeUp) { WakeOn(std::move(wakeUp)); };
    }

    void Finish()
    {
        std::vector<HttpResponse::WakeUp> due;
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
            due.swap(waiting_);
        }
        for (const HttpResponse::WakeUp& wakeUp : due)
            wakeUp();
    }

    std::size_t WakeUpsGiven() const
    {
        const std::lock_guard lock(mutex_);
        return given_.size();
    }
    // Every wake-up given so far, once more.
    void WakeAllAgain() const
    {
        std::vector<HttpResponse::WakeUp> given;
        {
            const std::lock_guard lock(mutex_);
            given = given_;
        }
        for (const HttpResponse::WakeUp& wakeUp : given)
            wakeUp();
    }

private:
    mutable std::mutex mutex_;
    bool done_ = false;
    std::vector<HttpResponse::WakeUp> waiting_;
    std::vector<HttpResponse::WakeUp> given_;
};

}  // namespace zelmora::http::testing
