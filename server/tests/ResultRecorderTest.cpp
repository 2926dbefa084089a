#include "platform/FileNames.h"
#include "server/tests/RunFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace zelmora {
namespace {

using ::testing::HasSubstr;

// Runs that end at once, as when a class finishes together: every run is stored with its own
// report, and one that the database refuses holds up nobody else.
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
    for (int rating = 0; rating < kRuns; ++rating)
        runs.push_back(Submit(testId, rating));

    ASSERT_TRUE(testing::Eventually([&] { return StoredReports().size() == kRuns - 1; })) << RecorderLog();
    EXPECT_FALSE(runs[kRefused]->Saved());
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
    for (const auto& run : runs)
        EXPECT_TRUE(run->Saved());
}

}  // namespace
}  // namespace zelmora
