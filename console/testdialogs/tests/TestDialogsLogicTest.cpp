/*
 * Tests the logic classes behind the dialogs without opening a window, on a fresh database and
 * test storage. The fixtures create groups, users and tests; a test then loads a logic object for
 * one key, changes it by picking rows through their captions, and compares either the texts the
 * object gives or the database rows left by Save. Reading the tables directly keeps a mistake in
 * the logic's own reading from hiding one in its writing.
 */
#include "console/testdialogs/tests/TestDialogsFixture.h"

#include "console/testdialogs/AppointedTests.h"
#include "console/testdialogs/EditTest.h"
#include "console/testdialogs/ShowResult.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora::console {
namespace {

using ::testing::ElementsAre;
using std::chrono::seconds;

// Puts the icon's number before the caption, so one comparison covers both. In the lists below 1
// goes with groups and with everyone, 0 with users and 2 with tests.
std::vector<std::string> Captions(const std::vector<TAppointRow>& rows)
{
    std::vector<std::string> captions;
    for (const TAppointRow& row : rows)
        captions.push_back(std::to_string(row.Icon) + " " + row.Caption);
    return captions;
}

// The tests name rows by caption, while Appoint, Unappoint and Add take indices, which are looked
// up here. The result follows the order of the rows, not of the captions. A caption without a
// match is dropped silently, and one shared by several rows gives all their indices.
std::vector<std::size_t> IndicesOf(const std::vector<TAppointRow>& rows, const std::vector<std::string>& captions)
{
    std::vector<std::size_t> indices;
    for (const TAppointRow& row : rows) {
        for (const std::string& caption : captions) {
            if (row.Caption == caption)
                indices.push_back(row.Index);
        }
    }
    return indices;
}

// A school of group 7 «А» with ivanov, and two tests in the storage.
class EditTestLogicTest : public testing::TestDialogsFixture {
protected:
    // The group comes before the user, who needs its id, and the profiles exist before any
    // LoadTest, which takes a new test's defaults from their lists.
    EditTestLogicTest()
    {
        AddProfiles();
        group_ = AddGroup("7 «А»", false);
        ivanov_ = AddUser("ivanov", "", group_);
        folder_ = Stored("Дроби.xtf", "Дроби и доли");
    }

    std::vector<std::string> TestRows()
    {
        return zelmora::testing::Rows(Sql(), "SELECT TEST_ID,TESTNAME,TESTTIME,RUNCOUNT,RLEVEL,AUTORUN,MARKPROF,"
                                             "VIEWPROF,TESTFILE FROM Tests ORDER BY TEST_ID");
    }
    // COALESCE turns a missing group or user into 0, so each line shows who owns the row. Within a
    // test, rows for everyone come first, then those without a group, then the groups by id.
    std::vector<std::string> AppointRows()
    {
        return zelmora::testing::Rows(Sql(), "SELECT TESTID,COALESCE(GROOPID,0),COALESCE(USERID,0),FROMALL "
                                             "FROM Appoint ORDER BY 1,4 DESC,2,3");
    }

    // The level and both profiles differ from the first entries of their lists, so a value lost on
    // the way and replaced by a default would show.
    TEditTest::Fields Filled()
    {
        TEditTest::Fields fields;
        fields.Name = "Дроби";
        fields.Folder = folder_;
        fields.Level = "Средний";
        fields.Minutes = 90;
        fields.Attempts = 3;
        fields.MarkProf = "Пятибалльная.xml";
        fields.ViewProf = "Список.xml";
        fields.AutoRun = true;
        return fields;
    }

    TEditTest logic_{module_};
    int group_ = 0, ivanov_ = 0;
    std::string folder_;
    const std::string ivanovCaption_ = "Фамилия ivanov Имя ivanov Отчество ivanov (ivanov)";
};

TEST_F(EditTestLogicTest, ANewTestIsStoredWithItsParticipantsAndOpensAgainAsItWasSaved)
{
    logic_.LoadTest(-1, false);
    EXPECT_EQ(logic_.Key(), -1);
    EXPECT_EQ(logic_.Loaded().Name, "");
    EXPECT_EQ(logic_.Loaded().Level, "Авто");
    EXPECT_EQ(logic_.Loaded().MarkProf, "Зачёт.xml");
    EXPECT_THAT(logic_.LevelNames(), ElementsAre("Авто", "Максимальный", "Средний", "Минимальный"));
    EXPECT_TRUE(logic_.Participants().empty());
    // Everyone comes first, then the groups, then the users.
    EXPECT_THAT(Captions(logic_.Candidates()),
                ElementsAre("1 Все", "1 по умолчанию", "1 7 «А»", "0 " + ivanovCaption_));

    logic_.Appoint(IndicesOf(logic_.Candidates(), {"7 «А»", ivanovCaption_}));
    EXPECT_THAT(Captions(logic_.Participants()), ElementsAre("1 7 «А»", "0 " + ivanovCaption_));
    logic_.Save(Filled());
    const std::string key = std::to_string(logic_.Key());
    // 90 minutes are stored as 90 * 60 = 5400 seconds. The level is not stored as its place in the
    // list: "Средний" is the third name, yet its number is 1.
    EXPECT_THAT(TestRows(), ElementsAre(key + "|Дроби|5400|3|1|1|Пятибалльная.xml|Список.xml|" + folder_));
    // The user's row precedes the group's: neither is for everyone, and its missing group reads as
    // 0, which sorts before a real id.
    EXPECT_THAT(AppointRows(),
                ElementsAre(key + "|0|" + std::to_string(ivanov_) + "|0", key + "|" + std::to_string(group_) + "|0|0"));
    EXPECT_EQ(logic_.Row().TestName, "Дроби");
    EXPECT_EQ(logic_.Row().Appointed, "Индивидуально");

    // A second object has only the database to read from, so these values cannot be left over in
    // logic_.
    TEditTest again(module_);
    again.LoadTest(logic_.Key(), false);
    const TEditTest::Fields loaded = again.Loaded();
    EXPECT_EQ(loaded.Minutes, 90);
    EXPECT_EQ(loaded.Level, "Средний");
    EXPECT_EQ(loaded.ViewProf, "Список.xml");
    EXPECT_EQ(loaded.Attempts, 3);
    EXPECT_TRUE(loaded.AutoRun);
    EXPECT_THAT(Captions(again.Participants()), ElementsAre("1 7 «А»", "0 " + ivanovCaption_));
}

TEST_F(EditTestLogicTest, ACopyIsANewTestUnderAFreeNameWithTheSameParticipants)
{
    logic_.LoadTest(-1, false);
    logic_.Appoint(IndicesOf(logic_.Candidates(), {"Все"}));
    logic_.Save(Filled());
    const int original = logic_.Key();

    TEditTest copy(module_);
    // The copy brings the original's fields and participants but no key, so its Save adds a test
    // instead of changing the original.
    copy.LoadTest(original, true);
    EXPECT_EQ(copy.Key(), -1);
    EXPECT_NE(copy.Loaded().Name, "Дроби");
    EXPECT_EQ(copy.Loaded().Folder, folder_);
    EXPECT_EQ(copy.GetAppointText(), "Всем");
    TEditTest::Fields fields = copy.Loaded();
    // Saved just as loaded, folder included: two tests may use the same stored folder.
    copy.Save(fields);
    EXPECT_NE(copy.Key(), original);
    EXPECT_EQ(module_.FillTests(false).size(), 2u);
    EXPECT_EQ(module_.FillTests(false).back().Appointed, "Всем");
}

TEST_F(EditTestLogicTest, AProfileOrLevelThatIsGoneOpensWithTheFirstEntryOfItsList)
{
    // The view profile is not among those of AddProfiles, so the first of the list takes its
    // place. The time is 86400 + 2700 = 89100 seconds; the whole day is left out and 2700 / 60 =
    // 45 minutes remain.
    const int id = AddTest(Test("Старый").ViewProfile("Удалённый.xml").Folder(folder_).TimeSeconds(86400 + 45 * 60));
    logic_.LoadTest(id, false);
    EXPECT_EQ(logic_.Loaded().ViewProf, "Обычный.xml");
    EXPECT_EQ(logic_.Loaded().Minutes, 45);
}

TEST_F(EditTestLogicTest, WhoIsAppointedGivesTheMainWindowsText)
{
    struct Case {
        std::vector<std::string> appointed;
        std::string text;
    } cases[] = {
        {{}, "Нет"},
        {{"7 «А»"}, "Индивидуально"},
        {{ivanovCaption_}, "Индивидуально"},
        {{"Все", ivanovCaption_}, "Всем"},
    };
    for (const Case& c : cases) {
        // Loading a new test drops the participants of the case before, since all cases share
        // logic_.
        logic_.LoadTest(-1, false);
        logic_.Appoint(IndicesOf(logic_.Candidates(), c.appointed));
        EXPECT_EQ(logic_.GetAppointText(), c.text) << ::testing::PrintToString(c.appointed);
    }
    logic_.Appoint(IndicesOf(logic_.Candidates(), {"Все"}));
    // This goes on from the last case, where ivanov is appointed too. With everyone removed he is
    // still there, so the text becomes "Индивидуально" and not "Нет".
    logic_.Unappoint(IndicesOf(logic_.Participants(), {"Все"}));
    EXPECT_EQ(logic_.GetAppointText(), "Индивидуально");
}

TEST_F(EditTestLogicTest, ARefusedWriteStoresNeitherTheTestNorItsParticipantsAndLeavesTheInputForAnotherTry)
{
    logic_.LoadTest(-1, false);
    logic_.Appoint(IndicesOf(logic_.Candidates(), {"Все", "7 «А»"}));
    const std::vector<std::string> before = Snapshot();
    // The trigger refuses a row with a group but lets the one for everyone through. One
    // participant of two is thus enough to fail the save, and neither the test nor the other
    // participant may stay behind.
    FailOn("INSERT ON Appoint", "NEW.GROOPID>0");
    EXPECT_THROW(logic_.Save(Filled()), Error);
    EXPECT_TRUE(Snapshot() == before) << "a failed save changed rows";
    // The key must not change on a failure: still -1, it makes the next Save add the test rather
    // than update a row that does not exist.
    EXPECT_EQ(logic_.Key(), -1);

    Sql() << "DROP TRIGGER refuse";
    // The same object is saved again without another Appoint, so the two rows below also prove
    // that the failed attempt kept the participants.
    logic_.Save(Filled());
    EXPECT_EQ(TestRows().size(), 1u);
    EXPECT_EQ(AppointRows().size(), 2u);
}

TEST_F(EditTestLogicTest, TheStoresChecksComeBeforeAnyWrite)
{
    struct Case {
        std::string name, folder, message;
    } cases[] = {
        {"", folder_, "Не указано имя теста"},
        {"Дроби", "", "Не указан файл теста"},
        {"Дроби", "Нет такого", "Указанный файл теста отсутствует в хранилище"},
    };
    logic_.LoadTest(-1, false);
    logic_.Appoint(IndicesOf(logic_.Candidates(), {"Все"}));
    // Each case spoils one field of an otherwise valid input, so the message can only come from
    // the check of that field.
    for (const Case& c : cases) {
        TEditTest::Fields fields = Filled();
        fields.Name = c.name;
        fields.Folder = c.folder;
        try {
            logic_.Save(fields);
            // Reached only when Save did not throw. The try block is used because the message text
            // is compared, not just the type of the error.
            ADD_FAILURE() << c.message << " not raised";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    // Everyone was appointed above, so a participant written ahead of the checks would be found
    // here as well.
    EXPECT_TRUE(TestRows().empty());
    EXPECT_TRUE(AppointRows().empty());
}

TEST(EditTestFieldsTest, ChoosingAStoredFolderNamesTheTestOnlyWhileNoNameIsTyped)
{
    // A stored row is given as folder, name and author. When no row is chosen the folder is
    // emptied, while the typed name stays.
    struct Case {
        std::string typed;
        std::optional<TStoredTest> row;
        std::string name, folder;
    } cases[] = {
        {"", TStoredTest{"Физика_1", "Физика 9", "Петров"}, "Физика 9", "Физика_1"},
        {"Мой тест", TStoredTest{"Физика_1", "Физика 9", "Петров"}, "Мой тест", "Физика_1"},
        {"Мой тест", std::nullopt, "Мой тест", ""},
    };
    for (const Case& c : cases) {
        TEditTest::Fields fields;
        fields.Name = c.typed;
        // Differs from every expected folder, so a call that left the old value in place would
        // fail in each case.
        fields.Folder = "Старая";
        TEditTest::ChooseFolder(c.row, fields);
        EXPECT_EQ(fields.Name, c.name) << c.typed;
        EXPECT_EQ(fields.Folder, c.folder) << c.typed;
    }
}

TEST(EditTestFieldsTest, ATimeLimitShowsItsMinutesWithoutWholeDays)
{
    // Seconds short of a minute are dropped: 5459 / 60 gives 90. Whole days go first: 87300 -
    // 86400 leaves 900 seconds, which is 15 minutes.
    const std::pair<seconds, int> cases[] = {
        {seconds(0), 0}, {seconds(90 * 60), 90}, {seconds(90 * 60 + 59), 90}, {seconds(86400 + 15 * 60), 15}};
    for (const auto& [time, minutes] : cases)
        EXPECT_EQ(TEditTest::Minutes(time), minutes) << time.count();
}

// A user ivanov in group 7 «А», and petrov in the default group.
class AppointedTestsLogicTest : public testing::TestDialogsFixture {
protected:
    AppointedTestsLogicTest()
    {
        group_ = AddGroup("7 «А»", false);
        ivanov_ = AddUser("ivanov", "", group_);
        // Group 2 is not ivanov's, so what is appointed to group_ does not reach petrov.
        petrov_ = AddUser("petrov", "", 2);
        fractions_ = AddTest(Test("Дроби"));
        percents_ = AddTest(Test("Проценты"));
        roots_ = AddTest(Test("Корни"));
    }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (const TAppointedRow& row : logic_.Rows())
            lines.push_back(row.Caption + ": " + row.Appointed);
        return lines;
    }
    // Compares the caption and the reason together, so the same test listed for a different reason
    // is not picked.
    std::vector<std::size_t> RowsNamed(const std::string& caption, const std::string& appointed)
    {
        std::vector<std::size_t> indices;
        for (const TAppointedRow& row : logic_.Rows()) {
            if (row.Caption == caption && row.Appointed == appointed)
                indices.push_back(row.Index);
        }
        return indices;
    }
    std::vector<std::string> AppointRows()
    {
        return zelmora::testing::Rows(Sql(), "SELECT TESTID,COALESCE(GROOPID,0),COALESCE(USERID,0),FROMALL "
                                             "FROM Appoint ORDER BY 1,4 DESC,2,3");
    }

    TAppointedTests logic_{module_};
    int group_ = 0, ivanov_ = 0, petrov_ = 0, fractions_ = 0, percents_ = 0, roots_ = 0;
};

TEST_F(AppointedTestsLogicTest, AUsersListNamesEachReasonAndAddsTestsToTheUserHimself)
{
    AppointToAll(fractions_);
    AppointToGroup(percents_, group_);
    logic_.LoadFor(ivanov_, true);
    EXPECT_EQ(logic_.Title(), "Фамилия ivanov Имя ivanov Отчество ivanov (ivanov):");
    // An empty patronymic must not leave a second space before the login in the title.
    Sql() << "UPDATE Users SET PATRONYMIC='' WHERE USER_ID=" + std::to_string(petrov_);
    logic_.LoadFor(petrov_, true);
    EXPECT_EQ(logic_.Title(), "Фамилия petrov Имя petrov (petrov):");
    // The same object goes back to ivanov; the load replaces petrov's title and rows.
    logic_.LoadFor(ivanov_, true);
    EXPECT_EQ(logic_.OwnerKind(), TAppointKind::User);
    EXPECT_THAT(Lines(), ElementsAre("Дроби: Всем", "Проценты: Группе"));
    // The other two tests already reach ivanov, one through everyone and one through his group, so
    // only this one is left to add.
    EXPECT_THAT(Captions(logic_.Candidates()), ElementsAre("2 Корни"));

    logic_.Add(IndicesOf(logic_.Candidates(), {"Корни"}));
    EXPECT_THAT(Lines(), ElementsAre("Дроби: Всем", "Проценты: Группе", "Корни: Пользователю"));
    EXPECT_TRUE(logic_.Candidates().empty());
    logic_.Save();
    const auto id = [](int n) { return std::to_string(n); };
    // Save writes a row of the user's own for the added test alone. The tests he has through
    // everyone and his group keep their single rows, although his list shows them.
    EXPECT_THAT(AppointRows(), ElementsAre(id(fractions_) + "|0|0|1", id(percents_) + "|" + id(group_) + "|0|0",
                                           id(roots_) + "|0|" + id(ivanov_) + "|0"));
}

TEST_F(AppointedTestsLogicTest, RemovingATestThatOthersHaveTooIsAskedAboutFirst)
{
    AppointToAll(fractions_);
    AppointToGroup(percents_, group_);
    AppointToUser(roots_, ivanov_);
    struct Case {
        bool isUser;
        std::string caption, appointed;
        // A removal asks when the row serves more than the owner whose list is open. The group's
        // row for "Проценты" therefore asks in ivanov's list but not in the group's own, and a row
        // for everyone asks in both.
        bool asks;
    } cases[] = {
        {true, "Корни", "Пользователю", false},
        {true, "Проценты", "Группе", true},
        {true, "Дроби", "Всем", true},
        {false, "Проценты", "Группе", false},
        {false, "Дроби", "Всем", true},
    };
    for (const Case& c : cases) {
        logic_.LoadFor(c.isUser ? ivanov_ : group_, c.isUser);
        const std::vector<std::size_t> rows = RowsNamed(c.caption, c.appointed);
        // Without exactly one matching row the answer checked next would say nothing about this
        // case, so the test stops here.
        ASSERT_EQ(rows.size(), 1u) << c.caption;
        EXPECT_EQ(logic_.RemovalTouchesOthers(rows), c.asks) << c.caption << " " << c.isUser;
    }
}

TEST_F(AppointedTestsLogicTest, AGroupsListRewritesItsOwnRowsAndKeepsWhatOthersHave)
{
    AppointToAll(fractions_);
    AppointToGroup(percents_, group_);
    AppointToUser(roots_, ivanov_);
    AppointToGroup(roots_, 2);
    logic_.LoadFor(group_, false);
    EXPECT_EQ(logic_.Title(), "7 «А»:");
    // "Корни" is missing although ivanov belongs to this group: a group's list does not include
    // what its members or other groups have of their own.
    EXPECT_THAT(Lines(), ElementsAre("Дроби: Всем", "Проценты: Группе"));
    logic_.Remove(RowsNamed("Проценты", "Группе"));
    logic_.Add(IndicesOf(logic_.Candidates(), {"Корни"}));
    logic_.Save();
    const auto id = [](int n) { return std::to_string(n); };
    // The group's row for "Проценты" is gone and its new one for "Корни" stands beside those of
    // ivanov and group 2, which were not touched. Ivanov's comes first because its group reads as
    // 0; group 2 sorts before the newer group_.
    EXPECT_THAT(AppointRows(), ElementsAre(id(fractions_) + "|0|0|1", id(roots_) + "|0|" + id(ivanov_) + "|0",
                                           id(roots_) + "|2|0|0", id(roots_) + "|" + id(group_) + "|0|0"));
}

TEST(ShowResultTest, TimeSpentShowsHoursMinutesAndSecondsAndKeepsHoursPastADay)
{
    // 23 * 3600 + 3599 is 86399, the last second before a full day; the values after it show that
    // hours neither restart at 24 nor stop at two digits.
    const std::pair<int, const char*> cases[] = {
        {0, "00:00:00"},       {5 * 60 + 7, "00:05:07"},     {3600 + 59, "01:00:59"},
        {23 * 3600 + 3599, "23:59:59"}, {86400 + 2 * 3600 + 3 * 60 + 4, "26:03:04"}, {100 * 3600, "100:00:00"},
    };
    for (const auto& [spent, text] : cases)
        EXPECT_EQ(TShowResult::TimeSpent(seconds(spent)), text) << spent;
}

class ShowResultDataTest : public testing::TestDialogsFixture {};

TEST_F(ShowResultDataTest, AStoredResultGivesItsEightRows)
{
    const int group = AddGroup("7 «А»", false);
    const int user = AddUser("ivanov", "", group);
    const int test = AddTest(Test("Дроби"));
    const int report = AddReport(user, test, "2007-03-01 09:05:03");
    // AddReport gives only the user, the test and the begin time; the fields that the counts, time
    // and mark rows need are written straight into the table. 307 seconds are 5 * 60 + 7, shown as
    // "00:05:07".
    Sql() << "UPDATE Reports SET QUESTCOUNT=20,QANSWERED=18,TIMESPEND=307,MAXRATING=40,RATING=35,MARK='хорошо' "
             "WHERE REP_ID=" + std::to_string(report);
    // The name here lacks the login in brackets that ends the captions of the participant lists.
    EXPECT_THAT(TShowResult::RowsOf(*module_.GetResult(report)),
                ElementsAre(std::pair<std::string, std::string>{"Дата/Время", "01.03.2007 09:05:03"},
                            std::pair<std::string, std::string>{"Тест", "Дроби"},
                            std::pair<std::string, std::string>{"Пользователь",
                                                                "Фамилия ivanov Имя ivanov Отчество ivanov"},
                            std::pair<std::string, std::string>{"Группа", "7 «А»"},
                            std::pair<std::string, std::string>{"Пройдено вопросов", "18 из 20"},
                            std::pair<std::string, std::string>{"Затрачено времени", "00:05:07"},
                            std::pair<std::string, std::string>{"Набрано баллов", "35 из 40"},
                            std::pair<std::string, std::string>{"Оценка", "хорошо"}));
    // The database holds this one report, so the next key has no record; the call returns nothing
    // instead of throwing.
    EXPECT_FALSE(module_.GetResult(report + 1));
}

}  // namespace
}  // namespace zelmora::console
