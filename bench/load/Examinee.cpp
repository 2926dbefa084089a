#include "Examinee.h"

#include "PageForm.h"
#include "SchoolFolder.h"

#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/verb.hpp>

#include <stdexcept>
#include <utility>

namespace zelmora::load {

namespace net = boost::asio;
namespace http = boost::beast::http;
using net::awaitable;
using net::use_awaitable;
using Clock = std::chrono::steady_clock;

namespace {

// No run of the twenty-question test needs this many pages; a server that never ends it stops here.
constexpr int kMaxPages = 100;
// A browser's user whose page did not come tries again after a moment, and gives up at last.
constexpr double kRetryPause = 0.25;
constexpr std::chrono::seconds kComebackLimit{600};
// After a crash the whole class logs in again at once, and each login checks a password hash: a
// browser waits minutes for its answer, and so does one who comes back (a login given up early
// would leave its check running in the server all the same).
constexpr std::chrono::seconds kPatientDeadline{300};
// How often one who waits for the others to begin together looks whether they have.
constexpr double kTogetherPoll = 0.01;
// The page that says the answers are not saved yet (202) asks for the run's page again after this.
constexpr double kWaitingRefresh = 3;
constexpr unsigned kNotSavedYet = 202;

std::mt19937 SeededEngine(unsigned seed, int index)
{
    std::seed_seq sequence{seed, static_cast<unsigned>(index)};
    return std::mt19937(sequence);
}

}  // namespace

Examinee::Examinee(net::any_io_executor executor, const Classroom& room, int index, std::function<void()> running)
    : browser(executor, room.pace.comesBack ? kPatientDeadline : Browser::kRequestDeadline), room_(room),
      index_(index), running_(std::move(running)), timer_(executor), engine_(SeededEngine(room.pace.seed, index))
{
}

double Examinee::Since() const { return MicrosSince(room_.began) / 1e6; }

awaitable<void> Examinee::Pause(double seconds)
{
    timer_.expires_after(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
    co_await timer_.async_wait(use_awaitable);
}

awaitable<void> Examinee::Run()
{
    try {
        if (room_.pace.startWave > 0)
            co_await Pause(room_.pace.startWave * index_ / room_.examinees);
        const Clock::time_point connecting = Clock::now();
        std::optional<Clock::time_point> lostAt;
        std::string lastLoss;
        bool inRun = false;
        for (;;) {
            try {
                if (!inRun) {
                    co_await browser.Connect(room_.port, SourceAddress(room_.pace.hallMistyped >= 0 ? 0 : index_));
                    co_await EnterRun(lostAt.has_value());
                    inRun = true;
                    if (!road.running) {
                        startLatency = MicrosSince(connecting);
                        road.running = Since();
                        if (index_ == 0)
                            firstPage = page_;
                        running_();
                        while (room_.pace.beginTogether && *room_.starting > 0)
                            co_await Pause(kTogetherPoll);
                    }
                    if (lostAt) {
                        away.push_back(std::chrono::duration<double>(Clock::now() - *lostAt).count());
                        lastBack = Since();
                        lostAt.reset();
                    }
                }
                co_await AnswerPages();
                break;
            } catch (const ConnectionLost& error) {
                if (!room_.pace.comesBack)
                    throw;
                lastLoss = error.what();
            }
            // The browser shows its own error page; he tries again a moment later, and once the
            // server answers, logs in again.
            inRun = false;
            if (!lostAt)
                lostAt = Clock::now();
            else if (Clock::now() - *lostAt > kComebackLimit)
                throw std::runtime_error("the server did not come back: " + lastLoss);
            co_await Pause(kRetryPause);
        }
    } catch (const std::exception& error) {
        failure = SchoolFolder::Login(index_) + ": " + error.what();
        if (!road.running)
            running_();
    }
    road.left = Since();
}

awaitable<void> Examinee::EnterRun(bool again)
{
    // From the login page, and on from the main page: each carries the token of its session.
    const std::string loginPage = co_await browser.Expect(http::verb::get, "/", 200, "");
    const std::string credentials = "user=" + SchoolFolder::Login(index_) + "&token=" + PageToken(loginPage);
    if (!again && index_ % 100 < room_.pace.hallMistyped) {
        const Browser::Answer mistyped = co_await PostLogin(credentials + "&password=mistyped", true);
        if (mistyped.status != 200)
            throw std::runtime_error("/autch with a wrong password answered " + std::to_string(mistyped.status));
    }
    const Browser::Answer answer = co_await PostLogin(credentials + "&password=" + SchoolFolder::Password(), !again);
    if (answer.status != 302)
        throw std::runtime_error("/autch answered " + std::to_string(answer.status));
    if (!again)
        login.answered = Since();
    const std::string& where = answer.location;
    if (again && where == "testview") {
        started_ = true;
    } else if (where != "home") {
        throw std::runtime_error("/autch sent him to '" + where + "'");
    } else if (started_) {
        // His run went on to its end: the post of its last page was taken before the server went.
        endedAway = true;
        ledger.CameBackEnded();
        page_.clear();
        co_return;
    } else {
        const std::string home = co_await browser.Expect(http::verb::get, "/home", 200, "");
        co_await browser.Expect(http::verb::get,
                                "/runtest?id=" + std::to_string(room_.testId) + "&token=" + PageToken(home), 302,
                                "/testview");
        started_ = true;
    }
    page_ = co_await RunPage();
    if (again)
        ledger.CameBackTo(AskedQuestion(page_));
}

awaitable<std::string> Examinee::RunPage()
{
    for (;;) {
        const Browser::Answer answer = co_await browser.Ask(http::verb::get, "/testview");
        if (answer.status == 200)
            co_return browser.Body();
        if (answer.status != kNotSavedYet)
            throw std::runtime_error("/testview answered " + std::to_string(answer.status));
        ++waitingPages;
        co_await Pause(kWaitingRefresh);
    }
}

awaitable<Browser::Answer> Examinee::PostLogin(std::string form, bool first)
{
    constexpr unsigned kBusy = 503;
    if (first && !login.posted)
        login.posted = Since();
    for (;;) {
        const Browser::Answer answer = co_await browser.Ask(http::verb::post, "/autch", form);
        if (answer.status != kBusy)
            co_return answer;
        if (answer.retryAfter <= 0)
            throw std::runtime_error("/autch answered busy without saying when to try again");
        ++login.busyAnswers;
        co_await Pause(answer.retryAfter);
    }
}

awaitable<void> Examinee::AnswerPages()
{
    const bool thinking = room_.pace.thinkMax > 0;
    std::uniform_real_distribution<double> think(room_.pace.thinkMin, room_.pace.thinkMax);
    while (HasNextButton(page_)) {
        if (pages_++ == kMaxPages)
            throw std::runtime_error("the run did not end after " + std::to_string(kMaxPages) + " pages");
        std::string form = AnswerForm(page_);
        std::string question = AskedQuestion(page_);
        if (thinking) {
            page_ = {};
            browser.Release();
            co_await Pause(think(engine_));
        }
        const Clock::time_point start = Clock::now();
        const double startAt = Since();
        ledger.Posted(std::move(question));
        const Browser::Answer posted = co_await browser.Ask(http::verb::post, "/testinput", std::move(form));
        if (posted.status == kNotSavedYet) {
            // Not answered yet: the next page comes once his answers are on disk.
            ++turnsSavedLate;
            ++waitingPages;
            co_await Pause(kWaitingRefresh);
            page_ = co_await RunPage();
            ledger.Answered();
        } else if (posted.status == 302 && posted.location == "testview") {
            ledger.Answered();
            page_ = co_await RunPage();
        } else {
            throw std::runtime_error("/testinput answered " + std::to_string(posted.status) + " '" + posted.location +
                                     "'");
        }
        turns.push_back(MicrosSince(start));
        times.push_back({startAt, Since()});
    }
}

}  // namespace zelmora::load
