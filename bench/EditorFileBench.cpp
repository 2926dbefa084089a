// Opens and saves a test file of 1,000 questions and 100 pictures the way the editor does: through
// its working folder, the archive and the parser, with one parser for the program's life.

#include "editor/main/TestFile.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/archive/WorkingFolder.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"
#include "platform/FileNames.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using namespace zelmora;
using editor::TTestFile;

constexpr int kQuestions = 1000;
constexpr int kPictures = 100;
constexpr std::size_t kPictureBytes = 30 * 1024;

// A program folder laid out like the installed one, with the schemas beside it; removed at exit.
const testing::ScopedTestSchemas& Folder()
{
    static const testing::ScopedTestSchemas folder;
    return folder;
}

std::string PictureName(int i) { return "picture" + std::to_string(i) + ".gif"; }

// Every tenth question shows a picture of its own; the picture bytes do not compress, as real ones.
void FillTest(TTestDoc& doc, const fs::path& workFolder)
{
    RegisterQuestionKinds();
    doc.Name = "Итоговый тест по физике";
    doc.Author = "Кафедра общей физики";
    for (int i = 0; i < kQuestions; ++i) {
        TQuestion& question = *doc.AddQuestion(i % 2 == 0 ? kSingleKind : kCheckKind, -1);
        question.Id = "q" + std::to_string(i);
        std::string html = "<p>Вопрос <b>" + std::to_string(i + 1) + "</b>: какое из утверждений о движении верно?";
        if (i % 10 == 0)
            html += " <img src=\"" + PictureName(i / 10) + "\"/>";
        question.Content.AddText(html + "</p>");
        for (int a = 0; a < 4; ++a) {
            TAnswer& answer = question.AddAnswer();
            answer.Rating = a == 0 ? 1 : 0;
            answer.Text = "Утверждение <i>" + std::to_string(a + 1) + "</i> о скорости и ускорении тела";
        }
    }
    for (int s = 0; s < 10; ++s) {
        TSection& section = doc.AddSection(-1);
        section.Name = "Раздел " + std::to_string(s + 1);
        for (int q = s * 100; q < s * 100 + 100; ++q)
            section.BasePool.Indexes.Add(q);
    }
    std::mt19937 bytes(7);
    for (int p = 0; p < kPictures; ++p) {
        std::string content(kPictureBytes, '\0');
        for (char& c : content)
            c = static_cast<char>(bytes());
        ReplaceFileAtomically(workFolder / PictureName(p), content);
    }
}

// The editor's objects around one test file.
struct Editor {
    TTestDoc doc;
    TTestParserObj parser;
    WorkingFolder folder;
    TTestFile file{doc, parser, folder, {}};
};

const fs::path& SavedArchive()
{
    static const fs::path archive = [] {
        const fs::path target = Folder().ProgramFile("physics.xtf");
        Editor editor;
        FillTest(editor.doc, editor.folder.Path());
        editor.file.SaveTest(target);
        return target;
    }();
    return archive;
}

void BM_EditorOpenTest(benchmark::State& state)
{
    const fs::path& archive = SavedArchive();
    Editor editor;
    for (auto _ : state) {
        editor.file.OpenTest(archive);
        benchmark::DoNotOptimize(editor.doc.Questions.Count());
    }
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(archive));
}
BENCHMARK(BM_EditorOpenTest)->Unit(benchmark::kMillisecond);

void BM_EditorSaveTest(benchmark::State& state)
{
    Folder();
    Editor editor;
    FillTest(editor.doc, editor.folder.Path());
    const fs::path target = Folder().ProgramFile("saved.xtf");
    for (auto _ : state)
        editor.file.SaveTest(target);
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(target));
}
BENCHMARK(BM_EditorSaveTest)->Unit(benchmark::kMillisecond);

}  // namespace
