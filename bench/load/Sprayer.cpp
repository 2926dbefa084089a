/*
 * Plays one browser of a login sprayer against a server on the loopback port and sorts what it
 * gets back. The loop in Run opens a login page whenever it holds no browser, takes the token from
 * that page, posts a guess with it and reads the answer by its status and then by its text.
 * Dropping the browser is how one step asks the next round for a fresh page. The counters lie in a
 * result shared between lanes and are changed without a lock, so they rely on the lanes never
 * running at the same moment.
 */
#include "Sprayer.h"

#include "PageForm.h"

#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/verb.hpp>

#include <algorithm>
#include <exception>
#include <utility>

namespace zelmora::load {

namespace net = boost::asio;
namespace http = boost::beast::http;
using net::awaitable;
using net::use_awaitable;
using Clock = std::chrono::steady_clock;

namespace {

// These two texts are searched for in the page's body, so they must match the server's wording: an
// answer with neither, unless it is a busy one, ends the lane with an error.
constexpr const char* kWrongPassword = "Неверное имя пользователя или пароль";
constexpr const char* kMustWait = "Слишком много неудачных попыток входа";
constexpr unsigned kTooMany = 429;
constexpr unsigned kBusy = 503;
constexpr double kRefusedPause = 0.2;

}  // namespace

Sprayer::Sprayer(net::any_io_executor executor, unsigned short port, SprayPlan plan, SprayResult& result)
    : result_(result), executor_(executor), port_(port), plan_(plan), timer_(executor)
{
}

awaitable<void> Sprayer::Pause(double seconds)
{
    // The cast turns fractional seconds into the clock's whole ticks, which the timer needs. There
    // is one timer for each sprayer, and setting it anew cancels a wait still pending, so pauses
    // must not overlap.
    timer_.expires_after(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
    co_await timer_.async_wait(use_awaitable);
}

awaitable<bool> Sprayer::OpenPage()
{
    browser_.emplace(executor_);
    co_await browser_->Connect(port_, SourceAddress(0));
    const Browser::Answer page = co_await browser_->Ask(http::verb::get, "/");
    if (page.status == kTooMany) {
        // Leaves no browser behind, so that after the pause Run comes here again instead of
        // posting without a token.
        browser_.reset();
        co_return false;
    }
    if (page.status != 200)
        throw std::runtime_error("/ answered " + std::to_string(page.status));
    token_ = PageToken(browser_->Body());
    co_return true;
}

awaitable<void> Sprayer::Run(const std::atomic<bool>& stop)
{
    const Clock::time_point began = Clock::now();
    const auto since = [began] { return std::chrono::duration<double>(Clock::now() - began).count(); };
    try {
        // Only checked guesses bring the end nearer; refusals and busy answers leave the count as
        // it is.
        for (int i = 0; result_.guesses < plan_.guesses && !stop; ++i) {
            if (!browser_) {
                const bool opened = co_await OpenPage();
                if (!opened) {
                    ++result_.pagesRefused;
                    result_.firstRefusal = result_.firstRefusal.value_or(since());
                    // A refused page sets both marks, so later checked guesses count as slowed and
                    // as past the address; a refused login sets only the first mark.
                    result_.firstPageRefusal = result_.firstPageRefusal.value_or(since());
                    co_await Pause(kRefusedPause);
                    continue;
                }
            }
            // The counter goes up before the coroutine waits, so lanes sharing the result never
            // post the same login: made-up-0, made-up-1 and so on.
            const Browser::Answer answer = co_await browser_->Ask(
                http::verb::post, "/autch",
                "user=made-up-" + std::to_string(result_.attempts++) + "&password=guess&token=" + token_);
            // The longest time of the lanes stands; a lane that began later must not lower it.
            result_.seconds = std::max(result_.seconds, since());
            const std::string body = browser_->Body();
            if (answer.status == kBusy) {
                ++result_.busy;
                co_await Pause(answer.retryAfter);
            } else if (body.find(kWrongPassword) != std::string::npos) {
                ++result_.guesses;
                if (result_.firstRefusal)
                    ++result_.guessesSlowed;
                if (result_.firstPageRefusal)
                    ++result_.guessesPastAddress;
            } else if (body.find(kMustWait) != std::string::npos) {
                ++result_.refused;
                result_.firstRefusal = result_.firstRefusal.value_or(since());
                if (plan_.newPages)
                    browser_.reset();
                else
                    co_await Pause(kRefusedPause);
            } else {
                throw std::runtime_error("/autch answered " + std::to_string(answer.status) + " '" + answer.location +
                                         "'");
            }
        }
    } catch (const std::exception& error) {
        // The error stays in the result and ends this lane alone.
        result_.failure = std::string("the sprayer: ") + error.what();
    }
    result_.seconds = std::max(result_.seconds, since());
}

}  // namespace zelmora::load
