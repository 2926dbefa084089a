// Loads and saves a test of 1,000 questions of every kind, with sections and messages, the way
// the server and the editor do: one parser object for the program's life.

#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace zelmora;

// FillTest puts questions into ten sections of 100 by index, so a change here must be matched
// there.
constexpr int kQuestions = 1000;

// A program folder laid out like the installed one, with the schemas beside it; removed at exit.
class BenchFolder {
public:
    // The process id keeps simultaneous runs apart. A folder left under the same id does no harm:
    // create_directories accepts existing ones and the schema copies overwrite.
    BenchFolder() : root_(fs::temp_directory_path() / ("zelmora-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(root_ / "Programs");
        fs::create_directories(root_ / "Shared/XTFShemes");
        for (const char* name : {"XTF_v1p1.dtd", "XTF_v1p0.dtd"})
            fs::copy_file(fs::path(ZELMORA_SOURCE_DIR) / "data/Shared/XTFShemes" / name,
                          root_ / "Shared/XTFShemes" / name, fs::copy_options::overwrite_existing);
        ::setenv("ZELMORA_HOME", (root_ / "Programs").c_str(), 1);
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path Programs() const { return root_ / "Programs"; }

private:
    fs::path root_;
};

// Creates the folder and sets ZELMORA_HOME on the first call only; later calls return the same
// path. Call it before making a parser, as both users below do.
fs::path MakeProgramFolder()
{
    static const BenchFolder folder;
    return folder.Programs();
}

// Builds the same document on every call, with the question kinds registered before the first
// AddQuestion asks for one by number.
void FillTest(TTestDoc& doc)
{
    RegisterQuestionKinds();
    doc.Name = "Итоговый тест по физике";
    doc.Author = "Кафедра общей физики";
    doc.Abstract = {"Тысяча вопросов всех видов."};
    // Indexed by the kind number, so it needs an entry for each of the five. All four answers of a
    // question get the same value: question 7 is of kind 2 and takes the third entry.
    const char* rights[] = {"", "", "\\*ость", "1..2", "Ответ"};
    for (int i = 0; i < kQuestions; ++i) {
        const int kind = i % 5;
        TQuestion& question = *doc.AddQuestion(kind, -1);
        question.Id = "q" + std::to_string(i);
        question.Shuffle = i % 2 == 0;
        question.FreeLayout = i % 3 == 0;
        question.Content.AddText("<p align=\"center\">Вопрос <b>" + std::to_string(i + 1) +
                                 "</b>: какое из утверждений о <font color=\"red\">движении</font> верно?</p>");
        for (int a = 0; a < 4; ++a) {
            TAnswer& answer = question.AddAnswer();
            answer.Rating = a == 0 ? 1 : 0;
            answer.Text = "Утверждение <i>" + std::to_string(a + 1) + "</i> о скорости и ускорении тела";
            answer.SetRight(rights[kind]);
            // In every third question the content continues after each answer is added, so text
            // and answers alternate.
            if (question.FreeLayout)
                question.Content.AddText("<br/>Пояснение к ответу " + std::to_string(a + 1) + " ");
        }
    }
    for (int s = 0; s < 10; ++s) {
        TSection& section = doc.AddSection(-1);
        section.Id = "s" + std::to_string(s);
        section.Name = "Раздел " + std::to_string(s + 1);
        // Section 2 takes questions 200 to 299 and deals them out by remainder, 201 to pool 1,
        // which leaves 25 in each pool. Pools() must hold at least four.
        for (int q = s * 100; q < s * 100 + 100; ++q)
            section.Pools()[static_cast<std::size_t>(q % 4)]->Indexes.Add(q);
        section.BasePool.RequestedCount = 10;
    }
    for (int m = 0; m < 20; ++m) {
        TTestMessage& message = doc.AddMessage(-1);
        message.TargetKind = m % 2 == 0 ? TMessageTarget::Sections : TMessageTarget::Questions;
        // The index stays below 10, so it is valid for the ten sections and for the questions
        // alike: message 13 targets question 3 with result 1, message 14 section 4 with result 2.
        message.Targets.Add(m % 10);
        message.Results.Add(m % 3);
        message.Text = "Сообщение <b>" + std::to_string(m) + "</b> для повторения темы";
    }
}

// The file is written once, by the initializer of the static, and later calls just return its
// path.
const fs::path& SavedTest()
{
    static const fs::path file = [] {
        const fs::path saved = MakeProgramFolder() / "content.xml";
        TTestDoc doc;
        FillTest(doc);
        TTestParserObj().SaveToFile(doc, saved, "UTF-8");
        return saved;
    }();
    return file;
}

void BM_LoadTest(benchmark::State& state)
{
    const fs::path& file = SavedTest();
    TTestParserObj parser;
    for (auto _ : state) {
        // Each load starts from an empty document; building and destroying it count in the time,
        // while the parser is reused.
        TTestDoc doc;
        parser.LoadFromFile(file, doc);
        benchmark::DoNotOptimize(doc.Questions.Count());
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_LoadTest)->Unit(benchmark::kMillisecond);

// Argument 0 saves as UTF-8, 1 as Windows-1251, where a Cyrillic letter takes one byte instead of
// two. Each iteration overwrites saved.xml, a separate file from the content.xml that BM_LoadTest
// reads.
void BM_SaveTest(benchmark::State& state)
{
    const fs::path folder = MakeProgramFolder();
    TTestDoc doc;
    FillTest(doc);
    TTestParserObj parser;
    const std::string encoding = state.range(0) == 0 ? "UTF-8" : "Windows-1251";
    for (auto _ : state)
        parser.SaveToFile(doc, folder / "saved.xml", encoding);
    state.SetLabel(encoding);
}
BENCHMARK(BM_SaveTest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
