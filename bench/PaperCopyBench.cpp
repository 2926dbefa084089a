// Writes the paper copy of a test of 1,000 questions (single, multiple choice and typed answers in
// turn, a picture in every tenth) in one variant: the list run, the print style sheet, the layout and
// the RTF file, as the paper copy dialog's OK does.

#include "editor/papercopy/PaperCopy.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace zelmora;
using namespace zelmora::editor;
namespace fs = std::filesystem;

constexpr int kQuestions = 1000;
const fs::path kSource = ZELMORA_SOURCE_DIR;

// The kind follows n % 3, so question 1 is a check, 2 a text, 3 a single, and the thousand split
// into 333 singles, 334 checks and 333 texts. The text depends on n alone, so every run measures
// the same document.
std::string LargeTest()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\">"
                       "<test><name>Итоговый тест</name><author>Петров С. А.</author><questions>";
    for (int n = 1; n <= kQuestions; ++n) {
        const std::string number = std::to_string(n);
        const std::string picture = n % 10 == 0 ? "<p><img src=\"triangle.png\" width=\"114\" height=\"96\"/></p>" : "";
        const std::string question = "<p>Какое из утверждений о законе Ома для участка цепи номер " + number +
                                     " верно? Выберите <b>верный</b> ответ.</p>" + picture;
        switch (n % 3) {
        case 0:
            text += "<single id=\"q" + number + "\" random=\"y\" format=\"custom\">" + question;
            // Answer 0 carries the whole rating. The resistance is n + a, which keeps the four
            // answers of one question distinct: question 3 offers 3, 4, 5 and 6.
            for (int a = 0; a < 4; ++a)
                text += "<answer rating=\"" + std::string(a == 0 ? "1" : "0") + "\">ток прямо пропорционален, R = " +
                        std::to_string(n + a) + " Ом</answer>";
            text += "</single>";
            break;
        case 1:
            text += "<check id=\"q" + number + "\" random=\"n\" format=\"custom\">" + question;
            // The rating a % 2 gives 0, 1, 0, 1, so options 1 and 3 are both right and the
            // question really is multiple choice.
            for (int a = 0; a < 4; ++a)
                text += "<answer rating=\"" + std::to_string(a % 2) + "\">вариант " + std::to_string(a) + "</answer>";
            text += "</check>";
            break;
        // Takes n = 2, 5, 8 and so on. The answer element stands inside the sentence, with the
        // expected word in its attribute.
        default:
            text += "<text id=\"q" + number + "\" random=\"n\" format=\"free\"><p>Прибор для измерения силы тока " +
                    number + " называется <answer rating=\"1\" right=\"амперметр\"></answer>.</p></text>";
        }
    }
    return text + "</questions></test>";
}

void BM_PaperCopyOfLargeTest(benchmark::State& state)
{
    // The last argument replaces a value inherited from the shell, so the bench works on the
    // source tree's program folder. It is set before the kinds are registered and the test is
    // loaded.
    setenv("ZELMORA_HOME", (kSource / "data/Programs").c_str(), 1);
    RegisterQuestionKinds();
    TTestDoc doc;
    TTestParserObj().LoadFromMemory(LargeTest(), doc);
    TPaperCopySession session(doc);
    const fs::path file = fs::temp_directory_path() / "zelmora-paper-copy-bench.rtf";
    TPaperCopyTarget target;
    target.StyleFile = kSource / "data/Programs" / kPrintStyleFile;
    target.PictureFolder = kSource / "data/Samples/demo";
    // Stands in for the save dialog by returning the path at once. It holds a reference to file,
    // which is declared before target and so outlives it.
    target.ChooseFile = [&file] { return std::optional(file); };
    TPaperCopyRequest request;
    request.Title = doc.Name;
    request.Teacher = doc.Author;
    for (auto _ : state)
        benchmark::DoNotOptimize(MakePaperCopy(doc, request, {}, target));
    // Every iteration gets the same path, so this is the size of the one file left by the last of
    // them. It must be read before the file is removed.
    state.counters["rtf_bytes"] = static_cast<double>(fs::file_size(file));
    fs::remove(file);
}
BENCHMARK(BM_PaperCopyOfLargeTest)->Unit(benchmark::kMillisecond);

}  // namespace
