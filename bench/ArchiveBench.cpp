// Packs and unpacks the working folder of a test of 1,000 questions that shows 100 pictures of
// about 20 KB, the way a save and an open in the editor do.

#include "model/Question.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/archive/ArchiveReader.h"
#include "model/archive/ArchiveWriter.h"
#include "model/archive/WorkingFolder.h"
#include "model/kinds/QuestionKinds.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace zelmora;

// Counts of the generated test. With 100 pictures of 20 * 1024 = 20,480 bytes, the pictures alone
// come to 2,048,000 bytes before packing.
constexpr int kQuestions = 1000;
constexpr int kPictures = 100;
constexpr std::size_t kPictureBytes = 20 * 1024;

std::string PictureName(int i) { return "pic" + std::to_string(i) + ".gif"; }

// Writes the test and the pictures it shows into `folder`; pictures are random bytes, as
// compressed image data is to deflate.
void Fill(const fs::path& folder)
{
    RegisterQuestionKinds();
    TTestDoc doc;
    doc.Name = "Итоговый тест по физике";
    for (int i = 0; i < kQuestions; ++i) {
        TQuestion& question = *doc.AddQuestion(0, -1);
        question.Id = "q" + std::to_string(i);
        // The picture number wraps round: questions 0, 100, 200 and so on show pic0.gif, so ten
        // questions share each picture and every name used here is written to the folder below.
        question.Content.AddText("<p>Вопрос <b>" + std::to_string(i + 1) + "</b>: что показано на рисунке? " +
                                 "<img src=\"" + PictureName(i % kPictures) + "\"/></p>");
        for (int a = 0; a < 4; ++a) {
            TAnswer& answer = question.AddAnswer();
            answer.Rating = a == 0 ? 1 : 0;
            answer.Text = "Утверждение <i>" + std::to_string(a + 1) + "</i> о скорости и ускорении тела";
        }
    }
    TTestParserObj().SaveToFile(doc, folder / "content.xml", "UTF-8");
    // The fixed seed gives the same picture bytes in every run, which keeps the sizes and times of
    // different runs comparable.
    std::mt19937 engine(1);
    std::string bytes(kPictureBytes, '\0');
    for (int p = 0; p < kPictures; ++p) {
        for (char& c : bytes)
            c = static_cast<char>(engine());
        // The stream is a temporary, closed at the end of the statement, so each picture is
        // completely written before anything packs the folder.
        std::ofstream(folder / PictureName(p), std::ios::binary) << bytes;
    }
}

const WorkingFolder& FilledFolder()
{
    static const WorkingFolder folder;
    // Fill returns nothing, so the comma expression supplies the value that initialises the flag.
    // A static is initialised once, so both benchmarks share one folder filled at the first call;
    // the folder is declared first because Fill needs its path.
    static const bool filled = (Fill(folder.Path()), true);
    (void)filled;
    return folder;
}

std::uintmax_t FolderBytes(const fs::path& folder)
{
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder))
    total += entry.file_size();
    return total;
}

void BM_PackFolder(benchmark::State& state)
{
    const WorkingFolder& work = FilledFolder();
    const WorkingFolder out;
    // The archive goes into a second working folder, so it is not among the files being packed and
    // does not change their total between iterations.
    const fs::path target = out.Path() / "test.xtf";
    for (auto _ : state)
    PackFolder(work.Path(), target);
    // The sizes are read after the loop, outside the timing, and the archive measured is the one
    // the last iteration wrote.
    state.counters["folder_bytes"] = static_cast<double>(FolderBytes(work.Path()));
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(target));
}
BENCHMARK(BM_PackFolder)->Unit(benchmark::kMillisecond);

void BM_UnpackArchive(benchmark::State& state)
{
    const WorkingFolder& work = FilledFolder();
    const WorkingFolder out;
    const fs::path archive = out.Path() / "test.xtf";
    PackFolder(work.Path(), archive);
    const WorkingFolder target;
    for (auto _ : state) {
    // Clearing is inside the timed loop, so its cost is part of the reported time of an unpack.
    target.Clear();
    benchmark::DoNotOptimize(UnpackArchive(archive, target.Path()));
    }
}
BENCHMARK(BM_UnpackArchive)->Unit(benchmark::kMillisecond);

}  // namespace
