/*
 * Reads and rewrites which tests are appointed to whom, seen from one test, one group or one user.
 * Reading loads the matching Appoint rows and lays them over the list of groups and users, or of
 * tests, so an entry without a row still appears as not appointed. Saving clears the rows
 * concerned and inserts the appointed entries again in one transaction. The group and user lists
 * use one condition for both reading and deleting, so a caller has to hand back the whole list: an
 * entry left out loses its row.
 */
#include "console/core/DataModule2.h"

#include "console/core/AppointWrites.h"

#include "database/TestRows.h"
#include "platform/DatabaseValues.h"
#include "platform/Utf8Text.h"

namespace zelmora::console {

namespace {

// The Appoint rows that a group's list shows and rewrites: its own and every everybody row.
constexpr const char* kGroupRows = "(COALESCE(USERID,0)=0 AND GROOPID=:parGroopId) OR FROMALL=1";
// The rows that a user's list shows and rewrites: his own, his group's and every everybody row.
// Group 0 is no group: rows for one user hold GROOPID 0.
constexpr const char* kUserRows =
    "USERID=:parUserId OR (GROOPID>0 AND GROOPID=:parGroopId AND COALESCE(USERID,0)=0) OR FROMALL=1";

// The columns that an AppointRow holds, to be followed by the rows' condition.
constexpr const char* kSelectRows = "SELECT TESTID,GROOPID,USERID,FROMALL FROM Appoint WHERE ";

// The fields stand in the column order of kSelectRows, because ReadRows fills them by position.
struct AppointRow {
    int testId = 0;
    int groupId = 0;
    int userId = 0;
    bool forAll = false;
};

int IntAt(const soci::row& row, std::size_t column) { return static_cast<int>(db::IntegerAt(row, column)); }

// The tests that are not deleted, each with the rows that concern the owner (in the order they
// were written), or one record not appointed when there is none.
TAppointsList TestsSeenBy(db::Database& database, const std::vector<AppointRow>& rows, bool userList)
{
    TAppointsList list;
    const soci::rowset<soci::row> tests =
        database.Session().prepare << "SELECT TEST_ID,TESTNAME FROM Tests WHERE DELETED=0 ORDER BY TEST_ID";
    for (const soci::row& test : tests) {
        const int testId = IntAt(test, 0);
        const std::string caption = Trim(db::TextAt(test, 1));
        bool any = false;
        // A test with several matching rows gives several entries: one appointed to everybody and
        // also to the group is listed twice under the same test key, once for each kind.
        for (const AppointRow& row : rows) {
            if (row.testId != testId)
                continue;
            any = true;
            // FROMALL outranks the owner columns. On a user's list a row without a group must be
            // his own: group 0 with user 7 gives User, group 5 gives Group. On a group's list the
            // remaining rows are all the group's.
            TAppointKind kind = TAppointKind::Group;
            if (row.forAll)
                kind = TAppointKind::Everybody;
            else if (userList && row.groupId <= 0)
                kind = TAppointKind::User;
            list.push_back({kind, caption, testId, true});
        }
        // The kind is only a placeholder here, since the save loops look at Appointed first and
        // skip the entry.
        if (!any)
            list.push_back({TAppointKind::Everybody, caption, testId, false});
    }
    return list;
}

std::vector<AppointRow> ReadRows(const soci::rowset<soci::row>& result)
{
    std::vector<AppointRow> rows;
    for (const soci::row& row : result)
        rows.push_back({IntAt(row, 0), IntAt(row, 1), IntAt(row, 2), db::FlagAt(row, 3)});
    return rows;
}

int GroupOfUser(db::Database& database, int userId)
{
    soci::session& sql = database.Session();
    int groupId = 0;
    sql << "SELECT GROOP FROM Users WHERE USER_ID=:parUserId", soci::use(userId, "parUserId"), soci::into(groupId);
    // An unknown user counts as having no group; the GROOPID>0 test in kUserRows then keeps group
    // 0 from matching rows that have no group.
    return sql.got_data() ? groupId : 0;
}

}  // namespace

TAppointsList TDataModule2::GetAppointments(int testId)
{
    db::Database& database = Connection();
    return database.Run([&] {
        soci::session& sql = database.Session();
        const soci::rowset<soci::row> appointRows =
            (sql.prepare << std::string(kSelectRows) + "TESTID=:parTestId ORDER BY APP_ID",
             soci::use(testId, "parTestId"));
        const std::vector<AppointRow> rows = ReadRows(appointRows);
        // Tells whether one of the test's rows satisfies the given test; it is asked once for each
        // entry of the list.
        const auto appointed = [&](auto matches) {
            for (const AppointRow& row : rows) {
                if (matches(row))
                    return true;
            }
            return false;
        };

        TAppointsList list;
        list.push_back({TAppointKind::Everybody, "Все", 0, appointed([](const AppointRow& r) { return r.forAll; })});
        const soci::rowset<soci::row> groups =
            sql.prepare << "SELECT GROOP_ID,GRNAME FROM Groops WHERE SYSREC=0 ORDER BY GROOP_ID";
        for (const soci::row& group : groups) {
            const int groupId = IntAt(group, 0);
            // An everybody row marks only the first entry, so the groups and users below show just
            // what was given to them directly.
            list.push_back({TAppointKind::Group, Trim(db::TextAt(group, 1)), groupId,
                            appointed([&](const AppointRow& r) { return !r.forAll && r.groupId == groupId; })});
        }
        const soci::rowset<soci::row> users =
            sql.prepare << "SELECT USER_ID,SYSLOGIN,FIRSTNAME,LASTNAME,PATRONYMIC FROM Users WHERE DELETED=0 "
                           "ORDER BY USER_ID";
        for (const soci::row& user : users) {
            const int userId = IntAt(user, 0);
            // Fio takes the last name, first name and patronymic in that order, hence columns 3, 2
            // and 4.
            const std::string caption = Fio(db::TextAt(user, 3), db::TextAt(user, 2), db::TextAt(user, 4)) + " (" +
                                        Trim(db::TextAt(user, 1)) + ")";
            // A user whose group has the test stays unmarked here unless a row names him.
            list.push_back({TAppointKind::User, caption, userId,
                            appointed([&](const AppointRow& r) { return !r.forAll && r.userId == userId; })});
        }
        return list;
    });
}

void TDataModule2::SaveAppointments(int testId, const TAppointsList& list)
{
    db::Database& database = Connection();
    database.Run([&] {
        db::Transaction transaction(database);
        WriteTestAppointments(database, testId, list);
        transaction.Commit();
    });
}

// Opens no transaction itself, so the caller has to, as SaveAppointments does: a failure between
// the deletion and the last insert would otherwise leave the test with part of its appointments.
// Each item's Id is the key of a group or user, and 0 for the everybody entry.
void WriteTestAppointments(db::Database& database, int testId, const TAppointsList& list)
{
    DeleteAppointments(database, testId);
    for (const TAppointInfo& item : list) {
        if (item.Appointed)
            AddAppointment(database, testId, item.Kind, item.Id);
    }
}

TAppointsList TDataModule2::GetGroupTests(int groupId)
{
    db::Database& database = Connection();
    return database.Run([&] {
        const soci::rowset<soci::row> result =
            (database.Session().prepare << std::string(kSelectRows) +
                                               kGroupRows + " ORDER BY APP_ID",
             soci::use(groupId, "parGroopId"));
        return TestsSeenBy(database, ReadRows(result), false);
    });
}

void TDataModule2::SaveGroupTests(int groupId, const TAppointsList& list)
{
    db::Database& database = Connection();
    database.Run([&] {
        db::Transaction transaction(database);
        // This clears the everybody rows of all tests, not just this group's own rows; they come
        // back only through the Everybody entries of the list.
        database.Session() << std::string("DELETE FROM Appoint WHERE ") + kGroupRows, soci::use(groupId, "parGroopId");
        for (const TAppointInfo& item : list) {
            if (!item.Appointed)
                continue;
            // Here the item's Id is a test key and the owner is fixed, the reverse of
            // WriteTestAppointments. A User entry is passed over, as a group's list has no single
            // person to give it to.
            if (item.Kind == TAppointKind::Everybody)
                AddAppointment(database, item.Id, TAppointKind::Everybody);
            else if (item.Kind == TAppointKind::Group)
                AddAppointment(database, item.Id, TAppointKind::Group, groupId);
        }
        transaction.Commit();
    });
}

TAppointsList TDataModule2::GetUserTests(int userId)
{
    db::Database& database = Connection();
    return database.Run([&] {
        const int groupId = GroupOfUser(database, userId);
        const soci::rowset<soci::row> result =
            (database.Session().prepare << std::string(kSelectRows) +
                                               kUserRows + " ORDER BY APP_ID",
             soci::use(userId, "parUserId"), soci::use(groupId, "parGroopId"));
        return TestsSeenBy(database, ReadRows(result), true);
    });
}

void TDataModule2::SaveUserTests(int userId, const TAppointsList& list)
{
    db::Database& database = Connection();
    database.Run([&] {
        db::Transaction transaction(database);
        // Read inside the transaction and used for both the deletion and the inserts, so the group
        // rows removed and those written back belong to the same group.
        const int groupId = GroupOfUser(database, userId);
        database.Session() << std::string("DELETE FROM Appoint WHERE ") + kUserRows, soci::use(userId, "parUserId"),
            soci::use(groupId, "parGroopId");
        for (const TAppointInfo& item : list) {
            if (!item.Appointed)
                continue;
            // Saving one user's list also rewrites the rows of his group, so a change to a Group
            // entry reaches every member. With group 0 such an entry is dropped, and the deletion
            // above has touched no group rows either.
            if (item.Kind == TAppointKind::Everybody)
                AddAppointment(database, item.Id, TAppointKind::Everybody);
            else if (item.Kind == TAppointKind::Group && groupId > 0)
                AddAppointment(database, item.Id, TAppointKind::Group, groupId);
            else if (item.Kind == TAppointKind::User)
                AddAppointment(database, item.Id, TAppointKind::User, userId);
        }
        transaction.Commit();
    });
}

}  // namespace zelmora::console
