// The console's appointment saves on a school of 100 groups of 30 users and 100 tests, each test
// appointed to everybody or to a few groups: one test to all 100 groups, a user's list and a
// group's list (each rewrites its rows and every appointment to everybody, in one transaction).
#include "console/core/DataModule2.h"
#include "server/DataManager.h"
#include "server/SettingsManager.h"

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

constexpr int kGroups = 100;
constexpr int kUsersPerGroup = 30;
constexpr int kTests = 100;

// Owns a temporary program folder and a data module connected to it. The constructor lays out the
// folder, connects and then fills the database, in that order, since filling goes through the open
// connection.
class School {
public:
    School()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // real folder name is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "zelmora-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        fs::create_directories(folder_ / "data/Reports");
        fs::create_directories(folder_ / "cache/test");
        // Every test added by Fill names the folder "test", so this one small content file serves
        // all 100 of them.
        std::ofstream(folder_ / "cache/test/content.xml") << "<test/>";
        // The manager is a temporary, gone by the end of this statement, before the console's
        // module connects to the same folder.
        static_cast<void>(TDataManager(TSettingsManager(folder_)));
        module_ = std::make_unique<TDataModule2>(TDataPaths::InProgramFolder(folder_));
        module_->Connect();
        Fill();
    }

    ~School()
    {
        // The module goes before the folder its data lives in. The error_code overload keeps a
        // failed removal from throwing out of the destructor.
        module_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    TDataModule2& Module() { return *module_; }
    int GroupId() const { return groupId_; }
    int UserId() const { return userId_; }
    int TestId() const { return testId_; }

private:
    void Fill()
    {
        db::Database& database = module_->Connection();
        // The 100 groups, 3,000 users, 100 tests and their appointments are all written under this
        // one transaction and committed together at the end.
        db::Transaction transaction(database);
        for (int g = 0; g < kGroups; ++g) {
            const std::string name = "Группа " + std::to_string(g);
            // Each pass overwrites the id, so after the loop it is that of the last group; userId_
            // likewise ends as the last user of that group.
            groupId_ = module_->AddGroup({name, "", true});
            for (int u = 0; u < kUsersPerGroup; ++u) {
                TUserInfo user;
                user.SysLogin = "u" + std::to_string(g) + "_" + std::to_string(u);
                user.GroupName = name;
                userId_ = module_->AddUser(user);
            }
        }
        for (int t = 0; t < kTests; ++t) {
            testId_ = module_->AddTest({"Тест " + std::to_string(t), {}, 0, "", false, "", "", "test"});
            if (t % 10 == 0)
                AddAppointment(database, testId_, TAppointKind::Everybody);
            // The start is 0 to 6 and the step 25, so each test gets four groups: test 8 starts at
            // 1 and takes 1, 26, 51 and 76. These count back from the last group's id, which
            // relies on the ids being consecutive. With g = 0 the last group itself is appointed,
            // which happens for every seventh test.
            for (int g = t % 7; g < kGroups; g += 25)
                AddAppointment(database, testId_, TAppointKind::Group, groupId_ - g);
        }
        transaction.Commit();
    }

    fs::path folder_;
    std::unique_ptr<TDataModule2> module_;
    int groupId_ = 0;
    int userId_ = 0;
    int testId_ = 0;
};

// Built at the first call and shared by the three benchmarks, so what one of them saves is what
// the next one finds.
School& TheSchool()
{
    static School school;
    return school;
}

void BM_AppointATestTo100Groups(benchmark::State& state)
{
    TDataModule2& module = TheSchool().Module();
    // The list is read and edited once before the loop, so only the saving is timed, and each
    // iteration saves the same list.
    TAppointsList list = module.GetAppointments(TheSchool().TestId());
    for (TAppointInfo& item : list)
        item.Appointed = item.Kind == TAppointKind::Group;
    for (auto _ : state)
        module.SaveAppointments(TheSchool().TestId(), list);
}
BENCHMARK(BM_AppointATestTo100Groups)->Unit(benchmark::kMillisecond);

void BM_ReadAndSaveAUsersTests(benchmark::State& state)
{
    TDataModule2& module = TheSchool().Module();
    // The read is timed along with the save. The list goes back as it was read, so the iterations
    // do not drift apart.
    for (auto _ : state)
        module.SaveUserTests(TheSchool().UserId(), module.GetUserTests(TheSchool().UserId()));
}
BENCHMARK(BM_ReadAndSaveAUsersTests)->Unit(benchmark::kMillisecond);

void BM_ReadAndSaveAGroupsTests(benchmark::State& state)
{
    TDataModule2& module = TheSchool().Module();
    for (auto _ : state)
        module.SaveGroupTests(TheSchool().GroupId(), module.GetGroupTests(TheSchool().GroupId()));
}
BENCHMARK(BM_ReadAndSaveAGroupsTests)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelmora::console
