/*
 * Runs OptimizeDatabase on a real database file: once undisturbed, to see that the file shrinks
 * and the right rows stay, and then against a second connection that holds a lock, to see that the
 * step reports an error. The Keys helper of the fixture supplies the rows expected to remain in
 * both tests.
 */
#include "console/core/DataModule2Compact.h"
#include "console/core/tests/ConsoleFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;

class CompactTest : public testing::ConsoleFixture {
protected:
    std::uintmax_t Size(const std::string& suffix = "")
    {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(module_.Paths().DatabaseFile.string() + suffix, error);
        // A missing file counts as empty, so the check of the "-wal" file passes whether it was
        // emptied or removed.
        return error ? 0 : size;
    }
};

TEST_F(CompactTest, TheDatabaseStepPurgesAndShrinksTheFileKeepingEveryLiveRow)
{
    const int tested = AddUser("tested", "", 2, true);
    AddUser("live");
    const int withResult = AddTest(Test("С результатом").Deleted());
    // The report ties a deleted user to a deleted test, and both must therefore outlive the purge.
    AddReport(tested, withResult);
    AddTest(Test("Живой"));
    for (int i = 0; i < 40; ++i)
        AddTest(Test("Удалённый " + std::to_string(i)).Deleted());
    // Each of the 40 purgeable names grows by 4000 random bytes written as 8000 hex digits, about
    // 320,000 characters together, so removing them must more than halve the file.
    Sql() << "UPDATE Tests SET TESTNAME = TESTNAME || hex(randomblob(4000)) WHERE DELETED=1 AND TEST_ID<>"
          << withResult;
    // Moves the pages still in the write-ahead log into the main file; otherwise the size measured
    // below would miss them.
    Sql() << "PRAGMA wal_checkpoint(TRUNCATE)";
    const std::vector<std::string> kept = Keys(true);
    ASSERT_LT(kept.size(), Keys().size());
    const std::uintmax_t before = Size();

    TProcessSensor sensor;
    OptimizeDatabase(module_, sensor);
    EXPECT_EQ(Keys(), kept);
    EXPECT_LT(Size(), before / 2);
    EXPECT_EQ(Size("-wal"), 0u);
    EXPECT_EQ(zelmora::testing::Rows(Sql(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // No free pages left means the space was given back to the file system, not just marked for
    // reuse.
    EXPECT_EQ(zelmora::testing::Rows(Sql(), "PRAGMA freelist_count"), std::vector<std::string>{"0"});
}

// Another program holding the database makes the step fail, whether or not anything was to be
// purged: a writer before any row goes, a reader when the file is to be compacted.
TEST_F(CompactTest, ADatabaseHeldElsewhereIsAnErrorNeverDone)
{
    struct Case {
        const char* name;
        bool deletedRows;
        bool purged;
        std::function<void(db::Database&)> hold;
    };
    const Case cases[] = {
        {"writer, nothing to purge", false, false,
         [](db::Database& other) {
             other.Session() << "BEGIN IMMEDIATE";
             other.Session() << "INSERT INTO Groops (GRNAME) VALUES ('чужая')";
         }},
        {"writer, rows to purge", true, false,
         [](db::Database& other) {
             other.Session() << "BEGIN IMMEDIATE";
             other.Session() << "INSERT INTO Groops (GRNAME) VALUES ('чужая')";
         }},
        {"reader", true, true,
         [](db::Database& other) {
             other.Session() << "BEGIN";
             int count = 0;
             // A plain BEGIN takes no lock; it is this first read that opens the read transaction.
             other.Session() << "SELECT count(*) FROM Users", soci::into(count);
         }},
    };
    // Keeps each blocked attempt short, since every case is meant to run into the lock.
    module_.Connection().SetBusyTimeout(std::chrono::milliseconds(50));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.deletedRows)
            AddTest(Test("Удалённый").Deleted());
        // Taken before the lock: a writer stops the step before any row goes, so all keys are
        // expected, while a reader lets the purge through and only the live ones remain.
        const std::vector<std::string> keys = Keys(c.purged);
        db::Database other = db::Database::Open(module_.Paths().DatabaseFile);
        c.hold(other);
        TProcessSensor sensor;
        try {
            OptimizeDatabase(module_, sensor);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "База данных занята другой программой.\r\nПопробуйте повторить операцию позже");
        }
        other.Session() << "ROLLBACK";
        EXPECT_EQ(Keys(), keys);
    }
}

}  // namespace
}  // namespace zelmora::console
