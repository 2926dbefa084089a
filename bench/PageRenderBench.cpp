// The server's rendering of a test page with the default style sheet: one question (the sample
// step page), list pages of 10 to 200 questions, and compiling the style sheet, which happens only
// when one of its files changes.
#include "platform/XmlDocument.h"
#include "profiles/ViewProfile.h"
#include "server/TransformProcessor.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

const fs::path kSource(ZELMORA_SOURCE_DIR);
const fs::path kStyle = kSource / "data/Programs/XSLStyles/server/default/default-style.xsl";

xml::DocPtr SamplePage() { return xml::ParseFile(kSource / "tests/fixtures/pages/test-step.xml"); }

// The sample page with its question repeated, as a list page shows every open question at once.
xml::DocPtr ListPage(int questions)
{
    xml::DocPtr page = SamplePage();
    xmlNode* testPage = xml::FirstChildElement(xmlDocGetRootElement(page.get()), "test-page");
    xml::SetAttribute(testPage, "test-mode", "list");
    xmlNode* section = xml::FirstChildElement(testPage, "section-out");
    xmlNode* question = xml::FirstChildElement(section, "question-out");
    for (int i = 1; i < questions; ++i) {
        xmlNode* copy = xmlDocCopyNode(question, page.get(), 1);
        xml::SetAttribute(copy, "number", std::to_string(i + 1));
        xmlAddChild(section, copy);
    }
    return page;
}

void Render(benchmark::State& state, const xml::DocPtr& source)
{
    TTransformProcessor processor;
    const TXslParams params = TViewProfile().GetXslParams();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Every request builds its own page document; the copy stands for that.
        xml::DocPtr page(xmlCopyDoc(source.get(), 1));
        const std::string html = processor.Transform(kStyle, page.get(), "/cache/Тест", params);
        bytes = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    state.counters["html_bytes"] = static_cast<double>(bytes);
    state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                            benchmark::Counter::kIsRate);
}

void BM_RenderStepPage(benchmark::State& state) { Render(state, SamplePage()); }
BENCHMARK(BM_RenderStepPage)->Unit(benchmark::kMicrosecond);

void BM_RenderListPage(benchmark::State& state) { Render(state, ListPage(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_RenderListPage)->Arg(10)->Arg(20)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_CompileStyleSheet(benchmark::State& state)
{
    for (auto _ : state) {
        TTransformProcessor processor;
        benchmark::DoNotOptimize(processor.CompiledStyle(kStyle).get());
    }
}
BENCHMARK(BM_CompileStyleSheet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelmora
