/*
 * Exercises the server's database layer: logins, password hashing, registration, appointed tests,
 * result lists and stored reports. A test puts rows in through the fixture's helpers or by plain
 * SQL, calls Data(), and compares the returned value, the stored row or the XML gathered under
 * Page(). Many expectations name row keys as literals, such as id 2 for the second test added, so
 * the order of the inserts in a test matters. Some tests open a second connection to the same
 * database file, to stand for another program or to run the password conversion apart from Data().
 */
#include "platform/DatabaseValues.h"
#include "platform/FileNames.h"
#include "platform/PasswordHash.h"
#include "profiles/ViewProfile.h"
#include "server/LoginCheck.h"
#include "server/PlainPasswords.h"
#include "server/ServerException.h"
#include "server/tests/ServerFixture.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

class DataManagerTest : public testing::ServerFixture {
protected:
    // Saves the profile under the given name in the folder the settings point to. A test row
    // refers to a profile by file name only, so the name here has to match the one given to
    // ViewProfile(), apart from its case.
    void WriteViewProfile(const std::string& name, bool showResults, bool showReport)
    {
        TViewProfile profile;
        profile.ShowResults = showResults;
        profile.ShowReport = showReport;
        profile.SaveToFile(settings_->ViewProfileFolder() / name);
    }

    // Only Error and what derives from it is caught; another exception leaves the helper and fails
    // the test. When nothing is thrown the result is a text that equals no expected message, so
    // the comparison shows what happened.
    std::string ErrorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const Error& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST_F(DataManagerTest, LoginMatchesTheLoginInAnyCaseAndThePasswordExactly)
{
    const int ivan = AddUser("Иван", "secret");
    // Blanks at the end of the password given here do not count, but blanks typed at login do:
    // "pass" opens the account and "pass  " does not.
    const int trailing = AddUser("petr", "pass  ");
    AddUser("gone", "x", 2, /*deleted=*/true);
    const int blank = AddUser("blank", "");
    // Stored with blanks around, as an older version let it.
    const int olga = AddUser("  olga ", "pw");
    struct Case {
        const char* login;
        const char* password;
        int expected;
    };
    // Blanks around the typed login are ignored and its case too, Cyrillic included. A login that
    // is empty or all blanks finds nobody, while an empty password is good for the account whose
    // own password is empty.
    const Case cases[] = {
        {"Иван", "secret", ivan},   {"иВАН", "secret", ivan},  {"Иван", "Secret", -1}, {"Иван", "secret ", -1},
        {"Иван ", "secret", ivan},  {" \tиван ", "secret", ivan}, {"petr", "pass", trailing}, {"petr", "pass  ", -1},
        {"gone", "x", -1},          {"nobody", "", -1},        {"", "", -1},          {"   ", "", -1},
        {"blank", "", blank},       {"blank", " ", -1},        {"olga", "pw", olga},  {" OLGA", "pw", olga},
    };
    // The server's own lookup keeps its query prepared from one login to the next.
    TLoginLookup kept(settings_->DatabaseFile());
    // Each case is put to both lookups, so a query that has already served other logins must
    // answer exactly like the data manager.
    const auto opens = [&](const char* login, const char* password, int expected) {
        SCOPED_TRACE(std::string(login) + "/" + password);
        EXPECT_EQ(Data().CheckLogin(login, password), expected);
        EXPECT_EQ(kept.Check(login, password), expected);
    };
    for (const Case& c : cases)
        opens(c.login, c.password, c.expected);

    // Passwords switched off: any password lets the user in, the deleted one still not.
    Sql() << "UPDATE SystemRegFields SET FLREGSHOW=0 WHERE FLNAME='SYSPASSWORD'";
    // The kept lookup was made before the setting changed, so it has to notice the change at its
    // next check and not remember how passwords were treated earlier.
    opens("ИВАН", "anything", ivan);
    opens("gone", "x", -1);
    opens("late", "", -1);
    // AddUser runs while the arguments are evaluated, before either lookup is asked. The same
    // login was refused one line earlier, so a miss must not be remembered.
    opens("late", "", AddUser("late", "pw"));
}

// Rows as an older version wrote them, or as somebody typed them in by hand.
class StoredPasswordsTest : public DataManagerTest {
protected:
    // Writes the password column directly, since InsertUser would trim and hash the value. The key
    // comes back from the INSERT itself through RETURNING.
    int InsertPlain(const std::string& login, const std::string& password)
    {
        int id = 0;
        Sql() << "INSERT INTO Users (SYSLOGIN,SYSPASSWORD) VALUES (:l,:p) RETURNING USER_ID", soci::use(login, "l"),
            soci::use(password, "p"), soci::into(id);
        return id;
    }
    // The caller chooses the connection to read through. The indicator is needed because SOCI
    // throws when it fetches NULL into a plain string; here NULL becomes the text "null", which
    // differs from an empty password.
    std::string StoredOf(db::Database& database, int userId)
    {
        std::string stored;
        soci::indicator null = soci::i_ok;
        database.Session() << "SELECT SYSPASSWORD FROM Users WHERE USER_ID=:u", soci::use(userId, "u"),
            soci::into(stored, null);
        return null == soci::i_null ? "null" : stored;
    }
};

TEST_F(StoredPasswordsTest, PlainPasswordsOpenTheirAccountsBeforeAndAfterTheyAreHashed)
{
    const std::string alreadyHashed = StoredPassword("kept");
    struct Case {
        const char* login;
        std::string stored;         // as found in the database
        const char* opens;          // a password that logs in, or null for none
        std::vector<std::string> refused;
        // A null pointer here means that the conversion must leave the stored value exactly as it
        // was.
        const char* after;          // the stored value after opening: "hash", or exactly this
    };
    // The "hashed before" row keeps a pointer into alreadyHashed, so that string has to outlive
    // this array and stay unchanged.
    const Case cases[] = {
        {"plain", "secret", "secret", {"secret ", "Secret", ""}, "hash"},
        {"blanks around", "  pass \t", "pass", {"  pass \t", ""}, "hash"},
        {"empty", "", "", {" ", "x"}, ""},
        {"blanks only", "   ", "", {"   ", "x"}, ""},
        {"hashed before", alreadyHashed, "kept", {"kept "}, alreadyHashed.c_str()},
        {"hashed, blanks around", " " + alreadyHashed + " ", "kept", {"kept "}, nullptr},
        {"cannot be hashed", std::string("a\0b", 3), nullptr, {std::string("a\0b", 3), "a", ""}, "hash"},
    };
    std::vector<int> ids;
    for (const Case& c : cases)
        ids.push_back(InsertPlain(c.login, c.stored));
    // Run once before and once after the conversion with the same expectations, so that hashing
    // may neither lock a user out nor let a new password in. The index ties cases[i] to the row
    // ids[i].
    const auto logins = [&](const char* when) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.login) + ", " + when);
            if (c.opens != nullptr)
                EXPECT_EQ(Data().CheckLogin(c.login, c.opens), ids[i]);
            for (const std::string& wrong : c.refused)
                EXPECT_EQ(Data().CheckLogin(c.login, wrong), -1) << wrong;
        }
    };
    logins("before hashing");

    db::Database database = db::Database::Open(settings_->DatabaseFile());
    // The four changed rows are "plain", "blanks around", "cannot be hashed" and "blanks only".
    // The empty password and the two values that already hold a hash are not counted.
    EXPECT_EQ(TPlainPasswords::Convert(database), 4) << "the blank one is stored empty";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.login);
        // Read through the data manager's connection, not the one that converted, so the new
        // values must be committed and visible to others.
        const std::string stored = StoredOf(Data().Connection(), ids[i]);
        if (c.after == nullptr)
            EXPECT_EQ(stored, c.stored) << "left as it was";
        else if (std::string(c.after) == "hash")
            EXPECT_TRUE(IsPasswordHash(stored)) << stored;
        else
            EXPECT_EQ(stored, c.after);
    }
    logins("after hashing");
    // A second run must find no work: hashes are recognised as such, and the password of blanks is
    // now empty, which is not hashed.
    EXPECT_EQ(TPlainPasswords::Convert(database), 0) << "nothing is left to hash";
}

TEST_F(StoredPasswordsTest, AConversionThatFailsChangesNoPassword)
{
    const int first = InsertPlain("first", "one");
    const int second = InsertPlain("second", "two");
    // The trigger lets the update of "first" through and stops that of "second". If the rows were
    // not changed in one transaction, "first" could be left hashed after the failure.
    Sql() << "CREATE TRIGGER refuse_second BEFORE UPDATE ON Users WHEN OLD.SYSLOGIN='second' "
             "BEGIN SELECT RAISE(ABORT, 'disk full'); END";
    db::Database database = db::Database::Open(settings_->DatabaseFile());
    try {
        TPlainPasswords::Convert(database);
        FAIL() << "stored";
    } catch (const db::DatabaseError& error) {
        // Only the end is compared, which leaves room for text that the database layer puts before
        // the trigger's message.
        EXPECT_TRUE(std::string(error.what()).ends_with("disk full")) << error.what();
    }
    // Reading through the same connection also shows that it can still be used after the failed
    // conversion.
    EXPECT_EQ(StoredOf(database, first), "one");
    EXPECT_EQ(StoredOf(database, second), "two");
}

TEST_F(StoredPasswordsTest, RegistrationStoresTheHashOfTheTrimmedPassword)
{
    const TRegFieldList fields = Data().GetRegFields();
    // The inserts below pick fields by position, so this makes sure that position 1 really is the
    // password.
    ASSERT_EQ(fields[1].FLNAME, "SYSPASSWORD");
    const int id = Data().InsertUser({{fields[0], "ivan"}, {fields[1], " пароль 1 "}});
    const int blank = Data().InsertUser({{fields[0], "blank"}, {fields[1], "  "}});
    const std::string stored = StoredOf(Data().Connection(), id);
    EXPECT_TRUE(IsPasswordHash(stored)) << stored;
    // Only the outer blanks go: " пароль 1 " is hashed as "пароль 1", with the blank inside kept.
    EXPECT_TRUE(VerifyPassword("пароль 1", stored));
    // A password of blanks is trimmed to nothing and stored as an empty string, not as the hash of
    // one.
    EXPECT_EQ(StoredOf(Data().Connection(), blank), "");
    EXPECT_EQ(Data().CheckLogin("ivan", "пароль 1"), id);
}

TEST_F(DataManagerTest, LoginFlagsAndTheListOfLogins)
{
    AddUser("Борис");
    AddUser("  anna  ");
    AddUser("алла");
    AddUser("zed", "", 2, /*deleted=*/true);
    EXPECT_FALSE(Data().GetLoginFlags().LoginSelect);
    EXPECT_FALSE(Data().GetLoginFlags().PasswordHidden);

    // The flag is written in small letters with blanks around it and must still be recognised.
    Sql() << "UPDATE SystemRegFields SET FLAGS='  login_select ' WHERE FLNAME='SYSLOGIN'";
    Sql() << "UPDATE SystemRegFields SET FLREGSHOW=0 WHERE FLNAME='SYSPASSWORD'";
    EXPECT_TRUE(Data().GetLoginFlags().LoginSelect);
    EXPECT_TRUE(Data().GetLoginFlags().PasswordHidden);

    Data().AddLoginListNode(Page());
    // The deleted "zed" is left out and "anna" loses her blanks. By character code "Б" would come
    // before "а", so "алла" ahead of "Борис" shows that the order ignores case.
    EXPECT_EQ(PageXml(), "<login-list><user-login>anna</user-login><user-login>алла</user-login>"
                         "<user-login>Борис</user-login></login-list>");
}

TEST_F(DataManagerTest, UserNodeHoldsTheNamesOrNothing)
{
    const int id = AddUser("olga");
    Data().AddUserNode(Page(), id);
    // An unknown user adds nothing at all, not even an empty user element, so the page below holds
    // only the first one.
    Data().AddUserNode(Page(), 999);
    EXPECT_EQ(PageXml(), "<user><first-name>Имя olga</first-name><last-name>Фамилия olga</last-name>"
                         "<patronymic-name>Отчество olga</patronymic-name></user>");
}

TEST_F(DataManagerTest, PageQueriesAskedAgainSeeOtherProgramsChangesAndHoldNoReadOpen)
{
    const int user = AddUser("olga");
    const int testId = AddTest(Test("Первый").AutoRun());
    AppointToUser(testId, user);
    // This second test does not run by itself, so switching off AUTORUN on the first leaves
    // nothing to find, and the list case has two tests to show.
    AppointToUser(AddTest(Test("Третий")), user);
    db::Database console = db::Database::Open(settings_->DatabaseFile());
    struct Case {
        const char* query;
        std::function<std::string()> ask;
        const char* change;  // what the other program writes meanwhile
        std::string before, after;
    };
    // The cases run in this order on one database and build on each other. The "test info" case
    // renames both tests to "Второй", which is why the list starts as "Второй;Второй;" and keeps
    // one of them once the test with the lowest key is deleted.
    const Case cases[] = {
        {"user names",
         [&] {
             xmlNode* parent = xml::AddElement(Page(), "case");
             Data().AddUserNode(parent, user);
             return xml::Text(xml::FirstChildElement(xml::FirstChildElement(parent, "user"), "first-name"));
         },
         "UPDATE Users SET FIRSTNAME='Ольга'", "Имя olga", "Ольга"},
        {"test info", [&] { return Data().GetTestInfo(testId, user).TESTNAME; },
         "UPDATE Tests SET TESTNAME='Второй'", "Первый", "Второй"},
        {"auto run", [&] { return std::to_string(Data().FindAutoRunTest(user)); }, "UPDATE Tests SET AUTORUN=0",
         std::to_string(testId), "-1"},
        {"open group", [&] { return std::string(Data().RegistrationAllowed() ? "open" : "closed"); },
         "UPDATE Groops SET AUTOREG=0", "open", "closed"},
        {"test list",
         [&] {
             // Each call gets an element of its own, so the second answer is not read from the
             // nodes that the first one left on the page.
             xmlNode* parent = xml::AddElement(Page(), "case");
             Data().AddTestListNode(parent, -1, user);
             std::string names;
             for (xmlNode* test = xml::FirstChildElement(xml::FirstChildElement(parent, "test-list"), "test"); test;
                  test = test->next)
                 names += xml::Text(test) + ";";
             return names;
         },
         "UPDATE Tests SET DELETED=1 WHERE TEST_ID=(SELECT MIN(TEST_ID) FROM Tests)", "Второй;Второй;", "Второй;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(c.ask(), c.before);
        // Written through another connection after the query has already run once, so the second
        // ask cannot repeat the first result.
        console.Session() << c.change;
        // A read left open by the query would make this connection's next write fail.
        EXPECT_NO_THROW(Data().InsertReport(TResultInfo{}));
        EXPECT_EQ(c.ask(), c.after);
    }
}

TEST_F(DataManagerTest, RegistrationNeedsAnOpenGroupAndOffersOnlyOpenGroups)
{
    AddGroup("  Вечерники ", true);
    AddGroup("Закрытая", false);
    const TRegFieldList fields = Data().GetRegFields();
    ASSERT_EQ(fields.size(), 17u);
    // The closed group is missing from the choices, and the blanks around "Вечерники" are gone.
    EXPECT_EQ(Data().GetSelectValues(fields[2]), (std::vector<std::string>{"по умолчанию", "Вечерники"}));
    EXPECT_EQ(Data().GetSelectValues(fields[6]).size(), 5u);

    // A group name is turned into its key whatever its case; the key is 3 because "по умолчанию"
    // already has 2. A field without such a list, like the login, passes its value through
    // unchanged.
    EXPECT_EQ(Data().ResolveRegValue({fields[2], "ВЕЧЕРНИКИ"}), "3");
    EXPECT_EQ(Data().ResolveRegValue({fields[0], "login"}), "login");
    EXPECT_THROW(Data().ResolveRegValue({fields[2], "Закрытая"}), db::DatabaseError);
    // "(НЕТ)" is refused just like the closed group: only a name that is offered for registration
    // may be resolved.
    EXPECT_THROW(Data().ResolveRegValue({fields[2], "(НЕТ)"}), db::DatabaseError);

    EXPECT_TRUE(Data().RegistrationAllowed());
    Sql() << "UPDATE Groops SET AUTOREG=0";
    // Registration is allowed as long as one group is open, so every group has to be closed to
    // forbid it.
    EXPECT_FALSE(Data().RegistrationAllowed());
}

TEST_F(DataManagerTest, SourceNamesFromTheDatabaseAreNeverJoinedUnchecked)
{
    // A copy, so the altered source name exists only in this test and the stored field stays as it
    // was.
    TFieldRec field = Data().GetRegFields()[2];
    field.FLSOURCEFIELD = "GRNAME FROM Groops; DROP TABLE Users; --";
    EXPECT_THROW(Data().GetSelectValues(field), db::DatabaseError);
    // Column names cannot be bound as parameters and have to go into the query as text. Unchecked,
    // this condition would be true for every user and report any value as taken.
    EXPECT_THROW(Data().ValueExists("x", "SYSLOGIN=SYSLOGIN OR 1"), db::DatabaseError);
    EXPECT_NO_THROW(Data().ValueExists("x", "SYSLOGIN"));
}

TEST_F(DataManagerTest, InsertUserReadsTheKeyBackWithoutAnyUniqueField)
{
    TRegFieldList fields = Data().GetRegFields();
    // With no unique field the new row cannot be looked up by its values, so its key has to come
    // from the insert itself.
    for (TFieldRec& field : fields)
        field.FLUNIQUE = false;
    const int first = Data().InsertUser({{fields[3], "Петров"}, {fields[2], "по умолчанию"}});
    // The same last name again: a search for the new row by its values could return key 1 instead
    // of 2.
    const int second = Data().InsertUser({{fields[3], "Петров"}});
    // An empty list of values still makes a row, filled with the defaults alone.
    const int bare = Data().InsertUser({});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(bare, 3);
    soci::row row;
    Sql() << "SELECT LASTNAME,GROOP,DOCUMENT,DELETED FROM Users WHERE USER_ID=1", soci::into(row);
    EXPECT_EQ(db::TextAt(row, 0), "Петров");
    // The group name was stored as its key, 2. The document and the deleted mark were not given,
    // so the 1 and 0 below are defaults.
    EXPECT_EQ(db::IntegerAt(row, 1), 2);
    EXPECT_EQ(db::IntegerAt(row, 2), 1);
    EXPECT_EQ(db::IntegerAt(row, 3), 0);
    EXPECT_TRUE(Data().ValueExists("петров", "LASTNAME"));
    Sql() << "UPDATE Users SET DELETED=1";
    // Values of deleted users do not count as taken, so they can be registered again.
    EXPECT_FALSE(Data().ValueExists("петров", "LASTNAME"));
}

TEST_F(DataManagerTest, AutoRunTestIsTheFirstAppointedOneWithoutAResult)
{
    const int user = AddUser("u");
    const int other = AddUser("other");
    const int evening = AddGroup("Вечерники", true);
    // Moves the user out of the group AddUser put him in, so that the appointment to the evening
    // group reaches him and not the other user.
    Sql() << "UPDATE Users SET GROOP=:g WHERE USER_ID=:u", soci::use(evening, "g"), soci::use(user, "u");

    const int deleted = AddTest(Test("deleted").AutoRun().Deleted());
    const int manual = AddTest(Test("manual"));
    const int foreign = AddTest(Test("foreign").AutoRun());
    const int byGroup = AddTest(Test("by group").AutoRun());
    const int forAll = AddTest(Test("for all").AutoRun());
    AppointToUser(deleted, user);
    AppointToUser(manual, user);
    AppointToUser(foreign, other);
    AppointToGroup(byGroup, evening);
    AppointToAll(forAll);

    // The deleted test and the one without auto run are passed over although they come earlier and
    // are appointed to him, and "foreign" belongs to somebody else.
    EXPECT_EQ(Data().FindAutoRunTest(user), byGroup);
    AddReport(user, byGroup);
    AddReport(other, forAll);
    // His own report on byGroup moves him on to forAll; the other user's report on forAll does not
    // count against him.
    EXPECT_EQ(Data().FindAutoRunTest(user), forAll);
    AddReport(user, forAll);
    EXPECT_EQ(Data().FindAutoRunTest(user), -1);
    EXPECT_EQ(Data().FindAutoRunTest(other), foreign);
    // Even a user key with no row behind it gets the test appointed to everybody.
    EXPECT_EQ(Data().FindAutoRunTest(12345), forAll);
}

TEST_F(DataManagerTest, AUserOfGroupZeroGetsNoTestAppointedToAnotherUser)
{
    // Group key 0 is also what an appointment to a single user holds in its group column. Matching
    // the two columns alone would give this user a test meant for somebody else.
    const int loner = AddUser("loner", "", 0);
    const int other = AddUser("other");
    const int single = AddTest(Test("Только для other").AutoRun());
    // How an appointment to one user is stored: no group, group key 0.
    Sql() << "INSERT INTO Appoint (GROOPID,USERID,FROMALL,TESTID) VALUES (0,:u,0,:t)", soci::use(other, "u"),
        soci::use(single, "t");

    Data().AddTestListNode(Page(), -1, loner);
    EXPECT_EQ(PageXml(), "<test-list/>");
    EXPECT_EQ(Data().FindAutoRunTest(loner), -1);
    EXPECT_THROW(Data().GetTestInfo(single, loner), EServerException);

    EXPECT_EQ(Data().FindAutoRunTest(other), single);
    EXPECT_EQ(Data().GetTestInfo(single, other).TESTNAME, "Только для other");
}

TEST_F(DataManagerTest, TestListShowsAppointedTestsWithRunsLeft)
{
    const int user = AddUser("u");
    const int once = AddTest(Test("Один раз").RunCount(1));
    const int twice = AddTest(Test("Дважды").RunCount(2));
    const int always = AddTest(Test("Всегда"));
    const int deleted = AddTest(Test("Удалён").Deleted());
    const int notMine = AddTest(Test("Чужой"));
    AppointToUser(once, user);
    AppointToUser(twice, user);
    // The test now reaches the user twice, by his own appointment and by his group's, and must
    // still be listed once.
    AppointToGroup(twice, 2);
    AppointToAll(always);
    AppointToUser(deleted, user);
    AppointToUser(notMine, AddUser("other"));
    AddReport(user, once);
    AddReport(user, twice);
    AddReport(user, always);
    AddReport(user, always);

    Data().AddTestListNode(Page(), twice, user);
    // "Один раз" has used its only run and drops out, "Дважды" has one of two left, and "Всегда"
    // has no limit, so its two reports do not matter. The key passed to the call is the one marked
    // active.
    EXPECT_EQ(PageXml(), "<test-list><test id=\"2\" active=\"1\">Дважды</test>"
                         "<test id=\"3\" active=\"0\">Всегда</test></test-list>");
}

TEST_F(DataManagerTest, TestInfoOnlyForTestsTheUserMayStart)
{
    const int user = AddUser("u");
    const int limited = AddTest(Test("Limited").RunCount(2).Folder(" folder ").TimeSeconds(60));
    const int unlimited = AddTest(Test("Unlimited"));
    const int deleted = AddTest(Test("Deleted").Deleted());
    const int notAppointed = AddTest(Test("Elsewhere"));
    AppointToUser(limited, user);
    AppointToAll(unlimited);
    AppointToUser(deleted, user);

    TTestInfo info = Data().GetTestInfo(limited, user);
    EXPECT_EQ(info.TESTFILE, "folder");
    EXPECT_EQ(info.TESTNAME, "Limited");
    EXPECT_EQ(info.RunsLeft, 2);
    EXPECT_EQ(info.TESTTIME, std::chrono::seconds(60));
    EXPECT_EQ(info.MARKPROF, "marks.xml");
    EXPECT_EQ(info.RLEVEL, 2);
    AddReport(user, limited);
    AddReport(user, limited);
    // A third report goes beyond the limit of two. Plain subtraction would give 2 - 3 = -1, the
    // value that means no limit, so the result must stop at 0.
    AddReport(user, limited);
    EXPECT_EQ(Data().GetTestInfo(limited, user).RunsLeft, 0);
    EXPECT_EQ(Data().GetTestInfo(unlimited, user).RunsLeft, -1);

    // A deleted test, one not appointed and one that does not exist give the same code and text,
    // so the answer does not tell them apart.
    for (const int refused : {deleted, notAppointed, 999}) {
        SCOPED_TRACE(refused);
        try {
            Data().GetTestInfo(refused, user);
            ADD_FAILURE() << "found";
        } catch (const EServerException& error) {
            EXPECT_EQ(error.Code(), "100");
            EXPECT_EQ(error.Text(), "Тест не найден");
        }
    }
}

TEST_F(DataManagerTest, ResultListFollowsTheViewProfiles)
{
    WriteViewProfile("hidden.xml", false, true);
    // Saved as "NoReport.XML" but named "noreport.xml" by the test row: the file must be found
    // whatever the case of its name.
    WriteViewProfile("NoReport.XML", true, false);
    const int user = AddUser("u");
    // No profile of this name is written, and the result is still listed with its report
    // available.
    const int plain = AddTest(Test("  Plain ").ViewProfile("missing.xml"));
    const int hidden = AddTest(Test("Hidden").ViewProfile("hidden.xml"));
    const int noReport = AddTest(Test("No report").ViewProfile("noreport.xml"));
    // Added first but begun last: the list goes by the beginning, so report 2 comes before report
    // 1.
    AddReport(user, noReport, "2024-05-02 10:00:00");
    AddReport(user, plain, "2024-05-01 08:30:00");
    AddReport(user, hidden, "2024-05-01 09:00:00");
    AddReport(AddUser("other"), plain, "2024-05-01 07:00:00");
    Sql() << "UPDATE Reports SET RATING=7,MAXRATING=10,RPERCENT=70,MARK=' 4 ',TESTTIME=600,TIMESPEND=90,"
             "QUESTCOUNT=5,QANSWERED=4,SECTCOUNT=2,SANSWERED=1 WHERE REP_ID=2";

    // Of 600 seconds 90 were spent, so 510 are left, shown as 00:08:30. The other result has no
    // time limit, so its total and remaining time are left out, and without a mark there is no
    // mark element. Report 3 is hidden by its profile, and report 4 belongs to another user.
    Data().AddResultListNode(Page(), user);
    EXPECT_EQ(PageXml(),
              "<result-list>"
              "<result id=\"2\" rep-available=\"1\"><test id=\"1\">Plain</test><summary><begin><date><day>01</day>"
              "<month>05</month><year>2024</year></date><time><hour>08</hour><min>30</min><sec>00</sec></time></begin>"
              "<sections><count>2</count><answered>1</answered></sections><questions><count>5</count>"
              "<answered>4</answered></questions><rating><current>7</current><max>10</max><in-percent>70</in-percent>"
              "</rating><test-time><total><hour>00</hour><min>10</min><sec>00</sec></total><pass><hour>00</hour>"
              "<min>01</min><sec>30</sec></pass><left><hour>00</hour><min>08</min><sec>30</sec></left></test-time>"
              "<mark>4</mark></summary></result>"
              "<result id=\"1\" rep-available=\"0\"><test id=\"3\">No report</test><summary><begin><date><day>02</day>"
              "<month>05</month><year>2024</year></date><time><hour>10</hour><min>00</min><sec>00</sec></time></begin>"
              "<sections><count>0</count><answered>0</answered></sections><questions><count>0</count>"
              "<answered>0</answered></questions><rating><current>0</current><max>0</max><in-percent>0</in-percent>"
              "</rating><test-time><pass><hour>00</hour><min>00</min><sec>00</sec></pass></test-time></summary>"
              "</result>"
              "</result-list>");
}

// Adds one finished run whose report file lies in the report folder. The file begins with a byte
// order mark and holds an outdated summary, so the tests can tell what comes from the file and
// what from the database row.
class ReportNodesTest : public DataManagerTest {
protected:
    ReportNodesTest()
    {
        user_ = AddUser("u");
        test_ = AddTest(Test("Физика").ViewProfile("phys.xml").Folder("phys"));
        // With user 1 and test 1 the name is "11001.xml".
        const std::string name = std::to_string(user_) + std::to_string(test_) + "001.xml";
        folder_.Folder().Write("data/Reports/" + name,
                               "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<test-out mode=\"report\">"
                               "<summary><old/></summary><section id=\"1\"><q>Вопрос</q></section><!-- c -->"
                               "</test-out>");
        report_ = AddReport(user_, test_, "2007-03-01 09:05:03", name);
    }

    int user_ = 0;
    int test_ = 0;
    int report_ = 0;
};

TEST_F(ReportNodesTest, ReportPageGetsTheTestTheSummaryAndTheStoredReport)
{
    EXPECT_EQ(Data().AddReportNodes(Page(), report_, user_), "phys");
    const std::string xml = PageXml();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the page begins with the test and a summary built from the row.
    EXPECT_EQ(xml.rfind("<test id=\"1\">Физика</test><summary><begin><date><day>01</day>", 0), 0u) << xml;
    EXPECT_NE(xml.find("</summary><section id=\"1\"><q>Вопрос</q></section>"), std::string::npos) << xml;
    // The summary inside the file must give way to the one made from the row, or the page would
    // hold two.
    EXPECT_EQ(xml.find("<old/>"), std::string::npos) << xml;
    EXPECT_EQ(Data().GetReportViewProfile(report_), "phys.xml");
}

TEST_F(ReportNodesTest, AnyOtherReportIsRefusedAndAddsNothing)
{
    const int stranger = AddUser("stranger");
    const int noFile = AddReport(user_, test_, "2007-03-01 09:05:03", "missing.xml");
    const int escaping = AddReport(user_, test_, "2007-03-01 09:05:03", "../../relaybrook.ini");
    // The file that the path leads to does exist, so the refusal comes from its place outside the
    // report folder and not from its absence.
    folder_.Folder().Write("relaybrook.ini", "[VIEW]\n");
    const int broken = AddReport(user_, test_, "2007-03-01 09:05:03", "broken.xml");
    folder_.Folder().Write("data/Reports/broken.xml", "<test-out>");
    struct Case {
        const char* name;
        int report;
        int user;
        std::string message;
    };
    const Case cases[] = {
        {"another user's report", report_, stranger, "cannot find report '" + std::to_string(report_) + "'"},
        {"no such row", 999, user_, "cannot find report '999'"},
        {"missing file", noFile, user_, "Report file not found"},
        {"file outside the report folder", escaping, user_, "Report file not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf([&] { Data().AddReportNodes(Page(), c.report, c.user); }), c.message);
    }
    // The file's root element is never closed. The message then depends on the XML parser, so only
    // the type of the exception is checked.
    EXPECT_THROW(Data().AddReportNodes(Page(), broken, user_), Error);
    // Every refused call above was given the same page, so an empty page shows that none of them
    // added nodes before it failed.
    EXPECT_EQ(PageXml(), "");
    EXPECT_EQ(ErrorOf([&] { Data().GetReportViewProfile(999); }), "cannot find report '999'");
}

TEST_F(DataManagerTest, InsertReportStoresEveryValue)
{
    // Stops the clock at a known moment, so the stored beginning can be compared as text.
    const testing::ScopedFixedClock clock({2007, 3, 1, 9, 5, 3});
    TResultInfo info;
    info.BEGDATE = Clock::Instance().Now();
    info.USERID = 4;
    info.TESTID = 7;
    info.QUESTCOUNT = 10;
    info.QANSWERED = 9;
    info.SECTCOUNT = 3;
    info.SANSWERED = 2;
    info.TIMESPEND = std::chrono::seconds(754);
    info.MAXRATING = 20;
    info.RATING = 15;
    info.RPERCENT = 75;
    info.MARK = "хорошо";
    info.REPFILE = "47123.xml";
    info.TESTFILE = "phys";
    info.TESTTIME = std::chrono::seconds(3600);
    EXPECT_EQ(Data().InsertReport(info), 1);
    // The same values may be stored again, and each call returns the key of its own new row.
    EXPECT_EQ(Data().InsertReport(info), 2);
    soci::row row;
    Sql() << "SELECT BEGDATE,USERID,TESTID,QUESTCOUNT,QANSWERED,SECTCOUNT,SANSWERED,TIMESPEND,MAXRATING,RATING,"
             "RPERCENT,MARK,REPFILE,TESTFILE,TESTTIME FROM Reports WHERE REP_ID=1",
        soci::into(row);
    std::string line;
    // Joins the columns with bars in the order of the SELECT, so one comparison covers all fifteen
    // and a swapped pair would show. The durations are stored as plain seconds, 754 and 3600.
    for (std::size_t i = 0; i < row.size(); ++i)
        line += (i ? "|" : "") + db::TextAt(row, i);
    EXPECT_EQ(line, "2007-03-01 09:05:03|4|7|10|9|3|2|754|20|15|75|хорошо|47123.xml|phys|3600");
}

}  // namespace
}  // namespace zelmora
