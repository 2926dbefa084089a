// Writes the paper copy of a test of 1,000 questions: a bold heading, the question text, a table
// of four answers each, and a picture (PNG, JPEG or GIF in turn) in every tenth question.

#include "print/XpdViewer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace zelmora::print;

constexpr int kQuestions = 1000;

// Builds the markup by index arithmetic alone, so both benches below work on identical input.
std::string PaperCopy()
{
    // Picked by (n / 10) % 3: question 10 takes the JPEG, 20 the GIF, 30 the PNG, and then the
    // turn repeats.
    static const char* pictures[] = {"pictures/bars.png", "pictures/photo.jpg", "pictures/flag.gif"};
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<xpd:body>"
                      "<xpd:par align=\"center\"><xpd:font size=\"18\" style=\"b\">Итоговый тест</xpd:font></xpd:par>";
    for (int n = 1; n <= kQuestions; ++n) {
        const std::string number = std::to_string(n);
        xml += "<xpd:par><xpd:font style=\"b\" color=\"navy\">Вопрос " + number
               + ".</xpd:font> Какое из утверждений о законе Ома для участка цепи номер " + number
               + " верно? Выберите <xpd:font style=\"u\">один</xpd:font> ответ.</xpd:par>";
        if (n % 10 == 0)
            xml += std::string("<xpd:par align=\"center\"><xpd:image src=\"") + pictures[(n / 10) % 3]
                   + "\" width=\"96\" height=\"64\"/></xpd:par>";
        xml += "<xpd:table width=\"90%\" border=\"1\" cellpadding=\"2\">";
        for (int row = 0; row < 2; ++row) {
            xml += "<xpd:table-row>";
            for (int col = 0; col < 2; ++col) {
                // Row and column make one index from 0 to 3, so row 1, column 0 is "c)". The
                // closing zero is needed because the array is appended as a C string.
                const char letter[] = {static_cast<char>('a' + row * 2 + col), ')', 0};
                xml += std::string("<xpd:table-cell width=\"24\">") + letter
                       + "</xpd:table-cell><xpd:table-cell>ток прямо пропорционален напряжению, R = "
                       + std::to_string(n + row * 2 + col) + " Ом</xpd:table-cell>";
            }
            xml += "</xpd:table-row>";
        }
        xml += "</xpd:table>";
        // Gives ten breaks in all; the last follows question 1000, just before the body closes.
        if (n % 100 == 0)
            xml += "<xpd:page-break/>";
    }
    return xml + "</xpd:body>\n";
}

XpdViewer MakeViewer()
{
    XpdViewer viewer;
    viewer.DefaultFont.face = "Liberation Serif";
    // The image names in the markup are relative, so they need this base to be found whatever
    // directory the bench is started from.
    viewer.BaseFolder = std::string(ZELMORA_SOURCE_DIR) + "/tests/fixtures/print";
    return viewer;
}

// Loading sits inside the loop, so the time covers reading the markup, the layout and the RTF text
// together.
void BM_PaperCopyToRtf(benchmark::State& state)
{
    const std::string xml = PaperCopy();
    XpdViewer viewer = MakeViewer();
    std::size_t bytes = 0;
    for (auto _ : state) {
        viewer.LoadDocument(xml);
        viewer.RenderDocument();
        const std::string rtf = viewer.RtfText();
        // Kept outside the loop so that the counter can report the last size after the text itself
        // is gone.
        bytes = rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    }
    state.counters["xml_bytes"] = static_cast<double>(xml.size());
    state.counters["rtf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PaperCopyToRtf)->Unit(benchmark::kMillisecond);

void BM_PaperCopyToText(benchmark::State& state)
{
    const std::string xml = PaperCopy();
    XpdViewer viewer = MakeViewer();
    // Loaded once, before timing starts: unlike the RTF bench, this one measures only repeated
    // rendering of the same document and taking its plain text.
    viewer.LoadDocument(xml);
    for (auto _ : state) {
        viewer.RenderDocument();
        const std::string text = viewer.PlainText();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_PaperCopyToText)->Unit(benchmark::kMillisecond);

}  // namespace
