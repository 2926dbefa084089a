// Answer masks against long typed values: the cost must follow value length times mask length,
// whatever the number of stars, so a crafted answer cannot stall scoring.

#include "model/kinds/text/TextAnswer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using zelmora::TTextAnswer;

// A value of `length` letters that does not repeat in short stretches.
std::string MakeValue(std::size_t length)
{
    std::string value(length, 'A');
    std::uint32_t state = 12345;
    for (char& c : value) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>('A' + (state >> 16) % 26);
    }
    return value;
}

// `stars` stars with short pieces of the value between them, spread over its whole length, so
// every literal is searched for and found.
std::string MatchingMask(const std::string& value, std::size_t stars)
{
    const std::size_t step = value.size() / stars;
    const std::size_t piece = std::max<std::size_t>(1, std::min<std::size_t>(3, step / 2));
    std::string mask;
    for (std::size_t i = 0; i < stars; ++i)
        mask += "\\*" + value.substr(i * step, piece);
    return mask + "\\*";
}

// Times scoring `value` against `mask`, which should give `expected`.
void RunAccepts(benchmark::State& state, const std::string& value, const std::string& mask, bool expected)
{
    TTextAnswer answer;
    answer.SetRight(mask);
    for (auto _ : state)
        benchmark::DoNotOptimize(answer.Accepts(value));
    if (answer.Accepts(value) != expected)
        state.SkipWithError("the mask scored wrongly");
}

void MaskMatches(benchmark::State& state)
{
    const std::string value = MakeValue(static_cast<std::size_t>(state.range(0)));
    RunAccepts(state, value, MatchingMask(value, static_cast<std::size_t>(state.range(1))), true);
}

// The classic trap for backtracking matchers: stars around literals that almost match
// everywhere ("AAAAAAAB" in a run of "A"), the value ending where only the last star can reach.
void MaskNearMisses(benchmark::State& state)
{
    const std::string value = std::string(static_cast<std::size_t>(state.range(0)), 'A');
    std::string mask;
    for (std::int64_t i = 0; i < state.range(1); ++i)
        mask += "\\*AAAAAAAB";
    RunAccepts(state, value, mask + "\\*", false);
}

// Many stars around single characters: every literal found at once.
void MaskManyShortLiterals(benchmark::State& state)
{
    const std::string value = std::string(static_cast<std::size_t>(state.range(0)), 'A') + "B";
    std::string mask;
    for (std::int64_t i = 0; i < state.range(1); ++i)
        mask += "\\*A";
    RunAccepts(state, value, mask + "\\*B", true);
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    for (std::int64_t length : {1000, 10000, 100000})
        for (std::int64_t stars : {10, 100, 1000})
            bench->Args({length, stars});
    bench->ArgNames({"length", "stars"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(MaskMatches)->Apply(Sizes);
BENCHMARK(MaskNearMisses)->Apply(Sizes);
BENCHMARK(MaskManyShortLiterals)->Apply(Sizes);

}  // namespace
