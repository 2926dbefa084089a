#include "LoadClient.h"

#include <utility>

#include "PageForm.h"
#include "SchoolFolder.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

namespace zelmora::load {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using net::awaitable;
using net::use_awaitable;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::chrono::seconds kRequestDeadline{30};
// No run of the twenty-question test needs this many pages; a server that never ends it stops here.
constexpr int kMaxPages = 100;
// The server lets one client address hold only a share of its connections (2,048 by default), so
// every thousand connections of the run come from a loopback address of their own.
constexpr int kConnectionsPerAddress = 1000;

// 127.0.0.2 for the first thousand connections, 127.0.0.3 for the next, and so on.
net::ip::address_v4 SourceAddress(int connection)
{
    return net::ip::address_v4(net::ip::address_v4::loopback().to_uint() + 1 +
                               static_cast<unsigned>(connection / kConnectionsPerAddress));
}

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// One browser's kept-alive connection: sends back the latest session cookie, times every request.
class Browser {
public:
    explicit Browser(net::any_io_executor executor) : stream_(std::move(executor)) {}

    // Connects from `source`: Linux answers every 127.x.y.z address on the loopback device.
    awaitable<void> Connect(unsigned short port, const net::ip::address_v4& source)
    {
        net::ip::tcp::socket& socket = stream_.socket();
        socket.open(net::ip::tcp::v4());
        socket.bind(net::ip::tcp::endpoint(source, 0));
        stream_.expires_after(kRequestDeadline);
        try {
            co_await stream_.async_connect(net::ip::tcp::endpoint(net::ip::address_v4::loopback(), port),
                                           use_awaitable);
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("connect: ") + error.what());
        }
    }

    awaitable<void> Send(http::verb method, std::string target,
                                                              std::string body = {})
    {
        http::request<http::string_body> request(method, target, 11);
        request.set(http::field::host, "127.0.0.1");
        if (!cookie_.empty())
            request.set(http::field::cookie, cookie_);
        if (method == http::verb::post) {
            request.set(http::field::content_type, "application/x-www-form-urlencoded");
            request.body() = std::move(body);
        }
        request.prepare_payload();
        const Clock::time_point start = Clock::now();
        stream_.expires_after(kRequestDeadline);
        co_await http::async_write(stream_, request, use_awaitable);
        response_ = {};
        co_await http::async_read(stream_, buffer_, response_, use_awaitable);
        latencies.push_back(MicrosSince(start));
        if (const auto cookie = response_[http::field::set_cookie]; !cookie.empty())
            cookie_ = std::string(cookie.substr(0, cookie.find(';')));
    }

    // A request that must be answered with this status (and this location, for a redirect).
    awaitable<std::string> Expect(http::verb method, std::string target, unsigned status, std::string_view location,
                                  std::string body = {})
    {
        try {
            co_await Send(method, target, std::move(body));
        } catch (const std::exception& error) {
            throw std::runtime_error(target + ": " + error.what());
        }
        const auto& answer = response_;
        if (answer.result_int() != status || std::string(answer[http::field::location]) != location)
            throw std::runtime_error(target + " answered " + std::to_string(answer.result_int()) + " '" +
                                     std::string(answer[http::field::location]) + "'");
        co_return std::move(response_.body());
    }

    // Gives back the read buffer while the examinee thinks: thousands of them hold a connection
    // each, and a page's worth of buffer apiece would be most of the client's memory.
    void Release()
    {
        buffer_.clear();
        buffer_.shrink_to_fit();
        response_ = {};
    }

    std::vector<double> latencies;

private:
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    http::response<http::string_body> response_;
    std::string cookie_;
};

// Runs the coroutines that `start` spawns on pinned threads until they are all done or the limit
// passes; returns the seconds it took.
double RunBounded(const ClientThreads& threads, std::chrono::seconds limit,
                  const std::function<void(net::io_context&, std::function<void()> done)>& start, int tasks)
{
    net::io_context context;
    net::steady_timer deadline(context, limit);
    std::atomic<int> left = tasks;
    deadline.async_wait([&context](beast::error_code error) {
        if (!error)
            context.stop();
    });
    start(context, [&left, &deadline, &context] {
        if (--left == 0)
            net::post(context, [&deadline] { deadline.cancel(); });
    });
    if (tasks == 0)
        deadline.cancel();
    const Clock::time_point begin = Clock::now();
    std::vector<std::thread> pool;
    for (int i = 0; i < threads.count; ++i) {
        pool.emplace_back([&context, &threads] {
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

PhaseResult RunExaminees(unsigned short port, int testId, int examinees, const Pace& pace,
                         const ClientThreads& threads, std::chrono::seconds limit,
                         const std::function<void()>& allRunning)
{
    PhaseResult result;
    result.examinees = examinees;
    result.began = Clock::now();
    std::mutex mutex;
    std::atomic<int> unsettled = examinees;
    const auto settle = [&unsettled, &allRunning] {
        if (--unsettled == 0 && allRunning)
            allRunning();
    };
    const auto since = [&result] { return MicrosSince(result.began) / 1e6; };
    const bool thinking = pace.thinkMax > 0;
    const auto examinee = [&](int index, std::function<void()> done) -> awaitable<void> {
        const auto executor = co_await net::this_coro::executor;
        Browser browser(executor);
        net::steady_timer timer(executor);
        std::seed_seq seed{pace.seed, static_cast<unsigned>(index)};
        std::mt19937 engine(seed);
        std::uniform_real_distribution<double> think(pace.thinkMin, pace.thinkMax);
        const auto pause = [&timer](double seconds) -> awaitable<void> {
            timer.expires_after(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
            co_await timer.async_wait(use_awaitable);
        };
        std::vector<double> turns;
        std::vector<TurnTimes> times;
        std::optional<double> startLatency;
        ExamineeTimes road;
        std::string page;
        std::string failure;
        try {
            if (pace.startWave > 0)
                co_await pause(pace.startWave * index / examinees);
            const Clock::time_point connecting = Clock::now();
            co_await browser.Connect(port, SourceAddress(pace.hallMistyped >= 0 ? 0 : index));
            // From the login page, and on from the main page: each carries the token of its session.
            const std::string login = co_await browser.Expect(http::verb::get, "/", 200, "");
            if (index % 100 < pace.hallMistyped)
                co_await browser.Expect(http::verb::post, "/autch", 200, "",
                                        "user=" + SchoolFolder::Login(index) + "&password=mistyped&token=" +
                                            PageToken(login));
            co_await browser.Expect(http::verb::post, "/autch", 302, "home",
                                    "user=" + SchoolFolder::Login(index) + "&password=" + SchoolFolder::Password() +
                                        "&token=" + PageToken(login));
            const std::string home = co_await browser.Expect(http::verb::get, "/home", 200, "");
            co_await browser.Expect(http::verb::get,
                                    "/runtest?id=" + std::to_string(testId) + "&token=" + PageToken(home), 302,
                                    "/testview");
            page = co_await browser.Expect(http::verb::get, "/testview", 200, "");
            startLatency = MicrosSince(connecting);
            road.running = since();
            if (index == 0) {
                std::lock_guard lock(mutex);
                result.samplePage = page;
            }
            settle();
            for (int pages = 0; HasNextButton(page); ++pages) {
                if (pages == kMaxPages)
                    throw std::runtime_error("the run did not end after " + std::to_string(kMaxPages) + " pages");
                std::string form = AnswerForm(page);
                if (thinking) {
                    page = {};
                    browser.Release();
                    co_await pause(think(engine));
                }
                const Clock::time_point start = Clock::now();
                const double startAt = since();
                co_await browser.Expect(http::verb::post, "/testinput", 302, "testview", std::move(form));
                page = co_await browser.Expect(http::verb::get, "/testview", 200, "");
                turns.push_back(MicrosSince(start));
                times.push_back({startAt, since()});
            }
        } catch (const std::exception& error) {
            failure = SchoolFolder::Login(index) + ": " + error.what();
            if (!road.running)
                settle();
        }
        road.left = since();
        {
            std::lock_guard lock(mutex);
            result.requests += browser.latencies.size();
            result.requestLatency.insert(result.requestLatency.end(), browser.latencies.begin(),
                                         browser.latencies.end());
            result.turns += turns.size();
            result.turnLatency.insert(result.turnLatency.end(), turns.begin(), turns.end());
            result.turnTimes.insert(result.turnTimes.end(), times.begin(), times.end());
            if (startLatency)
                result.startLatency.push_back(*startLatency);
            result.examineeTimes.push_back(road);
            if (failure.empty())
                ++result.finished;
            else
                result.failures.push_back(failure);
        }
        done();
    };
    result.seconds = RunBounded(
        threads, limit,
        [&](net::io_context& context, std::function<void()> done) {
            for (int i = 0; i < examinees; ++i)
                net::co_spawn(context, examinee(i, done), net::detached);
        },
        examinees);
    return result;
}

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
                turns.push_back(MicrosSince(start));
            }
        } catch (const std::exception& error) {
            failure = "reader " + std::to_string(index) + ": " + error.what();
        }
        {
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

IdleResult HoldIdleConnections(unsigned short port, int count, const ClientThreads& threads,
                               std::chrono::seconds limit)
{
    IdleResult result;
    std::mutex mutex;
    std::atomic<int> opened = 0;
    std::atomic<bool> probing = true;
    std::vector<double> probeLatency;
    const auto fail = [&](std::string text) {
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
            ++opened;
            net::steady_timer wait(co_await net::this_coro::executor);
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
            const Clock::time_point until = Clock::now() + limit / 2;
            while (opened < count && Clock::now() < until) {
                wait.expires_after(std::chrono::milliseconds(50));
                co_await wait.async_wait(use_awaitable);
            }
            result.opened = opened;
            Browser browser(co_await net::this_coro::executor);
            co_await browser.Connect(port, net::ip::address_v4::loopback());
            for (int i = 0; i < 100; ++i) {
                ++result.probes;
                co_await browser.Expect(http::verb::get, "/index", 200, "");
                ++result.answeredWhileHeld;
            }
            probeLatency = browser.latencies;
        } catch (const std::exception& error) {
            fail(std::string("probe: ") + error.what());
        }
        probing = false;
        done();
    };
    RunBounded(
        threads, limit,
        [&](net::io_context& context, std::function<void()> done) {
            for (int i = 0; i < count; ++i)
                net::co_spawn(context, held(i, done), net::detached);
            net::co_spawn(context, probe(done), net::detached);
        },
        count + 1);
    result.probeP99Ms = Percentile(probeLatency, 0.99) / 1000;
    return result;
}

}  // namespace zelmora::load
