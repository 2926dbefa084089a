/*
 * Runs the client side of a load phase as coroutines on a small pool of threads and gathers what
 * they measured into one result. The three public functions differ in their coroutines but share
 * RunBounded, which ends when each counted task has called done or when the limit stops the
 * context. Results are shared between the pool's threads, so coroutines write them under a mutex
 * or through atomics, and the caller reads them after the pool is joined. What the coroutines
 * refer to lives in the public function's frame, which outlasts the context.
 */
#include "LoadClient.h"

#include "Browser.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace zelmora::load {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using net::awaitable;
using net::use_awaitable;
using Clock = std::chrono::steady_clock;

namespace {

// Runs the coroutines that `start` spawns on pinned threads until they are all done or the limit
// passes; returns the seconds it took.
double RunBounded(const ClientThreads& threads, std::chrono::seconds limit,
                  const std::function<void(net::io_context&, std::function<void()> done)>& start, int tasks)
{
    // Coroutines still suspended at the limit are destroyed with the context when this function
    // returns, and their destructors then run on the calling thread.
    net::io_context context;
    net::steady_timer deadline(context, limit);
    std::atomic<int> left = tasks;
    // A cancelled wait arrives with an error, so the context is stopped only when the limit has
    // really passed.
    deadline.async_wait([&context](beast::error_code error) {
        if (!error)
            context.stop();
    });
    start(context, [&left, &deadline, &context] {
        // The pending wait alone would keep run() from returning, so the last task cancels it:
        // with 3 tasks the counter goes 2, 1, 0 and the third call does it.
        if (--left == 0)
            net::post(context, [&deadline] { deadline.cancel(); });
    });
    // With no tasks nobody calls done, and the pool would sit out the whole limit.
    if (tasks == 0)
        deadline.cancel();
    const Clock::time_point begin = Clock::now();
    std::vector<std::thread> pool;
    for (int i = 0; i < threads.count; ++i) {
        pool.emplace_back([&context, &threads] {
            // The set is a choice, not one processor per thread: with cpus 2 and 3, each thread
            // may run on either.
            if (!threads.cpus.empty()) {
                cpu_set_t set;
                CPU_ZERO(&set);
                for (const int cpu : threads.cpus)
                    CPU_SET(cpu, &set);
                ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
            }
            context.run();
        });
    }
    for (std::thread& thread : pool)
        thread.join();
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

}  // namespace

// Each examinee is a coroutine with an Examinee in its frame; gather adds him to the result when
// he ends or is cut off.
PhaseResult RunExaminees(unsigned short port, int testId, int examinees, const Pace& pace,
                         const ClientThreads& threads, std::chrono::seconds limit,
                         const std::function<void()>& allRunning, const std::optional<SprayPlan>& spray)
{
    PhaseResult result;
    result.examinees = examinees;
    result.began = Clock::now();
    std::atomic<int> unsettled = examinees;
    // Each Examinee keeps a reference to room, and room points to unsettled, so both must outlive
    // RunBounded.
    const Classroom room{port, testId, examinees, pace, result.began, &unsettled};
    std::mutex mutex;
    // The atomic decrement lets just one caller see zero. The same counter releases those waiting
    // under beginTogether, so they may go on before allRunning has returned.
    const auto settle = [&unsettled, &allRunning] {
        if (--unsettled == 0 && allRunning)
            allRunning();
    };
    // Called with the mutex held, once for each examinee.
    const auto gather = [&result](const Examinee& one) {
        result.requests += one.browser.latencies.size();
        result.requestLatency.insert(result.requestLatency.end(), one.browser.latencies.begin(),
                                     one.browser.latencies.end());
        result.turns += one.turns.size();
        result.turnLatency.insert(result.turnLatency.end(), one.turns.begin(), one.turns.end());
        // Appended in the same call as the latencies, so index i means the same page turn in
        // turnLatency and turnTimes.
        result.turnTimes.insert(result.turnTimes.end(), one.times.begin(), one.times.end());
        if (one.startLatency)
            result.startLatency.push_back(*one.startLatency);
        result.examineeTimes.push_back(one.road);
        result.logins.push_back(one.login);
        if (!one.firstPage.empty())
            result.samplePage = one.firstPage;
        if (one.failure.empty())
            ++result.finished;
        else
            result.failures.push_back(one.failure);
        Comebacks& back = result.comebacks;
        if (!one.away.empty())
            ++back.examinees;
        back.endedAway += one.endedAway ? 1 : 0;
        back.away.insert(back.away.end(), one.away.begin(), one.away.end());
        // Keeps the latest return: examinees last back at 12.5 s and 14 s give 14.
        if (one.lastBack)
            back.lastBack = std::max(back.lastBack.value_or(0), *one.lastBack);
        back.turns.lost += one.ledger.Turns().lost;
        back.turns.sentAgain += one.ledger.Turns().sentAgain;
        back.turns.takenUnanswered += one.ledger.Turns().takenUnanswered;
        result.lateSaves.turns += one.turnsSavedLate;
        // Counts him once however often he waited: two late turns, one of them with a second
        // waiting page, add 2 turns, 1 examinee and 3 waiting pages.
        result.lateSaves.examinees += one.waitingPages > 0 ? 1 : 0;
        result.lateSaves.waitingPages += one.waitingPages;
    };
    // An examinee still on his way when the phase's limit stops the client is never resumed: his
    // coroutine is destroyed with the client, and what he did so far (his login above all) is
    // gathered then, with the cut as his failure.
    struct GatherAtEnd {
        Examinee& one;
        int index;
        Clock::time_point began;
        std::mutex& mutex;
        const decltype(gather)& take;
        bool ran = false;
        ~GatherAtEnd()
        {
            // Run sets these itself when it returns, also after a failure; only a coroutine
            // destroyed midway comes here with ran still false.
            if (!ran) {
                one.road.left = std::chrono::duration<double>(Clock::now() - began).count();
                if (one.failure.empty())
                    one.failure = "examinee " + std::to_string(index) + ": still running when the phase's limit passed";
            }
            std::lock_guard lock(mutex);
            take(one);
        }
    };
    std::atomic<int> finished = 0;
    std::atomic<bool> everyoneDone = false;
    // A lambda's coroutine reaches its captures through the lambda object, so examinee and sprayer
    // must live until RunBounded returns.
    const auto examinee = [&](int index, std::function<void()> done) -> awaitable<void> {
        Examinee one(co_await net::this_coro::executor, room, index, settle);
        {
            // Declared after one, so it is destroyed while one still exists. The inner block ends
            // it before done is called, so his figures are in the result before the last task can
            // end the phase.
            GatherAtEnd atEnd{one, index, result.began, mutex, gather};
            co_await one.Run();
            atEnd.ran = true;
        }
        // Set before done, because the sprayer is not a counted task: run() also waits for it, and
        // this flag tells it that the examinees are through.
        if (++finished == examinees)
            everyoneDone = true;
        done();
    };
    const auto sprayer = [&]() -> awaitable<void> {
        Sprayer one(co_await net::this_coro::executor, port, *spray, *result.spray);
        co_await one.Run(everyoneDone);
    };
    // Must come before the coroutines start, since each sprayer holds a reference to this one
    // SprayResult.
    if (spray)
        result.spray.emplace();
    result.seconds = RunBounded(
        threads, limit,
        [&](net::io_context& context, std::function<void()> done) {
            if (spray) {
                // The lanes share one SprayResult without a lock; the strand keeps two of them
                // from running at once on different threads.
                const auto strand = net::make_strand(context);
                for (int lane = 0; lane < (spray->newPages ? spray->lanes : 1); ++lane)
                    net::co_spawn(strand, sprayer(), net::detached);
            }
            for (int i = 0; i < examinees; ++i)
                net::co_spawn(context, examinee(i, done), net::detached);
        },
        examinees);
    return result;
}

// Each reader keeps its own figures and adds them once at its end, so the lock is not taken
// between requests. With 5 connections and 20 pages a full run gives 100 turns.
PhaseResult ReadPages(unsigned short port, const std::string& target, int connections, int pages,
                      const ClientThreads& threads, std::chrono::seconds limit)
{
    PhaseResult result;
    result.examinees = connections;
    result.began = Clock::now();
    std::mutex mutex;
    const auto reader = [&](int index, std::function<void()> done) -> awaitable<void> {
        Browser browser(co_await net::this_coro::executor);
        std::vector<double> turns;
        std::string failure;
        try {
            co_await browser.Connect(port, SourceAddress(index));
            for (int page = 0; page < pages; ++page) {
                const Clock::time_point start = Clock::now();
                co_await browser.Expect(http::verb::get, target, 200, "");
                // Reached only when the page came with status 200, so a failed request adds no
                // turn.
                turns.push_back(MicrosSince(start));
            }
        } catch (const std::exception& error) {
            failure = "reader " + std::to_string(index) + ": " + error.what();
        }
        {
            // A reader that failed still adds the turns it completed before. One cut off by the
            // limit never gets here and counts neither as finished nor as a failure.
            std::lock_guard lock(mutex);
            result.requests += browser.latencies.size();
            result.turns += turns.size();
            result.turnLatency.insert(result.turnLatency.end(), turns.begin(), turns.end());
            if (failure.empty())
                ++result.finished;
            else if (result.failures.size() < 10)
                result.failures.push_back(failure);
        }
        done();
    };
    result.seconds = RunBounded(
        threads, limit,
        [&](net::io_context& context, std::function<void()> done) {
            for (int i = 0; i < connections; ++i)
                net::co_spawn(context, reader(i, done), net::detached);
        },
        connections);
    return result;
}

// Two shared values order the work: opened tells the probe when to begin, and probing tells the
// held connections when to ask again.
IdleResult HoldIdleConnections(unsigned short port, int count, const ClientThreads& threads,
                               std::chrono::seconds limit)
{
    IdleResult result;
    std::mutex mutex;
    std::atomic<int> opened = 0;
    std::atomic<bool> probing = true;
    std::vector<double> probeLatency;
    const auto fail = [&](std::string text) {
        // Takes the mutex itself, so it must not be called with it held. Only ten texts are kept;
        // the counts tell how many connections succeeded.
        std::lock_guard lock(mutex);
        if (result.failures.size() < 10)
            result.failures.push_back(std::move(text));
    };
    // Every held connection: one page, then idle until the probe is done, then one more page.
    const auto held = [&](int index, std::function<void()> done) -> awaitable<void> {
        try {
            Browser browser(co_await net::this_coro::executor);
            co_await browser.Connect(port, SourceAddress(index));
            co_await browser.Expect(http::verb::get, "/index", 200, "");
            // Counted after the first answer, so an open connection here is one the server has
            // served.
            ++opened;
            net::steady_timer wait(co_await net::this_coro::executor);
            // Checked every 200 ms, so the last requests are spread over about that long after the
            // probe ends.
            while (probing) {
                wait.expires_after(std::chrono::milliseconds(200));
                co_await wait.async_wait(use_awaitable);
            }
            co_await browser.Expect(http::verb::get, "/index", 200, "");
            std::lock_guard lock(mutex);
            ++result.aliveAtEnd;
        } catch (const std::exception& error) {
            fail(std::string("held connection: ") + error.what());
        }
        done();
    };
    // Waits for every held connection to be open, then asks for the login page a hundred times
    // on a connection of its own while they all stay open.
    const auto probe = [&](std::function<void()> done) -> awaitable<void> {
        try {
            net::steady_timer wait(co_await net::this_coro::executor);
            // A connection that fails never raises opened to count, so the wait is bounded: with a
            // limit of 60 s the probe starts after 30 s at the latest.
            const Clock::time_point until = Clock::now() + limit / 2;
            while (opened < count && Clock::now() < until) {
                wait.expires_after(std::chrono::milliseconds(50));
                co_await wait.async_wait(use_awaitable);
            }
            // Taken once as the probe begins; connections that open later are not in it.
            result.opened = opened;
            Browser browser(co_await net::this_coro::executor);
            co_await browser.Connect(port, net::ip::address_v4::loopback());
            for (int i = 0; i < 100; ++i) {
                // Raised before the request and answeredWhileHeld after it: a failure on the 41st
                // leaves 41 and 40.
                ++result.probes;
                co_await browser.Expect(http::verb::get, "/index", 200, "");
                ++result.answeredWhileHeld;
            }
            probeLatency = browser.latencies;
        } catch (const std::exception& error) {
            fail(std::string("probe: ") + error.what());
        }
        // Outside the try, so a failed probe also lets the held connections go on to their last
        // request.
        probing = false;
        done();
    };
    RunBounded(
        threads, limit,
        [&](net::io_context& context, std::function<void()> done) {
            for (int i = 0; i < count; ++i)
                net::co_spawn(context, held(i, done), net::detached);
            // The probe is a task too, hence count + 1 below.
            net::co_spawn(context, probe(done), net::detached);
        },
        count + 1);
    // The latencies are in microseconds: 2500 becomes 2.5 ms.
    result.probeP99Ms = Percentile(probeLatency, 0.99) / 1000;
    return result;
}

}  // namespace zelmora::load
