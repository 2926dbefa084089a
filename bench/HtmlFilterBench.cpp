// Filters a question body of about 1 MB as the editing surface or a pasted office document hands it
// over: paragraphs with formatting, pictures, answer fields, tables and office markup.

#include "editor/htmlfilter/SXHTMLFilter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace zelmora;

// Repeats whole blocks until the text reaches `size`, so markup is never cut in the middle. The
// result runs past `size` by less than one block plus the seven characters of the closing tag.
std::string QuestionBody(std::size_t size)
{
    const std::string block =
        "<div>Найдите <b>значение</b> выражения <i>x<sup>2</sup></i> + <u>y<sub>1</sub></u>, если "
        "<font face=\"Arial\" color=\"#ff0000\" size=\"4\">x&nbsp;=&nbsp;3</font> &amp; y = 4.</div>"
        "<div style=\"text-align: center;\"><img src=\"file:///tmp/ABCD1234.tmp/Q1W2E3R4.png\" width=\"64\" "
        "height=\"48\"></div><p style=\"text-align: right;\">Ответ: <img src=\"answ.gif\" alt=\"###ANSW!###\"></p>"
        "<table border=\"1\"><tbody><tr><td align=\"CENTER\">1</td><td>2</td></tr></tbody></table>"
        "<p class=MsoNormal><span style='font-size:14.0pt'>Текст<o:p>&nbsp;</o:p></span></p>"
        "<!--[if gte mso 9]><xml><w:View>Normal</w:View></xml><![endif]--><ul><li>one</li><li>two</li></ul>\n";
    std::string body = "<body contenteditable=\"true\">";
    while (body.size() < size)
        body += block;
    return body + "</body>";
}

void BM_FilterQuestionBody(benchmark::State& state)
{
    // Built once, outside the timing, and passed to the filter unchanged in every iteration.
    const std::string body = QuestionBody(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        HTMLFilter().Filter(body);
        // Using the count of the filtered content keeps the compiler from dropping the read as
        // unused.
        benchmark::DoNotOptimize(HTMLFilter().Content.Count());
    }
    // The rate uses the real length of the body, which is a little more than the size asked for.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(body.size()));
}
// 1 << 20 is 1,048,576 bytes, the size at which QuestionBody stops adding blocks.
BENCHMARK(BM_FilterQuestionBody)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
