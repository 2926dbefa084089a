/*
 * Checks how the server's SQLite database is made, opened again, brought up to date, kept private
 * and refused when its file has vanished. The fixture gives a test its own folder and settings;
 * Sql() or Data() opens the database when first asked and makes it if there is none. Dropping
 * data_ closes it, so data_.reset() followed by Data() or Sql() plays a stop and a restart of the
 * server on the same folder. The tests of failed creation call TDatabaseCreator directly. The
 * expected rows and messages are exact, so a change of the schema or of a text has to be made here
 * too.
 */
#include "platform/DatabaseValues.h"
#include "database/DatabaseCreator.h"
#include "server/tests/ServerFixture.h"

#include <gtest/gtest.h>

#include "platform/FileNames.h"

#include <sys/stat.h>

#include <algorithm>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

class DatabaseCreatorTest : public testing::ServerFixture {
protected:
    // Its name does not begin with the database's, so a removal of "tsdat.db*" leaves it in place.
    fs::path Marker() const { return folder_.Path() / "data/database-made.txt"; }
    // This one does begin with the database's name, so "tsdat.db*" would take it along with the
    // database.
    fs::path OldMarker() const { return folder_.Path() / "data/tsdat.db.created"; }
};

// The permission bits as stat() reports them; -1 for a path that is not there.
int Mode(const fs::path& path)
{
    // lstat does not follow a symbolic link, so a link would show its own bits and not those of
    // its target. The mask 07777 drops the file type and keeps the rest: a regular file with
    // st_mode 0100600 gives 0600.
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

TEST_F(DatabaseCreatorTest, NewDatabaseHoldsExactlyTheDefaultRows)
{
    // Nothing has opened the database yet. The file has to be absent here and present after the
    // Sql() below, which shows that the first use makes it.
    ASSERT_FALSE(fs::exists(settings_->DatabaseFile()));
    soci::session& sql = Sql();
    EXPECT_TRUE(fs::exists(folder_.Path() / "data/tsdat.db"));

    // Rows gives one string for a row, its columns joined by '|'. In "1|SYSLOGIN|0|60||||||Логин"
    // the five columns from FLSOURCETABLE to FLEMPTYVALUE are empty, which makes six bars in a row
    // before the caption. COALESCE writes a NULL in FLAGS as the word null, so it can't be
    // mistaken for an empty string.
    EXPECT_EQ(testing::Rows(sql, "SELECT FL_ID,FLNAME,FLTYPE,FLLENGTH,FLSOURCETABLE,FLSOURCEFIELD,FLSOURCEVALUE,FLSOURCEFILTER,"
                        "FLEMPTYVALUE,FLCAPTION,FLREGSHOW,FLREQUIRED,FLDUBL,FLUNIQUE,FLALLOWCHANGE,"
                        "COALESCE(FLAGS,'null') FROM SystemRegFields ORDER BY FL_ID"),
              (std::vector<std::string>{
                  "1|SYSLOGIN|0|60||||||Логин|1|1|0|1|0|null",
                  "2|SYSPASSWORD|1|60||||||Пароль|1|1|1|0|0|null",
                  "3|GROOP|3|0|Groops|GRNAME|GROOP_ID|AUTOREG=1 AND SYSREC=0|(НЕТ)|Группа|1|1|0|0|0|null",
                  "4|LASTNAME|0|60||||||Фамилия|1|0|0|0|1|null",
                  "5|FIRSTNAME|0|60||||||Имя|1|0|0|0|1|null",
                  "6|PATRONYMIC|0|60||||||Отчество|1|0|0|0|1|null",
                  "7|DOCUMENT|3|0|Documents|DOCNAME|USDOC_ID||(НЕТ)|Документ|0|0|0|0|1|null",
                  "8|DOCSERIES|0|8||||||Серия|0|0|0|0|1|null",
                  "9|DOCNUMBER|0|8||||||Номер|0|0|0|0|1|null",
                  "10|DOCDATE|0|10||||||Дата документа|0|0|0|0|1|null",
                  "11|DOCORG|0|50||||||Кем выдан|0|0|0|0|1|null",
                  "12|PHONEHOME|0|40||||||Домашний телефон|0|0|0|0|1|null",
                  "13|PHONEWORK|0|40||||||Служебный телефон|0|0|0|0|1|null",
                  "14|PHONEMOB|0|40||||||Мобильный телефон|0|0|0|0|1|null",
                  "15|ADDRES|2|0||||||Адрес|0|0|0|0|1|null",
                  "16|MAIL|0|80||||||e-mail|0|0|0|0|1|null",
                  "17|NOTES|2|0||||||Заметки|0|0|0|0|1|null",
              }));
    EXPECT_EQ(testing::Rows(sql, "SELECT USDOC_ID,DOCNAME,SYSREC FROM Documents ORDER BY USDOC_ID"),
              (std::vector<std::string>{"1|(НЕТ)|1", "2|Паспорт|0", "3|Военный билет|0", "4|Студенческий билет|0",
                                        "5|Служебное удостоверение|0"}));
    // Row 2 is the one that passes the filter "AUTOREG=1 AND SYSREC=0" of the GROOP field above;
    // the "(НЕТ)" row fails both halves of it.
    EXPECT_EQ(testing::Rows(sql, "SELECT GROOP_ID,GRNAME,AUTOREG,COALESCE(NOTES,'null'),SYSREC FROM Groops ORDER BY GROOP_ID"),
              (std::vector<std::string>{"1|(НЕТ)|0|null|1",
                                        "2|по умолчанию|1|Эта группа создана системой автоматически. Вы можете "
                                        "удалить или отредактировать эту группу|0"}));
    EXPECT_EQ(testing::Rows(sql, "SELECT SYS_ID,APPNAME,APPVERSION FROM Sysinfo"), (std::vector<std::string>{"1|Zelmora|1.8"}));
    for (const char* table : {"Users", "Tests", "Appoint", "Reports"})
        EXPECT_EQ(testing::Rows(sql, std::string("SELECT COUNT(*) FROM ") + table), std::vector<std::string>{"0"}) << table;

    // Ordering by rowid lists the tables as they were created, so this pins their order as well as
    // their names. The LIKE filter leaves out the tables SQLite keeps for itself.
    EXPECT_EQ(testing::Rows(sql, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY rowid"),
              (std::vector<std::string>{"SystemRegFields", "Documents", "Groops", "Users", "Tests", "Appoint",
                                        "Reports", "Sysinfo"}));
    // A '-' stands for a column without a default. GROOP and DOCUMENT default to 1, the key of the
    // "(НЕТ)" row in Groops and in Documents, so those rows have to keep the number 1.
    EXPECT_EQ(testing::Rows(sql, "SELECT name || ' ' || type || ' ' || COALESCE(dflt_value,'-') "
                        "FROM pragma_table_info('Users')"),
              (std::vector<std::string>{
                  "USER_ID INTEGER -", "DELETED INTEGER 0", "SYSLOGIN VARCHAR(60) -", "SYSPASSWORD VARCHAR(128) -",
                  "GROOP INTEGER 1", "LASTNAME VARCHAR(60) -", "FIRSTNAME VARCHAR(60) -", "PATRONYMIC VARCHAR(60) -",
                  "DOCUMENT INTEGER 1", "DOCSERIES VARCHAR(8) -", "DOCNUMBER VARCHAR(8) -", "DOCDATE VARCHAR(10) -",
                  "DOCORG VARCHAR(50) -", "PHONEHOME VARCHAR(40) -", "PHONEWORK VARCHAR(40) -",
                  "PHONEMOB VARCHAR(40) -", "ADDRES TEXT -", "MAIL VARCHAR(80) -", "NOTES TEXT -"}));
    // The filter drops the sqlite_autoindex entries that SQLite makes by itself for unique
    // constraints; only indexes created by name are compared.
    EXPECT_EQ(testing::Rows(sql, "SELECT name FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite%' ORDER BY name"),
              (std::vector<std::string>{"AppointByGroup", "AppointByTest", "AppointByUser", "ReportsByUserTest",
                                        "UsersByLogin"}));
    EXPECT_TRUE(Data().RegistrationAllowed());
}

TEST_F(DatabaseCreatorTest, EveryTableHasTheColumnsTheQueriesReadInTheirOrder)
{
    struct Case {
        const char* table;
        std::vector<std::string> columns;  // name, declared type, default; "*" marks NOT NULL
    };
    // Users is not in this list because the test above compares its columns.
    const Case cases[] = {
        {"SystemRegFields",
         {"FL_ID INTEGER -", "FLNAME VARCHAR(20) - *", "FLTYPE INTEGER -", "FLLENGTH INTEGER -", "FLSOURCETABLE TEXT -",
          "FLSOURCEFIELD TEXT -", "FLSOURCEVALUE TEXT -", "FLSOURCEFILTER TEXT -", "FLEMPTYVALUE TEXT -",
          "FLCAPTION VARCHAR(30) -", "FLREGSHOW INTEGER 0 *", "FLREQUIRED INTEGER 0 *", "FLDUBL INTEGER 0 *",
          "FLUNIQUE INTEGER 0 *", "FLALLOWCHANGE INTEGER 0 *", "FLAGS TEXT -"}},
        {"Documents", {"USDOC_ID INTEGER -", "DOCNAME VARCHAR(40) -", "SYSREC INTEGER 0 *"}},
        {"Groops",
         {"GROOP_ID INTEGER -", "GRNAME VARCHAR(100) -", "AUTOREG INTEGER 0 *", "NOTES TEXT -", "SYSREC INTEGER 0 *"}},
        {"Tests",
         {"TEST_ID INTEGER -", "DELETED INTEGER 0 *", "TESTNAME VARCHAR(100) -", "TESTTIME INTEGER -",
          "RUNCOUNT INTEGER -", "RLEVEL INTEGER -", "AUTORUN INTEGER 0 *", "MARKPROF TEXT -", "VIEWPROF TEXT -",
          "TESTFILE TEXT -"}},
        {"Appoint",
         {"APP_ID INTEGER -", "GROOPID INTEGER -", "USERID INTEGER -", "FROMALL INTEGER 0 *", "TESTID INTEGER -"}},
        {"Reports",
         {"REP_ID INTEGER -", "BEGDATE VARCHAR(19) -", "USERID INTEGER -", "TESTID INTEGER -", "QUESTCOUNT INTEGER -",
          "QANSWERED INTEGER -", "SECTCOUNT INTEGER -", "SANSWERED INTEGER -", "TIMESPEND INTEGER -",
          "MAXRATING INTEGER -", "RATING INTEGER -", "RPERCENT INTEGER -", "MARK TEXT -", "REPFILE TEXT -",
          "TESTFILE TEXT -", "TESTTIME INTEGER -"}},
        {"Sysinfo", {"SYS_ID INTEGER -", "APPNAME VARCHAR(20) - *", "APPVERSION VARCHAR(5) - *"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(testing::Rows(Sql(), std::string("SELECT name || ' ' || type || ' ' || COALESCE(dflt_value,'-') || "
                                          "CASE WHEN \"notnull\" THEN ' *' ELSE '' END FROM pragma_table_info('") +
                                  c.table + "')"),
                  c.columns);
        // The key numbers rows from 1 in insertion order.
        EXPECT_EQ(testing::Rows(Sql(), std::string("SELECT pk FROM pragma_table_info('") + c.table + "') WHERE cid=0"),
                  std::vector<std::string>{"1"});
    }
}

TEST_F(DatabaseCreatorTest, ExistingDatabaseIsOpenedUnchanged)
{
    // Takes away four of the five default documents and leaves "(НЕТ)". If opening filled in the
    // defaults again, the count below would be 5 and not 1.
    Sql() << "DELETE FROM Documents WHERE USDOC_ID>1";
    // Without this the query below would go to the connection already open and show nothing about
    // reopening.
    data_.reset();
    EXPECT_EQ(testing::Rows(Sql(), "SELECT COUNT(*) FROM Documents"), std::vector<std::string>{"1"});
}

TEST_F(DatabaseCreatorTest, LoginsAreLookedUpThroughAnIndexInANewAndInAnUpgradedDatabase)
{
    // The stored logins differ from the ones looked up in letter case and in outer spaces, so a
    // lookup that compared the bytes as they are would miss them.
    const int ivan = AddUser("Иван");
    const int tree = AddUser("  Ёлка ");
    const int street = AddUser("STRASSE");
    // SQLite uses an index on an expression only when the query contains that same expression, so
    // lower(trim(SYSLOGIN)) has to agree with the index definition. The plan's text names the
    // index when it is used.
    const auto lookupPlan = [&] {
        std::vector<std::string> plan = testing::Rows(
            Sql(), "EXPLAIN QUERY PLAN SELECT USER_ID FROM Users WHERE DELETED=0 AND lower(trim(SYSLOGIN))=lower('x')");
        std::string joined;
        for (const std::string& row : plan)
            joined += row + "\n";
        return joined;
    };
    // The order matters: the first pass takes the database as it was created, the second strips
    // the index from it and reopens it.
    for (const char* database : {"new", "older, without the index"}) {
        SCOPED_TRACE(database);
        if (std::string(database) != "new") {
            Sql() << "DROP INDEX UsersByLogin";
            // Shows that the plan does change when the index is gone; otherwise the check after
            // the reopening could pass without proving that the index was restored.
            ASSERT_EQ(lookupPlan().find("UsersByLogin"), std::string::npos);
            data_.reset();
        }
        EXPECT_NE(lookupPlan().find("USING INDEX UsersByLogin"), std::string::npos) << lookupPlan();
        // Users written after the upgrade are in the index too.
        const int late = AddUser("Пётр");
        // SQLite's built-in lower() folds ASCII letters only, so the Cyrillic cases need more than
        // that. " ЁЛКА" must find the stored "  Ёлка " with the spaces on both sides ignored,
        // while "иван2" must give -1, since a login that merely begins the same is no match.
        const struct {
            const char* login;
            int expected;
        } cases[] = {{"иВАН", ivan}, {"ИВАН", ivan}, {"ёлка", tree}, {" ЁЛКА", tree}, {"strasse", street},
                     {"ПЁТР", late}, {"иван2", -1}};
        for (const auto& c : cases)
            EXPECT_EQ(Data().CheckLogin(c.login, ""), c.expected) << c.login;
        // The next pass adds "Пётр" again; with this row left in place the login would belong to
        // two users.
        Sql() << "DELETE FROM Users WHERE USER_ID=:u", soci::use(late, "u");
    }
}

TEST_F(DatabaseCreatorTest, AFailureAtAnyStepLeavesNoFileAndNamesTheCause)
{
    const fs::path file = settings_->DatabaseFile();
    // The names run from the first table created to the last, with steps in between, so both an
    // almost empty and an almost finished database have to be cleaned up.
    for (const char* failingTable : {"SystemRegFields", "Groops", "Users", "Reports", "Sysinfo"}) {
        SCOPED_TRACE(failingTable);
        // The creator calls this function with a table's name as it works; an exception thrown
        // from it stands for a disk error at that step. Create must wrap it in a DatabaseError
        // that puts the file's path before the original text.
        const TDatabaseCreator creator([&](std::string_view table) {
            if (table == failingTable)
                throw Error("disk full after " + std::string(table));
        });
        try {
            creator.Create(file);
            FAIL() << "created";
        } catch (const db::DatabaseError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "cannot create database '" + file.string() + "': disk full after " + failingTable);
        }
        // Looks at the whole data folder, so a leftover journal or temporary file fails the check
        // as well as the database itself. The marker would be found here too; if it were left
        // behind, the next start would report a missing database instead of making one.
        EXPECT_TRUE(std::none_of(fs::directory_iterator(file.parent_path()), fs::directory_iterator(),
                                 [](const fs::directory_entry& entry) { return entry.is_regular_file(); }));
    }
    // The next start builds the database afresh.
    EXPECT_TRUE(Data().RegistrationAllowed());
}

TEST_F(DatabaseCreatorTest, DatabaseAndReportsAreReadableByTheServersUserOnlyFromEveryStart)
{
    const fs::path data = folder_.Path() / "data";
    // Written by the test and not by the server, so its mode has to be narrowed by the start that
    // the first Sql() below brings about.
    const fs::path report = folder_.Folder().Write("data/Reports/112345.xml", "<test-out/>");
    struct Case {
        const char* path;
        int mode;
    };
    // 0600 lets the owner read and write and gives others nothing. The folder needs 0700, because
    // a directory can't be entered without the execute bit.
    const Case cases[] = {
        {"tsdat.db", 0600}, {"tsdat.db-wal", 0600}, {"tsdat.db-shm", 0600}, {"Reports", 0700},
        {"Reports/112345.xml", 0600},
    };
    const auto expectModes = [&] {
        for (const Case& c : cases)
            EXPECT_EQ(Mode(data / c.path), c.mode) << c.path;
    };
    // A write makes sure that the -wal and -shm files exist; Mode would give -1 for them
    // otherwise.
    Sql() << "INSERT INTO Groops (GRNAME) VALUES ('Вечерники')";
    {
        SCOPED_TRACE("made");
        expectModes();
    }

    // Modes widened while the server was stopped are narrowed again at the next start.
    for (const Case& c : cases)
        fs::permissions(data / c.path, fs::perms::all);
    // When the last connection closes, SQLite normally removes the -wal and -shm files, so just
    // the database and the report are widened again below: fs::permissions throws for a path that
    // is not there. SQLite gives new side files the mode of the database file, so that one has to
    // be narrowed before they are made.
    data_.reset();
    fs::permissions(data / "tsdat.db", fs::perms::all);
    fs::permissions(report, fs::perms::all);
    Sql() << "INSERT INTO Groops (GRNAME) VALUES ('Заочники')";
    {
        SCOPED_TRACE("opened");
        expectModes();
    }
}

TEST_F(DatabaseCreatorTest, AMissingDatabaseIsMadeOnlyInAFolderThatNeverHadOne)
{
    const fs::path file = settings_->DatabaseFile();
    ASSERT_FALSE(fs::exists(Marker()));
    Data();
    EXPECT_TRUE(fs::is_regular_file(Marker()));

    // A folder readied before the marker was written gets it when its database opens.
    data_.reset();
    // Leaves a database without a marker; opening it must succeed and write the marker.
    fs::remove(Marker());
    Data();
    EXPECT_TRUE(fs::is_regular_file(Marker()));

    // "rm data/tsdat.db*" takes every file whose name begins with the database's; a folder that has
    // only the marker of an older version loses just the database and its journal files.
    const struct {
        const char* name;
        bool oldMarkerOnly;
    } cases[] = {{"rm tsdat.db*", false}, {"marker of an older version", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the database and the current marker in place before the files are taken away. The
        // reset after it closes the connection, so the files are removed from a stopped server.
        Data();
        data_.reset();
        const fs::path marker = c.oldMarkerOnly ? OldMarker() : Marker();
        if (c.oldMarkerOnly) {
            // A rename, so that the older marker is the only one left and the message has to name
            // that file.
            fs::rename(Marker(), OldMarker());
            // RemoveFilesStartingWith would not do here: it would delete "tsdat.db.created" too,
            // and a folder without a marker simply gets a new database.
            db::Database::RemoveFiles(file);
        } else {
            testing::RemoveFilesStartingWith(file.parent_path(), "tsdat.db");
        }
        try {
            Data();
            ADD_FAILURE() << "opened";
        } catch (const db::DatabaseError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "cannot open database '" + file.string() + "': the file is missing (it was there before, as '" +
                          marker.string() +
                          "' notes; restore it from a backup, or remove that file to start with an empty database)");
        }
        EXPECT_FALSE(fs::exists(file)) << "no empty database in its place";

        // The administrator who means to start afresh removes the marker too.
        fs::remove(marker);
        EXPECT_TRUE(Data().RegistrationAllowed());
        // The new marker has the current name in both passes, also when the one removed was the
        // older kind.
        EXPECT_TRUE(fs::is_regular_file(Marker()));
    }
}

TEST_F(DatabaseCreatorTest, CreationFailuresAreReportedAndTouchNothingElse)
{
    const fs::path file = settings_->DatabaseFile();
    try {
        // Create must not make the folder itself; the check after the catch looks for that.
        TDatabaseCreator().Create(folder_.Path() / "missing" / "tsdat.db");
        FAIL() << "created in a missing folder";
    } catch (const db::DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("cannot create database '"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(fs::exists(folder_.Path() / "missing"));

    // A file that is no SQLite database stands at the database's path. Creating over it and
    // opening it both have to fail, and its bytes are compared after each attempt, so a failure
    // that emptied or deleted the file would show.
    folder_.Folder().Write("data/tsdat.db", "not a database");
    EXPECT_THROW(TDatabaseCreator().Create(file), db::DatabaseError);
    EXPECT_EQ(ReadFileBytes(file), "not a database");
    EXPECT_THROW(Data(), db::DatabaseError);
    EXPECT_EQ(ReadFileBytes(file), "not a database");
}

}  // namespace
}  // namespace zelmora
