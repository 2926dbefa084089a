// Load on the HTTP front over loopback: requests per second and latency of a tiny page on
// kept-alive connections, and the memory that thousands of idle connections cost. The client is
// our own, in the same process, with blocking sockets; every run is bounded in count and time.
#include "LoopbackClient.h"
#include "server/http/HttpServer.h"
#include "server/http/RequestContext.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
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
        // Every client of this run is the one loopback address.
        options.limits.maxConnectionsPerAddress = options.limits.maxConnections;
        auto started = std::make_unique<HttpServer>(handler, options);
        started->Start();
        return started;
    }();
    return *server;
}

using Client = zelmora::bench::LoopbackClient;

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
