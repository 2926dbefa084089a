// How long a server takes to start on a journal that kept many runs in progress: it takes up
// every run (its test, its draws, every move) before it listens, so this is the time examinees
// cannot reach it after a crash. The journal is made once per count by real runs on the demo test,
// each five pages in, and every start reads a fresh copy of it.
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "platform/Database.h"
#include "platform/PasswordHash.h"
#include "server/DataManager.h"
#include "server/ErrorManager.h"
#include "server/ResultRecorder.h"
#include "server/RunClock.h"
#include "server/RunningTest.h"
#include "server/ServerLog.h"
#include "server/ServerProgram.h"
#include "server/SettingsManager.h"
#include "server/TestFileCache.h"
#include "server/TransformProcessor.h"
#include "server/journal/RunJournal.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJournalFolder = "data/journal";
// Pages each run has turned when the server is killed.
constexpr int kPagesIn = 5;

// A program folder as installed with the demo test appointed to everybody, and `runs` users each
// five pages into a run of it, as the journal of a killed server keeps them.
class KilledClass {
public:
    explicit KilledClass(int runs)
    {
        std::string pattern = (fs::temp_directory_path() / "zelmora-takeup-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        root_ = pattern;
        home_ = root_ / "Programs";
        const fs::path source(ZELMORA_SOURCE_DIR);
        fs::create_directories(home_ / "cache/demo");
        fs::copy(source / "data/Programs/XSLStyles", home_ / "XSLStyles", fs::copy_options::recursive);
        fs::copy(source / "data/Shared", root_ / "Shared", fs::copy_options::recursive);
        fs::copy(source / "data/Samples/demo", home_ / "cache/demo", fs::copy_options::recursive);
        fs::rename(home_ / "cache/demo/content.xml", home_ / "cache/demo/Content.xml");
        ::setenv("ZELMORA_HOME", home_.c_str(), 1);
        TServerProgram::CreateMissingDatabase(TSettingsManager(home_));
        std::vector<int> users;
        const int testId = AddRows(db::Database::Open(TSettingsManager(home_).DatabaseFile()), runs, users);
        RunUntilKilled(testId, users);
        fs::rename(home_ / kJournalFolder, root_ / "journal-at-kill");
    }
    ~KilledClass()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The journal as the killed server left it, in place for the next start.
    void RestoreJournal() const
    {
        fs::remove_all(home_ / kJournalFolder);
        fs::copy(root_ / "journal-at-kill", home_ / kJournalFolder, fs::copy_options::recursive);
    }
    const fs::path& Home() const { return home_; }

private:
    static int AddRows(db::Database database, int count, std::vector<int>& users)
    {
        soci::session& sql = database.Session();
        int testId = 0;
        sql << "INSERT INTO Tests (TESTNAME,TESTFILE) VALUES ('Демо','demo') RETURNING TEST_ID", soci::into(testId);
        sql << "INSERT INTO Appoint (FROMALL,TESTID) VALUES (1,:t)", soci::use(testId, "t");
        const std::string password = StoredPassword("pw");
        db::Transaction transaction(database);
        for (int i = 0; i < count; ++i) {
            const std::string login = "examinee" + std::to_string(i);
            int userId = 0;
            sql << "INSERT INTO Users (SYSLOGIN,SYSPASSWORD,FIRSTNAME,LASTNAME) VALUES (:l,:p,'Анна','Кузнецова') "
                   "RETURNING USER_ID",
                soci::use(login, "l"), soci::use(password, "p"), soci::into(userId);
            users.push_back(userId);
        }
        transaction.Commit();
        return testId;
    }

    // Every user starts the test and turns its first pages; then the server is gone.
    void RunUntilKilled(int testId, const std::vector<int>& users)
    {
        RegisterQuestionKinds();
        const TSettingsManager settings(home_);
        TDataManager data(settings);
        TErrorManager errors;
        TTestParserObj parser;
        TTestFileCache testFiles(parser);
        TTransformProcessor transformer;
        std::ostringstream logText;
        TServerLog log(logText);
        TResultRecorder recorder(settings.DatabaseFile(), settings.ReportFolder(), log);
        TRunClock clock;
        // Named as the server names its database, or the server sets the journal aside as another's.
        journal::TRunJournal journal(home_ / kJournalFolder, fs::weakly_canonical(settings.DatabaseFile()).string(), log,
                                     [&clock] { return clock.NowMillis(); });
        journal.Open();
        TServerModules modules{settings, data, errors, parser, testFiles, transformer, recorder, log};
        modules.Journal = &journal;
        modules.RunClock = &clock;
        for (const int user : users) {
            TRunningTest run(user, modules);
            run.Start(testId);
            for (int page = 0; page < kPagesIn; ++page)
                run.ApplyInput({{"CMD/NEXT", ""}});
        }
        journal.Stop();
    }

    fs::path root_;
    fs::path home_;
};

void BM_StartAfterKill(benchmark::State& state)
{
    const KilledClass killed(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        killed.RestoreJournal();
        std::ostringstream log;
        state.ResumeTiming();
        auto program = std::make_unique<TServerProgram>(killed.Home(), log);
        state.PauseTiming();
        program.reset();
        const std::string takenUp = "продолжены незавершенные прохождения: " + std::to_string(state.range(0)) + ";";
        if (log.str().find(takenUp) == std::string::npos) {
            state.SkipWithError(("not every run was taken up: " + log.str()).c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StartAfterKill)->Arg(1000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zelmora
