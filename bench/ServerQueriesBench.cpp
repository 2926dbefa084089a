// The queries behind the examinee's login, main page, test page and results page, for a user with
// 10,000 results of 100 appointed tests, among 5,000 users with results of their own.
#include "platform/XmlDocument.h"
#include "profiles/ViewProfile.h"
#include "server/DataManager.h"
#include "server/LoginCheck.h"
#include "server/SettingsManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

constexpr int kTests = 100;
constexpr int kReportsOfUser = 10000;
constexpr int kOtherUsers = 4999;
// With the user's own 10,000 this makes 4,999 * 20 + 10,000 = 109,980 result rows.
constexpr int kReportsPerOtherUser = 20;

// A temporary folder with a filled database, shared by the benchmarks below. data_ is built from
// *settings_, so it has to be declared after it.
class Library {
public:
    Library()
    {
        // mkdtemp writes the generated name over the X's in place, so it needs a mutable string.
        std::string pattern = (fs::temp_directory_path() / "zelmora-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        fs::create_directories(folder_ / "data/Reports");
        fs::create_directories(folder_ / "data/ViewProfiles");
        // Two profiles get a file, hidden.xml and plain.xml. Fill also names missing.xml, which is
        // not written here.
        TViewProfile hidden;
        hidden.ShowResults = false;
        hidden.SaveToFile(folder_ / "data/ViewProfiles/hidden.xml");
        TViewProfile().SaveToFile(folder_ / "data/ViewProfiles/plain.xml");
        settings_ = std::make_unique<TSettingsManager>(folder_);
        data_ = std::make_unique<TDataManager>(*settings_);
        Fill();
    }

    ~Library()
    {
        // The data manager goes before its folder is removed, while the settings it was built from
        // still exist. The error_code overload keeps a failed removal from throwing out of the
        // destructor.
        data_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    TDataManager& Data() { return *data_; }
    int UserId() const { return userId_; }

private:
    void Fill()
    {
        db::Database& database = data_->Connection();
        soci::session& sql = database.Session();
        // One transaction holds all 115,181 inserts, so the rows are not committed one by one.
        db::Transaction transaction(database);
        sql << "INSERT INTO Groops (GRNAME,AUTOREG) VALUES ('Группа',1)";
        int login = 0;
        // soci::use binds by reference: each execute reads the variable's current value. The loops
        // below therefore just assign and execute, and the bound variables must outlive their
        // statements.
        soci::statement addUser = (sql.prepare << "INSERT INTO Users (SYSLOGIN,GROOP) VALUES ('user' || :l, 3)",
                                   soci::use(login, "l"));
        for (login = 0; login <= kOtherUsers; ++login)
            addUser.execute(true);
        // Relies on keys counting from 1 in an empty Users table: key 1 is then user0, and the
        // others hold 2 to 5000.
        userId_ = 1;

        int test = 0, runCount = 0, autoRun = 0;
        std::string profile;
        soci::statement addTest =
            (sql.prepare << "INSERT INTO Tests (TESTNAME,RUNCOUNT,AUTORUN,VIEWPROF,TESTFILE) "
                            "VALUES ('Тест ' || :t,:r,:a,:v,'folder' || :t)",
             soci::use(test, "t"), soci::use(runCount, "r"), soci::use(autoRun, "a"), soci::use(profile, "v"));
        // The test number picks one route of appointment, and a CASE without ELSE gives NULL: test
        // 3 goes to user 1, test 4 to group 3, which every user above was put in, and test 5 sets
        // FROMALL. TESTID is the number itself, so the tests' keys must run from 1 in insertion
        // order.
        soci::statement appoint = (sql.prepare << "INSERT INTO Appoint (USERID,GROOPID,FROMALL,TESTID) VALUES "
                                                  "(CASE WHEN :t % 3 = 0 THEN 1 END, CASE WHEN :t % 3 = 1 THEN 3 END,"
                                                  " CASE WHEN :t % 3 = 2 THEN 1 ELSE 0 END, :t)",
                                   soci::use(test, "t"));
        for (test = 1; test <= kTests; ++test) {
            // The remainders mix the cases: test 7 gets 1000, 0 and hidden.xml; test 8 gets 0, 0
            // and missing.xml; test 10 gets 0, 1 and plain.xml.
            runCount = test % 2 == 0 ? 0 : 1000;
            autoRun = test % 10 == 0 ? 1 : 0;
            profile = test % 7 == 0 ? "hidden.xml" : test % 7 == 1 ? "missing.xml" : "plain.xml";
            addTest.execute(true);
            appoint.execute(true);
        }

        int user = 0, reportTest = 0, second = 0;
        soci::statement addReport =
            (sql.prepare << "INSERT INTO Reports (BEGDATE,USERID,TESTID,QUESTCOUNT,RATING,MAXRATING,RPERCENT,TIMESPEND,"
                            "TESTTIME,MARK,REPFILE) VALUES (printf('2024-01-01 %02d:%02d:%02d', :s / 3600 % 24,"
                            " :s / 60 % 60, :s % 60),:u,:t,10,7,10,70,300,600,'4','r.xml')",
             soci::use(second, "s"), soci::use(user, "u"), soci::use(reportTest, "t"));
        for (int i = 0; i < kReportsOfUser; ++i) {
            user = userId_;
            reportTest = i % kTests + 1;
            // 7919 shares no factor with 86,400, so the 10,000 times all differ and do not follow
            // insertion order: i = 1 gives 02:11:59, i = 11 gives 00:11:49. The product stays
            // below 80 million, within an int.
            second = (i * 7919) % 86400;
            addReport.execute(true);
        }
        // user is itself the bound variable, so the loop feeds the statement directly. Each user
        // takes 20 neighbouring tests, wrapping after the last: user 90 gets 91 to 100, then 1 to
        // 10.
        for (user = 2; user <= kOtherUsers + 1; ++user) {
            for (int i = 0; i < kReportsPerOtherUser; ++i) {
                reportTest = (user + i) % kTests + 1;
                second = i;
                addReport.execute(true);
            }
        }
        transaction.Commit();
    }

    fs::path folder_;
    std::unique_ptr<TSettingsManager> settings_;
    std::unique_ptr<TDataManager> data_;
    int userId_ = 0;
};

// Filled on the first call, which the benchmarks make before their timed loops. Repeated runs of a
// benchmark function then read the same rows instead of inserting them again.
Library& Shared()
{
    static Library library;
    return library;
}

// Ten tests have AUTORUN set, spread over the three routes: 10 comes by group, 20 by FROMALL, 30
// by user.
void BM_FindAutoRunTest(benchmark::State& state)
{
    Library& library = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(library.Data().FindAutoRunTest(library.UserId()));
}
BENCHMARK(BM_FindAutoRunTest)->Unit(benchmark::kMicrosecond);

// A login typed in another letter case than the one stored, among every user's login, by the
// lookup the server keeps prepared.
void BM_LoginCandidates(benchmark::State& state)
{
    Library& library = Shared();
    // Made outside the loop, so that only the lookup is timed. Fill stored the login sought as
    // user4321.
    TLoginQuery query(library.Data().Connection());
    for (auto _ : state)
        benchmark::DoNotOptimize(query.Find("USER4321").Users.size());
}
BENCHMARK(BM_LoginCandidates)->Unit(benchmark::kMicrosecond);

// The user's names that every test page shows.
void BM_UserNode(benchmark::State& state)
{
    Library& library = Shared();
    for (auto _ : state) {
        // A new document each time keeps nodes from piling up between iterations; making and
        // freeing it is part of the measured time.
        const xml::DocPtr page = xml::NewDocument("tc-out");
        library.Data().AddUserNode(xmlDocGetRootElement(page.get()), library.UserId());
    }
}
BENCHMARK(BM_UserNode)->Unit(benchmark::kMicrosecond);

void BM_TestList(benchmark::State& state)
{
    Library& library = Shared();
    for (auto _ : state) {
        const xml::DocPtr page = xml::NewDocument("tc-out");
        library.Data().AddTestListNode(xmlDocGetRootElement(page.get()), -1, library.UserId());
    }
}
BENCHMARK(BM_TestList)->Unit(benchmark::kMicrosecond);

// Of the user's 10,000 rows, 1,400 belong to the 14 tests with hidden.xml, 1,500 to the 15 with
// missing.xml and 7,100 to the other 71.
void BM_ResultList(benchmark::State& state)
{
    Library& library = Shared();
    for (auto _ : state) {
        const xml::DocPtr page = xml::NewDocument("tc-out");
        library.Data().AddResultListNode(xmlDocGetRootElement(page.get()), library.UserId());
    }
}
BENCHMARK(BM_ResultList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelmora
