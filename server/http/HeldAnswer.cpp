/*
 * Turns the response's awaits into waits with fixed deadlines and tracks which are over. Over
 * marks them, and both the wake-ups and the next deadline pass over those marked, so it should run
 * before the timer is set.
 */
#include "server/http/HeldAnswer.h"

#include <algorithm>

namespace zelmora::http {

HeldAnswer::HeldAnswer(HttpResponse&& held, unsigned version, bool keepAlive, bool head,
                       const boost::asio::any_io_executor& executor)
    : response(std::move(held)), version(version), keepAlive(keepAlive), head(head), timer_(executor)
{
    // One reading of the clock serves all waits, so their times run from the same moment.
    const Clock::time_point now = Clock::now();
    for (HttpResponse::Await& await : response.TakeAwaits()) {
        const auto within = await.within;
        waits_.push_back(Wait{std::move(await), now + within});
    }
}

bool HeldAnswer::Over(Clock::time_point now)
{
    bool over = true;
    for (Wait& wait : waits_) {
        if (wait.over)
            continue;
        try {
            wait.over = wait.await.ready() || now >= wait.deadline;
        } catch (...) {
            wait.over = true;  // a check that fails is not waited for any longer
        }
        // No early exit: later waits are still checked and marked, or their deadlines would keep
        // setting the timer.
        over = over && wait.over;
    }
    return over;
}

void HeldAnswer::AskForWakeUps(const HttpResponse::WakeUp& wakeUp)
{
    for (Wait& wait : waits_) {
        if (wait.over || !wait.await.wakeOn)
            continue;
        try {
            wait.await.wakeOn(wakeUp);
        } catch (...) {
            // Without its wake-up the wait is looked at again at its deadline.
        }
    }
}

HeldAnswer::Clock::time_point HeldAnswer::NextDeadline() const
{
    // With no wait left, this stays the farthest time point.
    Clock::time_point next = Clock::time_point::max();
    for (const Wait& wait : waits_) {
        if (!wait.over)
            next = std::min(next, wait.deadline);
    }
    return next;
}

}  // namespace zelmora::http
