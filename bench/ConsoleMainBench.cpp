// The console's main window listing a large school, offscreen: 50,000 users and 100,000 results read,
// shown and sorted (users by login, results by date and time), then sorted again by another column.
#include "console/main/Form1.h"
#include "database/ReportRows.h"
#include "server/DataManager.h"
#include "server/SettingsManager.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;

constexpr int kUsers = 50'000;
constexpr int kResults = 100'000;
constexpr int kTests = 50;

class School {
public:
    School()
    {
        std::string pattern = (fs::temp_directory_path() / "zelmora-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        ::setenv("ZELMORA_HOME", folder_.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        fs::create_directories(folder_ / "data/Reports");
        static_cast<void>(TDataManager(TSettingsManager(folder_)));
        Fill();
        static int argc = 1;
        static char name[] = "console_main_bench";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
        settings_ = std::make_unique<TAppSettins>(folder_ / "ini", folder_ / "displ");
        module_ = std::make_unique<TDataModule2>(settings_->DataPaths());
        form_ = std::make_unique<TForm1>(*settings_, *module_, nullptr);
        form_->show();
    }

    ~School()
    {
        form_.reset();
        module_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    TForm1& Form() { return *form_; }

private:
    void Fill()
    {
        TDataModule2 module(TDataPaths::InProgramFolder(folder_));
        module.Connect();
        db::Database& database = module.Connection();
        soci::session& sql = database.Session();
        db::Transaction transaction(database);
        for (int t = 0; t < kTests; ++t) {
            const std::string name = "Тест " + std::to_string(t);
            sql << "INSERT INTO Tests (TESTNAME,TESTFILE,RLEVEL,MARKPROF,VIEWPROF) VALUES (:n,'test',2,'','')",
                soci::use(name, "n");
        }
        for (int u = 0; u < kUsers; ++u) {
            // Logins and names in an order unlike the keys', so the sort has work to do.
            const int scrambled = (u * 7919) % kUsers;
            const std::string login = "user" + std::to_string(scrambled), last = "Фамилия" + std::to_string(u % 977);
            sql << "INSERT INTO Users (SYSLOGIN,SYSPASSWORD,GROOP,FIRSTNAME,LASTNAME) VALUES (:l,'',2,'Имя',:f)",
                soci::use(login, "l"), soci::use(last, "f");
        }
        int firstUser = 0;
        sql << "SELECT MIN(USER_ID) FROM Users WHERE SYSLOGIN LIKE 'user%'", soci::into(firstUser);
        for (int r = 0; r < kResults; ++r) {
            TResultInfo info;
            info.BEGDATE = FromLocal({2007, 1 + r % 12, 1 + (r * 13) % 28, (r * 7) % 24, r % 60, (r * 11) % 60});
            info.USERID = firstUser + (r * 31) % kUsers;
            info.TESTID = 1 + r % kTests;
            InsertReportRow(database, info);
        }
        transaction.Commit();
    }

    fs::path folder_;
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
        form.SelectNode("Администрирование");
        form.SelectNode(node);
        if (form.ListModel().rowCount() != expected)
            state.SkipWithError("the list does not hold every row");
    }
}

void Resorted(benchmark::State& state, const char* node, int column)
{
    TForm1& form = TheSchool().Form();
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
