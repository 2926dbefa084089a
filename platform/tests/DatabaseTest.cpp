/*
 * Runs the database layer against real SQLite files: opening and creating, connection setup,
 * nested transactions, file removal and the reading of stored values. The fixture gives each of
 * its tests a new folder and an empty Items table, which Insert fills and Count measures over the
 * same connection. The expected keys and counts therefore start from an empty table. The later
 * tests do without the fixture and make a folder of their own where they need one.
 */
#include "platform/Database.h"
#include "platform/DatabaseValues.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zelmora::db {
namespace {

namespace fs = std::filesystem;

// A database with one small table, in a folder of its own.
class DatabaseTest : public ::testing::Test {
protected:
    DatabaseTest() : db_(CreateInDataFolder(folder_))
    {
        // HIDDEN gets its default from the dialect's flag type, so Insert can leave that column
        // out.
        db_.Session() << "CREATE TABLE Items(ID " + db_.Dialect().KeyColumnType() + ", NAME " +
                             db_.Dialect().TextColumnType(40) + ", HIDDEN " + db_.Dialect().FlagColumnType() + ")";
    }

    static Database CreateInDataFolder(const testing::TempFolder& folder)
    {
        // The folder has to exist first: Database::Create does not make it, as the first test
        // checks.
        fs::create_directory(folder.Path() / "data");
        return Database::Create(folder.Path() / "data" / "test.db");
    }

    fs::path File() const { return folder_.Path() / "data" / "test.db"; }

    int Insert(const std::string& name)
    {
        int id = 0;
        // The dialect's clause makes the INSERT return the new key as a row, so into(id) receives
        // it without a second query.
        db_.Session() << "INSERT INTO Items(NAME) VALUES (:parName)" + db_.Dialect().ReturningKey("ID"),
            soci::use(name, "parName"), soci::into(id);
        return id;
    }

    int Count()
    {
        int count = 0;
        db_.Session() << "SELECT COUNT(*) FROM Items", soci::into(count);
        return count;
    }

    // The order of these two matters: db_ is created inside folder_, and is destroyed before the
    // folder goes.
    testing::TempFolder folder_;
    Database db_;
};

TEST_F(DatabaseTest, OpeningAMissingFileFailsAndCreatesNothing)
{
    const fs::path missing = folder_.Path() / "data" / "absent.db";
    try {
        Database::Open(missing);
        FAIL() << "opened a missing database";
    } catch (const DatabaseError& error) {
        // The whole message is compared, so a change to its wording has to be made here too.
        EXPECT_EQ(std::string(error.what()), "cannot open database '" + missing.string() + "': no such file");
    }
    EXPECT_FALSE(fs::exists(missing));
    // The fixture has already created this file, so Create must refuse it rather than open or
    // overwrite it.
    EXPECT_THROW(Database::Create(File()), DatabaseError);
    EXPECT_THROW(Database::Create(folder_.Path() / "no-folder" / "x.db"), DatabaseError);
}

TEST_F(DatabaseTest, EveryConnectionIsPrepared)
{
    // The busy timeout and the lower() function belong to one connection, so a second one shows
    // that Open sets them up as well.
    Database other = Database::Open(File());
    std::string mode;
    int timeout = 0;
    other.Session() << "PRAGMA journal_mode", soci::into(mode);
    other.Session() << "PRAGMA busy_timeout", soci::into(timeout);
    EXPECT_EQ(mode, "wal");
    EXPECT_GT(timeout, 0);

    std::string lowered;
    soci::indicator nullness = soci::i_ok;
    // SQLite's built-in lower() changes ASCII letters only, so this fails if the replacement is
    // not registered.
    other.Session() << "SELECT lower('ПРИВЕТ, Ёж! ÄÖ Straße')", soci::into(lowered);
    EXPECT_EQ(lowered, "привет, ёж! äö straße");
    // NULL must stay NULL and not become an empty string. The indicator is needed because SOCI
    // throws when it reads NULL without one.
    other.Session() << "SELECT lower(NULL)", soci::into(lowered, nullness);
    EXPECT_EQ(nullness, soci::i_null);
}

TEST_F(DatabaseTest, NoCaseComparisonFindsCyrillicInAnyCase)
{
    Insert("Иванов");
    Insert("ivanov");
    const std::string wanted = "ИВАНОВ";
    int found = 0;
    db_.Session() << "SELECT COUNT(*) FROM Items WHERE " + db_.Dialect().NoCase("NAME") + "=" +
                         db_.Dialect().NoCase(":parName"),
        soci::use(wanted, "parName"), soci::into(found);
    // Only the Cyrillic row matches; "ivanov" looks alike when read aloud but consists of other
    // letters.
    EXPECT_EQ(found, 1);
}

TEST_F(DatabaseTest, TransactionKeepsOnlyWhatIsCommitted)
{
    EXPECT_EQ(Insert("first"), 1);
    {
        Transaction transaction(db_);
        // The block ends without Commit(), so the destructor takes the row back.
        Insert("dropped");
    }
    EXPECT_EQ(Count(), 1);
    try {
        Transaction transaction(db_);
        Insert("dropped too");
        // Run() has to turn the failure into a DatabaseError that names the table. The exception
        // skips Commit(), and if none were thrown, the row would be kept and the count below would
        // be 2.
        db_.Run([&] { db_.Session() << "INSERT INTO Nowhere VALUES (1)"; });
        transaction.Commit();
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("Nowhere"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Count(), 1);
    {
        Transaction transaction(db_);
        Insert("kept");
        transaction.Commit();
    }
    EXPECT_EQ(Count(), 2);
}

TEST_F(DatabaseTest, ATransactionInsideAnotherIsAPartOfIt)
{
    {
        // The inner one given up takes back only its own rows; the outer one given up, everything.
        Transaction outer(db_);
        Insert("outer");
        {
            Transaction inner(db_);
            Insert("inner, given up");
        }
        {
            Transaction inner(db_);
            Insert("inner, kept");
            inner.Commit();
        }
        // "outer" and "inner, kept" are there; the row of the inner transaction that was given up
        // is gone.
        EXPECT_EQ(Count(), 2);
    }
    // The inner Commit() did not make its row permanent: it went with the outer transaction.
    EXPECT_EQ(Count(), 0);
    {
        Transaction outer(db_);
        {
            Transaction inner(db_);
            Insert("inner");
            inner.Commit();
        }
        outer.Commit();
    }
    EXPECT_EQ(Count(), 1);
    // After both ended, the next one is outermost again: it can be given up alone.
    {
        Transaction transaction(db_);
        Insert("dropped");
    }
    EXPECT_EQ(Count(), 1);
}

TEST_F(DatabaseTest, RemoveFilesTakesTheJournalsToo)
{
    Insert("x");
    db_.Close();
    // SQLite normally deletes its journals when the last connection closes, so stand-alone ones
    // are written here to give RemoveFiles something to remove.
    for (const char* suffix : {"-wal", "-shm"})
        std::ofstream(File().string() + suffix) << "x";
    Database::RemoveFiles(File());
    EXPECT_TRUE(fs::is_empty(File().parent_path()));
    // A closed database reports its use as an error instead of opening the file again.
    EXPECT_THROW(db_.Session(), DatabaseError);
}

TEST(DatabaseFile, PathsWithBlanksAndEqualsSignsWork)
{
    testing::TempFolder folder;
    // Blanks and "=" separate options in a SOCI connection string, so this path works only if it
    // is passed on as one value. A path with a double quote is expected to be refused.
    const fs::path file = folder.Path() / "my data=1" / "test db.db";
    fs::create_directory(file.parent_path());
    Database::Create(file).Close();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_NO_THROW(Database::Open(file));
    EXPECT_THROW(Database::Create(folder.Path() / "a\"b.db"), Error);
}

TEST(DatabaseValues, ColumnsReadWhateverTheirStoredType)
{
    testing::TempFolder folder;
    Database db = Database::Create(folder.Path() / "v.db");
    db.Session() << "CREATE TABLE V(T TEXT, I INTEGER, R REAL, N TEXT)";
    db.Session() << "INSERT INTO V VALUES ('  42 ', 7, 2.5, NULL)";
    soci::row row;
    // The columns cover text, integer, real and NULL, and I + 1 is an expression without a
    // declared type.
    db.Session() << "SELECT T, I, R, N, I + 1 FROM V", soci::into(row);
    EXPECT_EQ(TextAt(row, 0), "  42 ");
    // The blanks around the number are ignored for an integer, though TextAt keeps them.
    EXPECT_EQ(IntegerAt(row, 0), 42);
    EXPECT_EQ(TextAt(row, 1), "7");
    EXPECT_EQ(IntegerAt(row, 1), 7);
    EXPECT_EQ(TextAt(row, 2), "2.5");
    // NULL reads as an empty string, as 0 and as false, without an exception.
    EXPECT_EQ(TextAt(row, 3), "");
    EXPECT_EQ(IntegerAt(row, 3), 0);
    EXPECT_FALSE(FlagAt(row, 3));
    // I + 1 is 8, so any non-zero value counts as true, not just 1.
    EXPECT_TRUE(FlagAt(row, 4));
}

TEST(DatabaseValues, StoredTimesAndPlainNames)
{
    const auto parsed = ParseStoredTime("2007-03-01 09:05:03");
    // An assertion, because the lines below dereference the result.
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->year, 2007);
    EXPECT_EQ(parsed->month, 3);
    EXPECT_EQ(parsed->day, 1);
    EXPECT_EQ(parsed->hour, 9);
    EXPECT_EQ(parsed->minute, 5);
    EXPECT_EQ(parsed->second, 3);
    // Each entry breaks one rule: no text, no time, month 13, "T" as separator, a one-digit hour,
    // a letter among the digits.
    for (const char* bad : {"", "2007-03-01", "2007-13-01 00:00:00", "2007-03-01T09:05:03", "2007-03-01 9:05:03",
                            "20a7-03-01 09:05:03"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseStoredTime(bad));
    }

    for (const char* good : {"SYSLOGIN", "GROOP_ID", "_x", "a1"})
        EXPECT_TRUE(IsPlainSqlName(good)) << good;
    // "Имя" fails because only ASCII letters count as plain.
    for (const char* bad : {"", "1A", "A B", "A;DROP", "Имя", "A)", "GROOP--"})
        EXPECT_FALSE(IsPlainSqlName(bad)) << bad;
}

}  // namespace
}  // namespace zelmora::db
