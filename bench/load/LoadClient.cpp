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
        co_await stream_.async_connect(net::ip::tcp::endpoint(net::ip::address_v4::loopback(), port), use_awaitable);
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
        co_return answer.body();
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

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

PhaseResult RunExaminees(unsigned short port, int testId, int examinees, const ClientThreads& threads,
                         std::chrono::seconds limit)
{
    PhaseResult result;
    result.examinees = examinees;
    result.began = Clock::now();
    std::mutex mutex;
    const auto examinee = [&](int index, std::function<void()> done) -> awaitable<void> {
        Browser browser(co_await net::this_coro::executor);
        std::vector<double> turns;
        std::vector<double> ends;
        std::string failure;
        try {
            co_await browser.Connect(port, SourceAddress(index));
            co_await browser.Expect(http::verb::post, "/autch", 302, "home",
                                    "user=" + SchoolFolder::Login(index) + "&password=" + SchoolFolder::Password());
            co_await browser.Expect(http::verb::get, "/runtest?id=" + std::to_string(testId), 302, "/testview");
            std::string page = co_await browser.Expect(http::verb::get, "/testview", 200, "");
            for (int pages = 0; HasNextButton(page); ++pages) {
                if (pages == kMaxPages)
                    throw std::runtime_error("the run did not end after " + std::to_string(kMaxPages) + " pages");
                const Clock::time_point start = Clock::now();
                co_await browser.Expect(http::verb::post, "/testinput", 302, "testview", AnswerForm(page));
                page = co_await browser.Expect(http::verb::get, "/testview", 200, "");
                turns.push_back(MicrosSince(start));
                ends.push_back(MicrosSince(result.began) / 1e6);
            }
        } catch (const std::exception& error) {
            failure = SchoolFolder::Login(index) + ": " + error.what();
        }
        {
            std::lock_guard lock(mutex);
            result.requests += browser.latencies.size();
            result.requestLatency.insert(result.requestLatency.end(), browser.latencies.begin(),
                                         browser.latencies.end());
            result.turns += turns.size();
            result.turnLatency.insert(result.turnLatency.end(), turns.begin(), turns.end());
            result.turnEnds.insert(result.turnEnds.end(), ends.begin(), ends.end());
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
