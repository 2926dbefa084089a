#pragma once

#include "server/http/HttpResponse.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <vector>

namespace zelmora::http {

// An answer held back until the work it awaits is done or its time is up (see
// HttpResponse::AwaitBeforeComplete): the waits' checks and deadlines, and the one timer, set to
// the earliest deadline of the waits not over. Its connection looks again when the work wakes it
// and when the timer fires; nothing polls meanwhile.
class HeldAnswer {
public:
    using Clock = std::chrono::steady_clock;

    HeldAnswer(HttpResponse&& response, unsigned version, bool keepAlive, bool head,
               const boost::asio::any_io_executor& executor);

    // Looks at the waits not over yet; true once every one is over (done, failed, or out of time).
    bool Over(Clock::time_point now);
    // Hands the wake-up to the work of every wait not over.
    void AskForWakeUps(const HttpResponse::WakeUp& wakeUp);
    // Sets the timer to the earliest deadline of the waits not over.
    template <class Handler>
    void WaitForDeadline(Handler&& handler)
    {
        timer_.expires_at(NextDeadline());
        timer_.async_wait(std::forward<Handler>(handler));
    }

    HttpResponse response;
    const unsigned version;
    const bool keepAlive;
    const bool head;

private:
    struct Wait {
        HttpResponse::Await await;
        Clock::time_point deadline;
        bool over = false;
    };

    Clock::time_point NextDeadline() const;

    std::vector<Wait> waits_;
    boost::asio::steady_timer timer_;
};

}  // namespace zelmora::http
