// One password check at each yescrypt cost: every login takes one check of the server's processor,
// so the cost the programs use must keep one check in the low milliseconds.
#include "platform/PasswordHash.h"

#include <benchmark/benchmark.h>

namespace {

void VerifyAtCost(benchmark::State& state)
{
    const unsigned long cost = static_cast<unsigned long>(state.range(0));
    const std::string hash = zelmora::HashPassword("Пароль ученика", cost);
    for (auto _ : state)
        benchmark::DoNotOptimize(zelmora::VerifyPassword("Пароль ученика", hash));
}
BENCHMARK(VerifyAtCost)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
