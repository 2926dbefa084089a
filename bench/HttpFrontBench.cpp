// Load on the HTTP front over loopback: requests per second and latency of a tiny page on
// kept-alive connections, and the memory that thousands of idle connections cost. The client is
// our own, in the same process, with blocking sockets; every run is bounded in count and time.
#include "server/http/HttpServer.h"
#include "server/http/RequestContext.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zelmora::http;
using Clock = std::chrono::steady_clock;

class TinyPage : public RequestHandler {
public:
    std::recursive_mutex& RequestLock() override { return lock_; }
    void HandleRequest(RequestContext& context) override
    {
        context.Response().SetNoCacheHeaders(zelmora::Clock::Instance().Now());
        context.Response().SetBody("<html><body><p>ok</p></body></html>");
    }
    void Tick() override {}
    void SessionEnded(const std::string&) override {}

private:
    std::recursive_mutex lock_;
};

// One server for the whole run.
HttpServer& Server()
{
    static TinyPage handler;
    static std::unique_ptr<HttpServer> server = [] {
        rlimit files{};
        ::getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
        HttpServerOptions options;
        options.address = "127.0.0.1";
        options.port = 0;
        options.limits.idleTimeout = std::chrono::minutes(5);
        auto started = std::make_unique<HttpServer>(handler, options);
        started->Start();
        return started;
    }();
    return *server;
}

// A browser-like client on one kept-alive connection: it sends its session cookie back.
class Client {
public:
    explicit Client(unsigned short port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect");
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() { ::close(fd_); }

    // Sends one request and reads its whole answer; returns the answer's body size.
    std::size_t Get(const char* target)
    {
        std::string request = std::string("GET ") + target + " HTTP/1.1\r\nHost: bench\r\n";
        if (!cookie_.empty())
            request += "Cookie: " + cookie_ + "\r\n";
        request += "\r\n";
        if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            throw std::runtime_error("cannot send");
        std::size_t headerEnd = std::string::npos;
        while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
            Receive();
        const std::string head = buffer_.substr(0, headerEnd);
        const std::size_t lengthAt = head.find("Content-Length: ");
        const std::size_t length = lengthAt == std::string::npos ? 0 : std::stoul(head.substr(lengthAt + 16));
        if (cookie_.empty()) {
            const std::size_t cookieAt = head.find("Set-Cookie: ");
            if (cookieAt != std::string::npos)
                cookie_ = head.substr(cookieAt + 12, head.find(';', cookieAt) - cookieAt - 12);
        }
        while (buffer_.size() < headerEnd + 4 + length)
            Receive();
        buffer_.erase(0, headerEnd + 4 + length);
        return length;
    }

private:
    void Receive()
    {
        char chunk[4096];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0)
            throw std::runtime_error("the server closed the connection");
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }

    int fd_;
    std::string cookie_;
    std::string buffer_;
};

double Percentile(std::vector<double>& samples, double fraction)
{
    if (samples.empty())
        return 0;
    const auto at = samples.begin() + static_cast<std::ptrdiff_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), at, samples.end());
    return *at;
}

void BM_TinyPageKeepAlive(benchmark::State& state)
{
    Client client(Server().Port());
    std::vector<double> latencies;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(client.Get("/page"));
        latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["p50_us"] = benchmark::Counter(Percentile(latencies, 0.50), benchmark::Counter::kAvgThreads);
    state.counters["p99_us"] = benchmark::Counter(Percentile(latencies, 0.99), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_TinyPageKeepAlive)->Threads(1)->Threads(8)->Threads(32)->UseRealTime()->MinTime(2.0);

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    }
    return 0;
}

// Each connection asks once, as a browser does, and then stays open and idle.
void BM_IdleConnections(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    HttpServer& server = Server();
    for (auto _ : state) {
        const std::size_t before = server.OpenConnections();
        const long rssBefore = ResidentKiB();
        std::vector<std::unique_ptr<Client>> clients;
        clients.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<Client>(server.Port()));
            clients.back()->Get("/page");
        }
        while (server.OpenConnections() < before + count)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const long rssAfter = ResidentKiB();

        // A request of a new browser while all of them idle.
        Client late(server.Port());
        const auto start = Clock::now();
        late.Get("/page");
        state.counters["late_request_us"] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        state.counters["rss_growth_MiB"] = static_cast<double>(rssAfter - rssBefore) / 1024.0;
        state.counters["bytes_per_connection"] = static_cast<double>(rssAfter - rssBefore) * 1024.0 / static_cast<double>(count);
        state.counters["open_connections"] = static_cast<double>(server.OpenConnections());
    }
}
BENCHMARK(BM_IdleConnections)->Arg(5000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
