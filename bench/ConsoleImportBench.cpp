// Imports the .xtf of a test of 1,000 questions into the console's test storage: the archive is
// checked entry by entry, unpacked into a hidden folder, its test loaded and validated, and the
// folder moved into place. The second run goes on through the data module as the console does:
// the test's row, then its appointment to 100 groups.

#include "console/core/DataModule2.h"
#include "console/storage/TestStore.h"
#include "model/Question.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/archive/ArchiveWriter.h"
#include "model/archive/WorkingFolder.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"
#include "database/DatabaseCreator.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace zelmora;

constexpr int kQuestions = 1000;
constexpr int kPictures = 20;

// Builds the test in memory, writes it and its pictures to a working folder and packs that folder
// into `archive`. Both benchmarks call it before their loops, so none of this is timed.
void WriteArchive(const fs::path& archive)
{
    RegisterQuestionKinds();
    TTestDoc doc;
    doc.Name = "Итоговый тест по физике";
    doc.Author = "Петров";
    for (int i = 0; i < kQuestions; ++i) {
        TQuestion& question = *doc.AddQuestion(0, -1);
        question.Id = "q" + std::to_string(i);
        // The picture number wraps at 20, so pic0.gif is shown by questions 0, 20, 40 and so on,
        // 50 questions for each picture.
        question.Content.AddText("<p>Вопрос <b>" + std::to_string(i + 1) + "</b>: что показано на рисунке? <img src=\"pic" +
                                 std::to_string(i % kPictures) + ".gif\"/></p>");
        for (int a = 0; a < 4; ++a) {
            TAnswer& answer = question.AddAnswer();
            answer.Rating = a == 0 ? 1 : 0;
            answer.Text = "Утверждение <i>" + std::to_string(a + 1) + "</i> о скорости и ускорении тела";
        }
    }
    const WorkingFolder work;
    TTestParserObj().SaveToFile(doc, work.Path() / "content.xml", "UTF-8");
    // A fixed seed repeats the same picture bytes, so both benchmarks import archives with the
    // same pictures.
    std::mt19937 engine(1);
    std::string bytes(20 * 1024, '\0');
    for (int p = 0; p < kPictures; ++p) {
        for (char& c : bytes)
            c = static_cast<char>(engine());
        std::ofstream(work.Path() / ("pic" + std::to_string(p) + ".gif"), std::ios::binary) << bytes;
    }
    // The content file and all the pictures have to be on disk by now, since the archive is made
    // from what the folder holds.
    PackFolder(work.Path(), archive);
}

void BM_ImportTestFile(benchmark::State& state)
{
    const testing::ScopedTestSchemas schemas;
    // The data folder has to exist before the database file is created in it.
    fs::create_directories(schemas.ProgramFile("data"));
    db::Database database = TDatabaseCreator().Create(schemas.ProgramFile("data/tsdat.db"));
    const fs::path archive = schemas.ProgramFile("Физика.xtf");
    WriteArchive(archive);
    console::TTestStore store(schemas.ProgramFile("cache"), database);
    for (auto _ : state) {
        const auto folder = store.ImportTestFile(archive, {});
        // The check and the removal below are cleanup, so the clock stands still for them.
        state.PauseTiming();
        // The result is an optional: a refused import ends the run here, before the folder name is
        // dereferenced.
        if (!folder) {
            state.SkipWithError("not imported");
            break;
        }
        // Taking the imported folder away again keeps the store from growing with the number of
        // iterations.
        fs::remove_all(store.StoreFolder() / *folder);
        state.ResumeTiming();
    }
    // The rate counts the packed size of the archive, not the size of the files unpacked from it.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(archive)));
}
BENCHMARK(BM_ImportTestFile)->Unit(benchmark::kMillisecond);

void BM_ImportAndAppointTo100Groups(benchmark::State& state)
{
    constexpr int kGroups = 100;
    const testing::ScopedTestSchemas schemas;
    const fs::path programs = schemas.ProgramFile("data").parent_path();
    fs::create_directories(programs / "data");
    // The returned database object is dropped at once, so this connection does not stay open
    // beside the module's own.
    static_cast<void>(TDatabaseCreator().Create(programs / "data/tsdat.db"));
    const fs::path archive = schemas.ProgramFile("Физика.xtf");
    WriteArchive(archive);
    console::TDataModule2 module(console::TDataPaths::InProgramFolder(programs));
    module.Connect();
    // The groups are added once, ahead of the loop, and stay for all iterations; only the test and
    // its appointments are new each time.
    for (int g = 0; g < kGroups; ++g)
        module.AddGroup({"Группа " + std::to_string(g), "", false});
    for (auto _ : state) {
        const auto folder = module.TestStore().ImportTestFile(archive, {});
        if (!folder) {
            state.SkipWithError("not imported");
            break;
        }
        // The row keeps the folder name the import returned, which ties it to the files in the
        // store; hence the import comes first.
        const int testId = module.AddTest({"Физика", {}, 0, "Авто", false, "", "", *folder});
        console::TAppointsList list = module.GetAppointments(testId);
        // Ticks every group's row and unticks the rest, so the save appoints the test to the 100
        // groups alone.
        for (console::TAppointInfo& item : list)
            item.Appointed = item.Kind == TAppointKind::Group;
        module.SaveAppointments(testId, list);
        // Untimed cleanup: without it each iteration would leave one more test and folder, and
        // later iterations would work on a larger school.
        state.PauseTiming();
        module.DeleteTest(testId);
        fs::remove_all(module.Paths().StoreFolder / *folder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportAndAppointTo100Groups)->Unit(benchmark::kMillisecond);

}  // namespace
