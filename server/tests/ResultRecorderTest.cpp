#include "platform/FileNames.h"
#include "server/tests/RunFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>

namespace zelmora {
namespace {

using ::testing::HasSubstr;

// Runs that end at once, as when a class finishes together: every run is stored with its own
// report, and one that the database refuses holds up nobody else. Whoever waits for a run (its end
// page) is woken once it is stored, and not before.
class ResultRecorderTest : public testing::RunFixture {
protected:
    // A finished run told apart by its rating, which its report repeats.
    std::shared_ptr<const TRecordState> Submit(int testId, int rating)
    {
        TResultInfo info;
        info.BEGDATE = Clock::Instance().Now();
        info.USERID = userId_;
        info.TESTID = testId;
        info.QUESTCOUNT = 20;
        info.RATING = rating;
        info.TESTFILE = "capitals";
        return Recorder().Submit(info, "<report rating=\"" + std::to_string(rating) + "\"/>");
    }

    // REPFILE by RATING of every stored row.
    std::map<int, std::string> StoredReports()
    {
        std::map<int, std::string> files;
        const soci::rowset<soci::row> rows = (Sql().prepare << "SELECT RATING, REPFILE FROM Reports");
        for (const soci::row& row : rows)
            files.emplace(row.get<int>(0), row.get<std::string>(1));
        return files;
    }
};

TEST_F(ResultRecorderTest, RunsEndedTogetherAreEachStoredOnceAndARefusedOneHoldsUpNobody)
{
    const int testId = AddTest(Test("Столицы").Folder("capitals"));
    constexpr int kRuns = 600;  // more than one transaction takes
    constexpr int kRefused = 300;
    Sql() << "CREATE TRIGGER refuse BEFORE INSERT ON Reports WHEN NEW.RATING = " + std::to_string(kRefused) +
                 " BEGIN SELECT RAISE(ABORT, 'disk full'); END";
    std::vector<std::shared_ptr<const TRecordState>> runs;
    std::deque<std::atomic<int>> wakeUps(kRuns);
    for (int rating = 0; rating < kRuns; ++rating) {
        runs.push_back(Submit(testId, rating));
        runs.back()->WhenSaved([&wakeUps, rating] { ++wakeUps[rating]; });
    }

    ASSERT_TRUE(testing::Eventually([&] { return StoredReports().size() == kRuns - 1; })) << RecorderLog();
    EXPECT_FALSE(runs[kRefused]->Saved());
    EXPECT_EQ(wakeUps[kRefused], 0);
    EXPECT_THAT(RecorderLog(), HasSubstr("disk full"));

    Sql() << "DROP TRIGGER refuse";
    WaitForRecords();
    const std::map<int, std::string> stored = StoredReports();
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(kRuns));
    EXPECT_EQ(ReportFiles().size(), static_cast<std::size_t>(kRuns)) << "no report without its row";
    for (const auto& [rating, file] : stored) {
        EXPECT_EQ(ReadFileBytes(Programs() / "data/Reports" / file), "<report rating=\"" + std::to_string(rating) + "\"/>")
            << "each row points to its own report";
    }
    for (int rating = 0; rating < kRuns; ++rating) {
        EXPECT_TRUE(runs[rating]->Saved());
        EXPECT_EQ(wakeUps[rating], 1) << rating;
    }
    // A run stored already wakes its waiter at once.
    runs[0]->WhenSaved([&wakeUps] { ++wakeUps[0]; });
    EXPECT_EQ(wakeUps[0], 2);
}

}  // namespace
}  // namespace zelmora
