/*
 * Runs the module's clean-up operations against a real database and folder tree, then reads back
 * which rows and files are left. The purge and the store clean-up report through a TProcessSensor,
 * whose OnPosition callback the tests use to record the moves, to cancel, or to change the data
 * halfway. The result deletions check the order of row and file, and which file names may lead to
 * a removal.
 */
#include "console/core/tests/ConsoleFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class MaintenanceTest : public testing::ConsoleFixture {
protected:
    // Gives the key column as text in ascending order, so expected ids are compared as strings.
    // Both names are pasted into the SQL as they are and must be plain identifiers.
    std::vector<std::string> Ids(const std::string& table, const std::string& key)
    {
        return zelmora::testing::Rows(Sql(), "SELECT " + key + " FROM " + table + " ORDER BY " + key);
    }

    // Position moves of the sensor, "min..max: p1 p2 ...".
    std::string Progress(const TProcessSensor& sensor, const std::vector<int>& positions)
    {
        // A sensor with Min 0 and Max 3 that moved to 0 and 1 reads "0..3: 0 1", so one comparison
        // covers the range and the sequence of moves.
        std::string text = std::to_string(sensor.Min) + ".." + std::to_string(sensor.Max) + ":";
        for (const int position : positions)
            text += " " + std::to_string(position);
        return text;
    }
};

TEST_F(MaintenanceTest, PurgeRemovesTheDeletedTestsAndUsersThatNoResultNames)
{
    const int kept = AddUser("kept");
    const int tested = AddUser("tested", "", 2, true);
    AddUser("unused", "", 2, true);
    const int live = AddTest(Test("Живой"));
    const int withResult = AddTest(Test("С результатом").Deleted());
    AddTest(Test("Удалённый 1").Deleted());
    AddTest(Test("Удалённый 2").Deleted());
    // This report is what keeps both the deleted user and the deleted test it names; without it
    // the purge would take them too.
    AddReport(tested, withResult);

    TProcessSensor sensor;
    std::vector<int> positions;
    sensor.OnPosition = [&](TProcessSensor&, int position) { positions.push_back(position); };
    module_.PurgeDeleted(sensor);
    // Three deleted tests and two deleted users make a range of 5, yet there are six moves: the
    // last one goes one past Max.
    EXPECT_EQ(Progress(sensor, positions), "0..5: 1 2 3 4 5 6");
    EXPECT_THAT(Ids("Tests", "TEST_ID"), ElementsAre(std::to_string(live), std::to_string(withResult)));
    EXPECT_THAT(Ids("Users", "USER_ID"), ElementsAre(std::to_string(kept), std::to_string(tested)));
}

TEST_F(MaintenanceTest, ACancelStopsThePurgeAfterTheRowInHand)
{
    AddUser("gone", "", 2, true);
    AddTest(Test("Первый").Deleted());
    const int second = AddTest(Test("Второй").Deleted());
    TProcessSensor sensor;
    // The flag is set anew on each move, so a purge that moved on to 3 before looking at it would
    // find the cancel withdrawn.
    sensor.OnPosition = [](TProcessSensor& self, int position) { self.Cancelled = position == 2; };
    module_.PurgeDeleted(sensor);
    // Position 2 comes when the first test is already gone. The second test and the user, whose
    // turn would come later, both stay.
    EXPECT_THAT(Ids("Tests", "TEST_ID"), ElementsAre(std::to_string(second)));
    EXPECT_EQ(Ids("Users", "USER_ID").size(), 1u);
}

TEST_F(MaintenanceTest, TheStorageCleanUpMovesTheSensorAndStopsOnItsCancel)
{
    struct Case {
        int cancelAt;  // -1: never
        std::string progress;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {-1, "0..3: 0 1 2 3", {"b"}},
        {0, "0..3: 0", {"a", "b", "c"}},
        {1, "0..3: 0 1", {"b", "c"}},
    };
    // Names folder b as the file of a test, which is why a full clean-up removes a and c but
    // leaves b.
    Sql() << "INSERT INTO Tests (TESTNAME,TESTFILE) VALUES ('Named','b')";
    for (const Case& c : cases) {
        // Puts back what the previous case removed; create_directories accepts the folders that
        // are still there.
        for (const char* name : {"a", "b", "c"})
            fs::create_directories(folder_.Path() / "cache" / name);
        TProcessSensor sensor;
        std::vector<int> positions;
        // Unlike the purge, the moves here start at 0, before anything is removed: a cancel at 0
        // leaves all three folders, a cancel at 1 costs only a.
        sensor.OnPosition = [&](TProcessSensor& self, int position) {
            positions.push_back(position);
            self.Cancelled = position == c.cancelAt;
        };
        module_.CleanTestStore(sensor);
        EXPECT_EQ(Progress(sensor, positions), c.progress) << c.cancelAt;
        EXPECT_EQ(module_.TestStore().GetStoreFolders(), c.left) << c.cancelAt;
    }
}

TEST_F(MaintenanceTest, AResultRecordedWhileThePurgeRunsKeepsItsTestAndUser)
{
    const int user = AddUser("late", "", 2, true);
    AddTest(Test("Первый").Deleted());
    const int second = AddTest(Test("Второй").Deleted());
    TProcessSensor sensor;
    // The server records a run of the second test as the first one is removed.
    sensor.OnPosition = [&](TProcessSensor&, int position) {
        if (position == 2)
            AddReport(user, second);
    };
    // When the purge starts, no result names the second test or the user. Both survive only if
    // results are looked up as each row's turn comes, not from a list made beforehand.
    module_.PurgeDeleted(sensor);
    EXPECT_THAT(Ids("Tests", "TEST_ID"), ElementsAre(std::to_string(second)));
    EXPECT_THAT(Ids("Users", "USER_ID"), ElementsAre(std::to_string(user)));
}

TEST_F(MaintenanceTest, DeletingAResultRemovesOnlyAPlainReportFileOfTheReportFolder)
{
    const fs::path reports = folder_.Path() / "data/Reports";
    const fs::path outside = folder_.Path() / "data/tsdat-notes.xml";
    const auto write = [](const fs::path& file) { std::ofstream(file) << "<report/>"; };
    write(outside);
    write(reports / "own.xml");
    fs::create_symlink(outside, reports / "link.xml");
    const int userId = AddUser("ivanov");
    const int testId = AddTest(Test("Дроби"));

    struct Case {
        std::string repFile;
        fs::path removed;  // empty: nothing
    };
    // Joining a folder with an absolute path yields that path alone, and joining it with an empty
    // name yields the folder itself, so neither may reach the removal as a plain file name.
    const Case cases[] = {
        {"own.xml", reports / "own.xml"},
        {"../tsdat-notes.xml", {}},
        {outside.string(), {}},
        {"link.xml", {}},
        {"", {}},
        {"..", {}},
    };
    for (const Case& c : cases) {
        const int reportId = AddReport(userId, testId, "2007-03-01 09:05:03", c.repFile);
        module_.DeleteResult(reportId);
        // The row goes in every case, whether or not its file name is acceptable; each round
        // starts with an empty table, so one leftover would show.
        EXPECT_TRUE(Ids("Reports", "REP_ID").empty()) << c.repFile;
        if (!c.removed.empty())
            EXPECT_FALSE(fs::exists(c.removed)) << c.repFile;
    }
    EXPECT_TRUE(fs::exists(outside));
    // Looks at the link itself, where exists would follow it to the target and miss the removal of
    // the link.
    EXPECT_TRUE(fs::is_symlink(reports / "link.xml"));
    EXPECT_TRUE(fs::exists(reports));
}

TEST_F(MaintenanceTest, AResultWhoseRowCannotBeDeletedKeepsItsReportFile)
{
    const fs::path file = folder_.Path() / "data/Reports/r1.xml";
    std::ofstream(file) << "<report/>";
    const int reportId = AddReport(AddUser("ivanov"), AddTest(Test("Дроби")), "2007-03-01 09:05:03", "r1.xml");
    // Makes the row's deletion fail. The file has to be removed after the row, or a failure here
    // would leave a result pointing to a report that is gone.
    FailOn("DELETE ON Reports", "1");
    EXPECT_THROW(module_.DeleteResult(reportId), Error);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(Ids("Reports", "REP_ID").size(), 1u);
}

}  // namespace
}  // namespace zelmora::console
