/*
 * Checks the functions that write and look up rows of tests and appointments by what the server
 * then does with them. A row written through the bare connection is read back through Data(), as a
 * run, an automatic start or the user's list of tests, so both sides have to agree on the columns.
 * CheckTest is tried against real folders in the cache.
 */
#include "platform/DatabaseValues.h"
#include "server/tests/ServerFixture.h"
#include "database/TestRows.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

class TestRowsTest : public testing::ServerFixture {
protected:
    // A complete record in which the fields differ from their neighbours, so that two columns
    // swapped in the insert would show. A test changes just what it is about.
    TTestRecord Record(std::string name)
    {
        TTestRecord test;
        test.TestName = std::move(name);
        test.TestTime = std::chrono::minutes(2);
        test.RunCount = 3;
        test.RLevel = 1;
        test.AutoRun = true;
        test.MarkProf = "marks.xml";
        test.ViewProf = "view.xml";
        test.TestFile = "demo";
        return test;
    }

    db::Database& Db() { return Data().Connection(); }

    // The markup of the test list the server shows the user.
    std::string TestListOf(int userId)
    {
        // Starts a new page; otherwise the list of the user asked about before would still be in
        // the markup.
        page_.reset();
        Data().AddTestListNode(Page(), -1, userId);
        return PageXml();
    }
};

TEST_F(TestRowsTest, AddTestWritesTheRowTheServerReadsForARun)
{
    const int userId = AddUser("ivanov");
    const int testId = zelmora::AddTest(Db(), Record("Дроби"));
    AddAppointment(Db(), testId, TAppointKind::Everybody);

    const TTestInfo info = Data().GetTestInfo(testId, userId);
    EXPECT_EQ(info.TESTNAME, "Дроби");
    EXPECT_EQ(info.TESTFILE, "demo");
    // The record says 2 minutes and the server reads seconds, so 120 shows that the unit survives
    // the trip through the row.
    EXPECT_EQ(info.TESTTIME, std::chrono::seconds(120));
    EXPECT_EQ(info.RunsLeft, 3);
    EXPECT_EQ(info.RLEVEL, 1);
    EXPECT_EQ(info.MARKPROF, "marks.xml");
    EXPECT_EQ(info.VIEWPROF, "view.xml");
    // Started by itself at login while the user has no result of it.
    EXPECT_EQ(Data().FindAutoRunTest(userId), testId);
}

TEST_F(TestRowsTest, FindTestMatchesTheNameInAnyCaseAndTheFolderExactly)
{
    const int testId = zelmora::AddTest(Db(), Record("Дроби"));
    EXPECT_EQ(FindTest(Db(), "ДРОБИ", "demo"), testId);
    EXPECT_EQ(FindTest(Db(), "Дроби", "Demo"), std::nullopt);
    EXPECT_EQ(FindTest(Db(), "Проценты", "demo"), std::nullopt);

    // A test marked as deleted keeps its row but must no longer be found, even with the same name
    // and folder.
    Sql() << "UPDATE Tests SET DELETED=1 WHERE TEST_ID=:t", soci::use(testId, "t");
    EXPECT_EQ(FindTest(Db(), "Дроби", "demo"), std::nullopt);
}

TEST_F(TestRowsTest, EachKindOfAppointmentReachesExactlyItsUsers)
{
    const int group = AddGroup("7 «А»", false);
    const int member = AddUser("member", "", group);
    const int single = AddUser("single");
    const int other = AddUser("other");
    const int forAll = zelmora::AddTest(Db(), Record("Всем"));
    const int forGroup = zelmora::AddTest(Db(), Record("Группе"));
    const int forUser = zelmora::AddTest(Db(), Record("Одному"));
    // The owner 99 means nothing for Everybody: the test still reaches all three users, and the
    // lookup below finds the appointment with owner 0.
    AddAppointment(Db(), forAll, TAppointKind::Everybody, 99);
    AddAppointment(Db(), forGroup, TAppointKind::Group, group);
    AddAppointment(Db(), forUser, TAppointKind::User, single);

    const std::string all = "<test id=\"" + std::to_string(forAll) + "\" active=\"0\">Всем</test>";
    EXPECT_EQ(TestListOf(member),
              "<test-list>" + all + "<test id=\"" + std::to_string(forGroup) + "\" active=\"0\">Группе</test></test-list>");
    EXPECT_EQ(TestListOf(single),
              "<test-list>" + all + "<test id=\"" + std::to_string(forUser) + "\" active=\"0\">Одному</test></test-list>");
    EXPECT_EQ(TestListOf(other), "<test-list>" + all + "</test-list>");

    struct Case {
        int testId;
        TAppointKind kind;
        int owner;
        bool expected;
    };
    // The owner's number counts only together with the kind: the appointment of forUser to the
    // user `single` must not be found as one to a group with that same number. Group 2 is a
    // default group of a new database, not the one made here.
    const Case cases[] = {
        {forAll, TAppointKind::Everybody, 0, true},   {forGroup, TAppointKind::Everybody, 0, false},
        {forGroup, TAppointKind::Group, group, true}, {forGroup, TAppointKind::Group, 2, false},
        {forUser, TAppointKind::User, single, true},  {forUser, TAppointKind::User, member, false},
        {forUser, TAppointKind::Group, single, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasAppointment(Db(), c.testId, c.kind, c.owner), c.expected)
            << c.testId << " kind " << static_cast<int>(c.kind) << " owner " << c.owner;
    }
}

TEST_F(TestRowsTest, CheckTestRefusesARowWithoutANameOrAStoredFolder)
{
    // The capitals are deliberate: the last check of this test accepts the folder, so the file's
    // name must be matched in any case.
    folder_.Folder().Write("cache/demo/Content.XML", "");
    folder_.Folder().Write("cache/file.xml", "");
    // An import still being unpacked, and a folder with no test in it.
    folder_.Folder().Write("cache/.import-a1b2c3/content.xml", "");
    folder_.Folder().Write("cache/empty/picture.gif", "");
    struct Case {
        std::string name, folder, message;
    };
    // The first case lacks both name and folder and expects the message about the name, which
    // fixes the order of the checks. "../cache" leads back to a folder that exists, and
    // ".import-a1b2c3" even holds a content.xml, yet both must be refused.
    const Case cases[] = {
        {"", "", "Не указано имя теста"},
        {"Тест", "", "Не указан файл теста"},
        {"Тест", "missing", "Указанный файл теста отсутствует в хранилище"},
        {"Тест", "file.xml", "Указанный файл теста отсутствует в хранилище"},
        {"Тест", "../cache", "Указанный файл теста отсутствует в хранилище"},
        {"Тест", ".import-a1b2c3", "Указанный файл теста отсутствует в хранилище"},
        {"Тест", "empty", "Указанный файл теста отсутствует в хранилище"},
    };
    for (const Case& c : cases) {
        TTestRecord test = Record(c.name);
        test.TestFile = c.folder;
        try {
            CheckTest(test, settings_->CacheFolder());
            ADD_FAILURE() << "accepted '" << c.name << "' in '" << c.folder << "'";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.message) << c.folder;
        }
    }
    EXPECT_NO_THROW(CheckTest(Record("Тест"), settings_->CacheFolder()));
}

}  // namespace
}  // namespace zelmora
