// How long a run takes to build its pages: the start of a run in each mode, the list page of a
// large test, and a step through one; and how much memory one running test holds.
#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// Every allocation of this program is counted, so that the memory a running test holds can be read.
namespace {
std::atomic<long long> liveBytes{0};
}  // namespace

void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    liveBytes += static_cast<long long>(malloc_usable_size(block));
    return block;
}

// GCC cannot see that the replaced new above is what this delete pairs with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept
{
    if (block == nullptr)
        return;
    liveBytes -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
#pragma GCC diagnostic pop

namespace {

using namespace zelmora;

// `count` questions of every kind in turn, four answers each, in sections of twenty.
std::unique_ptr<TTestDoc> MakeLargeTest(int count)
{
    RegisterQuestionKinds();
    auto doc = std::make_unique<TTestDoc>();
    const int kinds[] = {kSingleKind, kCheckKind, kTextKind, kNumberKind, kBoxKind};
    for (int i = 0; i < count; ++i) {
        TQuestion& question = *doc->AddQuestion(kinds[i % 5], -1);
        question.Id = "q" + std::to_string(i + 1);
        question.Content.AddText("<p>Вопрос номер " + std::to_string(i + 1) + ": выберите верный ответ.</p>");
        for (int k = 0; k < 4; ++k) {
            TAnswer& answer = question.AddAnswer();
            answer.Text = "<p>Ответ " + std::to_string(k + 1) + "</p>";
            answer.Rating = k == 0 ? 1 : 0;
            answer.SetRight(std::to_string(k + 1));
        }
    }
    for (int first = 0; first < count; first += 20) {
        TSection& section = doc->AddSection(-1);
        section.Name = "Раздел " + std::to_string(first / 20 + 1);
        for (int i = first; i < first + 20 && i < count; ++i)
            section.BasePool.Indexes.Add(i);
    }
    return doc;
}

void ListPageOfLargeTest(benchmark::State& state)
{
    auto doc = MakeLargeTest(static_cast<int>(state.range(0)));
    doc->StartTest(1, kAutoLevel);
    for (auto _ : state) {
        doc->NextPage();
        benchmark::DoNotOptimize(doc->Page.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ListPageOfLargeTest)->Arg(200)->Arg(1000);

constexpr int kStepMode = 0;
constexpr int kListMode = 1;
constexpr int kStepMsgMode = 2;

// Starting a run of 100 questions: preparing the document and building its first page.
void StartWithFirstPage(benchmark::State& state)
{
    auto doc = MakeLargeTest(100);
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        doc->StartTest(mode, kAutoLevel);
        benchmark::DoNotOptimize(doc->Page.data());
    }
}
BENCHMARK(StartWithFirstPage)->Arg(kStepMode)->Arg(kListMode)->Arg(kStepMsgMode)->Unit(benchmark::kMicrosecond);

// The memory one started run of 100 questions holds: its document, the pager and the first page.
void MemoryOfARunningTest(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    long long bytes = 0;
    std::size_t pageBytes = 0;
    std::size_t pageLines = 0;
    for (auto _ : state) {
        const long long before = liveBytes;
        auto doc = MakeLargeTest(100);
        doc->StartTest(mode, kAutoLevel);
        bytes = liveBytes - before;
        pageLines = doc->Page.size();
        pageBytes = 0;
        for (const std::string& line : doc->Page)
            pageBytes += line.size();
        benchmark::DoNotOptimize(doc.get());
    }
    state.counters["KiB_per_run"] = static_cast<double>(bytes) / 1024.0;
    // The first page's share: its text and its number of lines (one allocation each).
    state.counters["page_KiB"] = static_cast<double>(pageBytes) / 1024.0;
    state.counters["page_lines"] = static_cast<double>(pageLines);
}
BENCHMARK(MemoryOfARunningTest)->Arg(kStepMode)->Arg(kListMode)->Arg(kStepMsgMode)->Unit(benchmark::kMicrosecond);

// A whole step run: every question answered with its first answer, page by page.
void StepRunThroughLargeTest(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto doc = MakeLargeTest(count);
    for (auto _ : state) {
        doc->StartTest(0, kAutoLevel);
        while (doc->Running) {
            for (int i = 0; i < count; ++i)
                if (doc->Pager->OnPage(doc->Questions.Items(i)))
                    for (int k = 0; k < 4; ++k)
                        doc->PostAnswer(std::to_string(i), std::to_string(k), "1");
            doc->NextPage();
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(StepRunThroughLargeTest)->Arg(200);

}  // namespace
