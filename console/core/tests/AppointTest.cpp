/*
 * Checks appointments from three sides: the participants of a test, the tests of a user and the
 * tests of a group. The fixture adds rows directly, and Lines turns what the data layer returns
 * into short texts to compare. The saving tests read a list, change a line, save it and then
 * compare the whole Appoint table, so that a lost or extra row of somebody else shows up too.
 */
#include "console/core/tests/ConsoleFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora::console {
namespace {

using ::testing::ElementsAre;

// "<kind> <caption> <id>" for an appointed line, "- <caption> <id>" for one that is not.
std::vector<std::string> Lines(const TAppointsList& list)
{
    std::vector<std::string> lines;
    for (const TAppointInfo& item : list) {
        lines.push_back((item.Appointed ? std::to_string(static_cast<int>(item.Kind)) : std::string("-")) + " " +
                        item.Caption + " " + std::to_string(item.Id));
    }
    return lines;
}

// A school of group 7 «А» (with the user ivanov) and the open default group 2 (with petrov).
class AppointTest : public testing::ConsoleFixture {
protected:
    AppointTest()
    {
        // The two live tests are added first and get the ids 1 and 2, which the expected table
        // rows spell out. The deleted user and the deleted test are there to prove that they
        // appear in no list.
        group_ = AddGroup("7 «А»", false);
        ivanov_ = AddUser("ivanov", "", group_);
        petrov_ = AddUser("petrov", "", 2);
        AddUser("gone", "", group_, true);
        fractions_ = AddTest(Test("Дроби"));
        percents_ = AddTest(Test("Проценты"));
        AddTest(Test("Старый").Deleted());
    }

    std::vector<std::string> AppointRows()
    {
        // A row reads test|group|user|everybody, with a missing group or user shown as 0. Within a
        // test the everybody row comes first; then user rows precede group rows, because their
        // group counts as 0.
        return zelmora::testing::Rows(Sql(), "SELECT TESTID,COALESCE(GROOPID,0),COALESCE(USERID,0),FROMALL "
                                             "FROM Appoint ORDER BY 1,4 DESC,2,3");
    }

    int group_ = 0, ivanov_ = 0, petrov_ = 0, fractions_ = 0, percents_ = 0;
};

TEST_F(AppointTest, ATestsParticipantsAreEverybodyTheGroupsAndTheUsersThatAreNotDeleted)
{
    AppointToAll(fractions_);
    AppointToGroup(fractions_, group_);
    AppointToUser(fractions_, petrov_);
    AppointToUser(percents_, ivanov_);
    // Everybody, the groups and the users follow one another, and those not appointed are listed
    // as well, since a dialog needs lines to tick. The deleted user is absent.
    EXPECT_THAT(Lines(module_.GetAppointments(fractions_)),
                ElementsAre("0 Все 0", "- по умолчанию 2", "1 7 «А» " + std::to_string(group_),
                            "- Фамилия ivanov Имя ivanov Отчество ivanov (ivanov) " + std::to_string(ivanov_),
                            "2 Фамилия petrov Имя petrov Отчество petrov (petrov) " + std::to_string(petrov_)));

    TAppointsList list = module_.GetAppointments(fractions_);
    // Everybody is switched off and the default group on. The row of the other test must survive
    // the save, as this list does not show it.
    list[0].Appointed = false;
    list[1].Appointed = true;
    module_.SaveAppointments(fractions_, list);
    EXPECT_THAT(AppointRows(), ElementsAre("1|0|" + std::to_string(petrov_) + "|0", "1|2|0|0",
                                           "1|" + std::to_string(group_) + "|0|0",
                                           "2|0|" + std::to_string(ivanov_) + "|0"));
}

// A name without a patronymic (as most users added in the console have) is joined by single blanks.
TEST_F(AppointTest, AParticipantWithoutAPatronymicIsNamedWithSingleBlanks)
{
    Sql() << "UPDATE Users SET PATRONYMIC='' WHERE USER_ID=" + std::to_string(petrov_);
    EXPECT_EQ(module_.GetAppointments(fractions_).back().Caption, "Фамилия petrov Имя petrov (petrov)");
}

TEST_F(AppointTest, AUsersListShowsEachReasonHeHasATestForInTheOrderTheyWereGiven)
{
    AppointToAll(fractions_);
    AppointToGroup(fractions_, group_);
    AppointToUser(fractions_, ivanov_);
    AppointToUser(fractions_, petrov_);
    AppointToGroup(percents_, 2);
    // Each text starts with a blank, so that putting the kind digit or a dash in front gives a
    // full line in the form Lines produces.
    const std::string f = " Дроби " + std::to_string(fractions_), p = " Проценты " + std::to_string(percents_);
    // One test gives a line for each reason: ivanov has the first test through everybody, his
    // group and himself. The second goes to group 2 only, so for him it is a single line marked as
    // not appointed.
    EXPECT_THAT(Lines(module_.GetUserTests(ivanov_)), ElementsAre("0" + f, "1" + f, "2" + f, "-" + p));
    EXPECT_THAT(Lines(module_.GetUserTests(petrov_)), ElementsAre("0" + f, "2" + f, "1" + p));
    // Group lists leave out appointments made to single users, even to members of the group.
    EXPECT_THAT(Lines(module_.GetGroupTests(group_)), ElementsAre("0" + f, "1" + f, "-" + p));
    EXPECT_THAT(Lines(module_.GetGroupTests(2)), ElementsAre("0" + f, "1" + p));
}

TEST_F(AppointTest, SavingAGroupsOrUsersListRewritesOnlyTheRowsItShows)
{
    const int other = AddGroup("8 «Б»", false);
    AppointToAll(fractions_);
    AppointToGroup(fractions_, group_);
    AppointToGroup(percents_, group_);
    // This row and the next one belong to another group and to a user outside the group. The lists
    // saved below do not show them, so both must still be there at the end.
    AppointToGroup(percents_, other);
    AppointToUser(percents_, petrov_);

    // The group's only group-appointed test of its own is removed; the everybody row is written back.
    TAppointsList list = module_.GetGroupTests(group_);
    for (TAppointInfo& item : list) {
        if (item.Id == percents_)
            item.Appointed = false;
    }
    module_.SaveGroupTests(group_, list);
    EXPECT_THAT(AppointRows(), ElementsAre("1|0|0|1", "1|" + std::to_string(group_) + "|0|0",
                                           "2|0|" + std::to_string(petrov_) + "|0",
                                           "2|" + std::to_string(other) + "|0|0"));

    // A user's own test is added; his group's and everybody's rows come back as they were.
    list = module_.GetUserTests(ivanov_);
    // The last line is the second test, not appointed since the group lost it above. The caption
    // is left empty, and the row is still stored correctly from the kind, the id and the flag.
    list.back() = {TAppointKind::User, "", percents_, true};
    module_.SaveUserTests(ivanov_, list);
    EXPECT_THAT(AppointRows(), ElementsAre("1|0|0|1", "1|" + std::to_string(group_) + "|0|0",
                                           "2|0|" + std::to_string(ivanov_) + "|0",
                                           "2|0|" + std::to_string(petrov_) + "|0",
                                           "2|" + std::to_string(other) + "|0|0"));
}

TEST_F(AppointTest, AUserWithoutAGroupRewritesOnlyHisOwnRows)
{
    // A row written by an older version may hold group 0; his list must not take other users' rows.
    Sql() << "UPDATE Users SET GROOP=0 WHERE USER_ID=:u", soci::use(ivanov_, "u");
    AddAppointment(module_.Connection(), fractions_, TAppointKind::User, petrov_);
    AppointToUser(percents_, ivanov_);
    TAppointsList list = module_.GetUserTests(ivanov_);
    // The first test belongs to petrov alone. His row has no group, and that must not match a user
    // whose group is 0, so ivanov sees the test as not appointed.
    EXPECT_THAT(Lines(list), ElementsAre("- Дроби " + std::to_string(fractions_),
                                         "2 Проценты " + std::to_string(percents_)));
    list[1].Appointed = false;
    module_.SaveUserTests(ivanov_, list);
    // Unticking removes ivanov's own row; petrov's stays although both users' rows read as group
    // 0.
    EXPECT_THAT(AppointRows(), ElementsAre("1|0|" + std::to_string(petrov_) + "|0"));
}

}  // namespace
}  // namespace zelmora::console
