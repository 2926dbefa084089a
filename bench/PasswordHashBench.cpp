// One password check at each yescrypt cost: every login takes one check of the server's processor,
// so the cost the programs use must keep one check in the low milliseconds.
//
// Then, at the programs' cost, a check as VerifyPassword makes it (in the scratch region its thread
// keeps) beside libxcrypt's crypt_rn (which maps, faults in and unmaps a fresh region every time),
// by one thread and by 2 and 4 checking at once in one process as the server's checking threads
// do. With threads the benchmark's own time is the run's divided by all threads' checks; the
// counter thread_ms is one check's time as each thread sees it. Pin the run to as many processors
// as threads (taskset -c 0-3) to see the threads meet only in the kernel.
#include "platform/PasswordHash.h"

#include <benchmark/benchmark.h>

// crypt_rn itself, to compare with: libxcrypt comes with zelmora_platform.
#include <crypt.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr const char* kPassword = "Пароль ученика";

void VerifyAtCost(benchmark::State& state)
{
    const unsigned long cost = static_cast<unsigned long>(state.range(0));
    const std::string hash = zelmora::HashPassword(kPassword, cost);
    for (auto _ : state)
        benchmark::DoNotOptimize(zelmora::VerifyPassword(kPassword, hash));
}
BENCHMARK(VerifyAtCost)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

const std::string& StoredHash()
{
    static const std::string hash = zelmora::HashPassword(kPassword);
    return hash;
}

// Runs `check` over the state's iterations and sets thread_ms, averaged over the threads.
template <typename Check>
void TimeEachThread(benchmark::State& state, Check check)
{
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state)
        check();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - began;
    state.counters["thread_ms"] =
        benchmark::Counter(took.count() / static_cast<double>(state.iterations()), benchmark::Counter::kAvgThreads);
}

void VerifyInKeptRegion(benchmark::State& state)
{
    const std::string& hash = StoredHash();
    // The thread's first check maps its region; the server's checking threads live on.
    zelmora::VerifyPassword(kPassword, hash);
    TimeEachThread(state, [&] { benchmark::DoNotOptimize(zelmora::VerifyPassword(kPassword, hash)); });
}
BENCHMARK(VerifyInKeptRegion)->Threads(1)->Threads(2)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void VerifyByLibxcryptCryptRn(benchmark::State& state)
{
    const std::string& hash = StoredHash();
    const auto data = std::make_unique<crypt_data>();
    TimeEachThread(state, [&] {
        const char* output = crypt_rn(kPassword, hash.c_str(), data.get(), sizeof *data);
        benchmark::DoNotOptimize(output != nullptr && hash == output);
    });
}
BENCHMARK(VerifyByLibxcryptCryptRn)->Threads(1)->Threads(2)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
