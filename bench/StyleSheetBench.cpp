// Cost of turning one page document into HTML with the default style: the server does it on every
// page request, under its one request lock.

#include "platform/XmlDocument.h"
#include "tests/styles/StyleRenderer.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using zelmora::testing::StyleRenderer;

// One renderer, made on the first call and kept until exit, serves all the samples, so repeated
// renders do not pay for building it again.
StyleRenderer& Style()
{
    static StyleRenderer style(std::filesystem::path(ZELMORA_SOURCE_DIR) /
                               "data/Programs/XSLStyles/server/default/default-style.xsl");
    return style;
}

// The sample is parsed once, before the loop, and the same document is rendered in every
// iteration, so parsing stays out of the time.
void RenderSample(benchmark::State& state, const char* sample)
{
    const auto page = zelmora::xml::ParseFile(std::filesystem::path(ZELMORA_FIXTURES_DIR) / "pages" / sample);
    const StyleRenderer::Params params = {{"skipbtn", "1"}, {"run-section-name", "1"}, {"rep-insect-mark", "1"}};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string html = Style().Render(page.get(), params);
        bytes = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    // The size of the last page rendered, not a sum over the iterations.
    state.counters["html_bytes"] = static_cast<double>(bytes);
}

// The second argument only names the case in the report; the third is the file passed as sample.
BENCHMARK_CAPTURE(RenderSample, step_question, "test-step.xml")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderSample, list_of_questions, "test-list.xml")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderSample, report, "report.xml")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderSample, login, "index.xml")->Unit(benchmark::kMicrosecond);

}  // namespace
