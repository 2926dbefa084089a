// How long a run takes to build its pages: the list page of a large test, and a step through one.
#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"

#include <benchmark/benchmark.h>

#include <string>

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
