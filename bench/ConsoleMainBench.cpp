// The console's main window listing a large school, offscreen: 50,000 users and 100,000 results read,
// shown and sorted (users by login, results by date and time), then sorted again by another column.
#include "bench/SchoolFolder.h"
#include "console/main/Form1.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;

constexpr int kUsers = 50'000;
constexpr int kResults = 100'000;
constexpr int kTests = 50;

// Holds the running console: the school's data, the Qt application, settings, data module and main
// form. The members are declared in the order they depend on one another.
class School {
public:
    // The folder is generated first, as the settings take their paths from it. The platform
    // variable must be set before QApplication is constructed, because Qt picks its platform
    // plugin then; the last argument overrides a value already in the environment.
    School() : folder_({.Tests = kTests, .Users = kUsers, .Results = kResults})
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QApplication keeps references to argc and argv, which must stay valid as long as it
        // lives, so they are static rather than locals of the constructor.
        static int argc = 1;
        static char name[] = "console_main_bench";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
        settings_ = std::make_unique<TAppSettins>(folder_.Path() / "ini", folder_.Path() / "displ");
        module_ = std::make_unique<TDataModule2>(settings_->DataPaths());
        form_ = std::make_unique<TForm1>(*settings_, *module_, nullptr);
        form_->show();
    }

    ~School()
    {
        // The form uses the module and the settings, so it goes first. The other members then
        // follow in reverse order of declaration, with the application outliving every widget.
        form_.reset();
        module_.reset();
    }

    TForm1& Form() { return *form_; }

private:
    bench::TSchoolFolder folder_;
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<TAppSettins> settings_;
    std::unique_ptr<TDataModule2> module_;
    std::unique_ptr<TForm1> form_;
};

School& TheSchool()
{
    static School school;
    return school;
}

void Shown(benchmark::State& state, const char* node, int expected)
{
    TForm1& form = TheSchool().Form();
    for (auto _ : state) {
        // Moving to another node first makes the next selection a real change of node. Both
        // selections are timed.
        form.SelectNode("Администрирование");
        form.SelectNode(node);
        // A list with fewer or more rows than the generated school has is reported as an error
        // instead of as a good time.
        if (form.ListModel().rowCount() != expected)
            state.SkipWithError("the list does not hold every row");
    }
}

void Resorted(benchmark::State& state, const char* node, int column)
{
    TForm1& form = TheSchool().Form();
    // The node is selected once before the loop, so reading and filling the list are left out of
    // the time.
    form.SelectNode(node);
    for (auto _ : state)
        form.SortByColumn(column);
}

void BM_UsersShownAndSorted(benchmark::State& state) { Shown(state, "Пользователи", kUsers); }
void BM_ResultsShownAndSorted(benchmark::State& state) { Shown(state, "Результаты", kResults); }
void BM_UsersSortedByName(benchmark::State& state) { Resorted(state, "Пользователи", 1); }
void BM_ResultsSortedByDate(benchmark::State& state) { Resorted(state, "Результаты", 1); }

BENCHMARK(BM_UsersShownAndSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsShownAndSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsersSortedByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsSortedByDate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelmora::console
