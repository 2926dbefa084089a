/*
 * Checks, stores, reads and lists users. The console works with names of groups and documents, the
 * Users table with their keys, so saving looks the keys up by name and reading joins the names
 * back in. Personal and document fields travel as two lists of columns with matching lists of
 * values, paired by index when adding, updating and reading. AddUser and UpdateUser both call
 * CheckUser before writing. Deleting a user only marks the row.
 */
#include "console/core/DataModule2.h"

#include "console/core/FreeName.h"
#include "database/DataRecords.h"
#include "database/LoginSpelling.h"
#include "database/UserRows.h"
#include "platform/DatabaseValues.h"
#include "platform/PasswordHash.h"
#include "platform/Utf8Text.h"

namespace zelmora::console {

namespace {

// The columns of a user in the order of TUserInfo, after SYSLOGIN, SYSPASSWORD and the group.
constexpr const char* kPersonColumns[] = {"FIRSTNAME", "LASTNAME", "PATRONYMIC"};
// The names also build the placeholders in UpdateUser, and GetUser reads the columns by position.
// A new column needs its value at the same place in DocumentValues and in GetUser's list.
constexpr const char* kDocumentColumns[] = {"DOCSERIES", "DOCNUMBER", "DOCDATE", "DOCORG", "PHONEHOME",
                                            "PHONEWORK", "PHONEMOB",  "ADDRES",  "MAIL",   "NOTES"};

// The order must follow kPersonColumns, first name before last name. The pointers refer into the
// given user, which has to outlive the returned list.
std::vector<const std::string*> PersonValues(const TUserInfo& user)
{
    return {&user.FirstName, &user.LastName, &user.Patronymic};
}

// Ten pointers for the ten names in kDocumentColumns. Swapping two entries in only one of the
// lists would still run, but would store, say, the home phone as the work phone.
std::vector<const std::string*> DocumentValues(const TUserInfo& user)
{
    return {&user.DocSeries, &user.DocNumber, &user.DocDate,  &user.DocOrg, &user.PhoneHome,
            &user.PhoneWork, &user.PhoneMob,  &user.Addres, &user.Mail,   &user.Notes};
}

// The key of the row whose name matches (trimmed, letter case ignored), else the "(НЕТ)" row, so
// that a user never points at a group or document that is not there.
int IdByName(db::Database& database, const char* table, const char* key, const char* column, const std::string& name)
{
    // Table and column names cannot be bound as parameters, so they are joined into the text and
    // must come from literals in the code, as in the two callers below. The name itself is bound.
    const db::SqlDialect& d = database.Dialect();
    // Ordering by key with a limit of one makes the choice repeatable: if rows 3 and 8 have the
    // same name, 3 is taken.
    const std::string sql = std::string("SELECT ") + key + " FROM " + table + " WHERE " +
                            d.NoCase(std::string("trim(") + column + ")") + "=" + d.NoCase(":parName") + " ORDER BY " +
                            key + " LIMIT 1";
    const std::string trimmed = Trim(name);
    return database.Run([&] {
        soci::session& session = database.Session();
        int id = 0;
        session << sql, soci::use(trimmed, "parName"), soci::into(id);
        return session.got_data() ? id : kNoneRowId;
    });
}

}  // namespace

std::string Fio(const std::string& last, const std::string& first, const std::string& patronymic)
{
    std::string fio;
    AssignFio(fio, last, first, patronymic);
    return fio;
}

// Builds the name in the caller's string, skipping blank parts so that no double spaces appear:
// "Иванов", "" and "Петрович" give "Иванов Петрович". The string is cleared first, so none of the
// views may point into it.
void AssignFio(std::string& fio, std::string_view last, std::string_view first, std::string_view patronymic)
{
    fio.clear();
    for (const std::string_view part : {last, first, patronymic}) {
        const std::string_view trimmed = TrimmedView(part);
        if (trimmed.empty())
            continue;
        if (!fio.empty())
            fio += ' ';
        fio += trimmed;
    }
}

int TDataModule2::GroupIdByName(const std::string& name)
{
    return IdByName(Connection(), "Groops", "GROOP_ID", "GRNAME", name);
}

int TDataModule2::DocumentIdByName(const std::string& name)
{
    return IdByName(Connection(), "Documents", "USDOC_ID", "DOCNAME", name);
}

// Throws on the first fault found, with a text meant for the user. An ownId below zero stands for
// a user not yet stored; it is tested first, so GetUser is not asked for such a key.
void TDataModule2::CheckUser(const TUserInfo& user, int ownId)
{
    const std::string login = Trim(user.SysLogin);
    if (login.empty())
        throw Error("Не указан логин пользователя");
    // A login stored before keeps working as long as it is not changed.
    if (ownId < 0 || Trim(GetUser(ownId).SysLogin) != login) {
        if (const std::string fault = LoginSpellingFault(login); !fault.empty())
            throw Error(fault);
    }
    // Compared as the server's login compares them, so that a login always opens one account.
    const std::optional<int> holder = FindActiveUserByValue(Connection(), "SYSLOGIN", login);
    // Finding the login on the user's own row is no conflict: holder 7 with ownId 7 passes, while
    // holder 7 with ownId -1 is refused.
    if (holder && *holder != ownId)
        throw Error("Такой Логин уже существует");
}

// The login is stored trimmed, just as CheckUser examined it, while the password goes to
// StoredPassword untrimmed. Unknown group or document names do not stop the save; they resolve to
// the "(НЕТ)" row.
int TDataModule2::AddUser(const TUserInfo& user)
{
    CheckUser(user, -1);
    const std::string login = Trim(user.SysLogin);
    const std::string password = StoredPassword(user.SysPassword);
    const int groupId = GroupIdByName(user.GroupName);
    const int documentId = DocumentIdByName(user.DocName);
    std::vector<TUserColumn> columns = {
        {"SYSLOGIN", login}, {"SYSPASSWORD", password}, {"GROOP", groupId}, {"DOCUMENT", documentId}};
    const auto person = PersonValues(user);
    for (std::size_t i = 0; i < person.size(); ++i)
        columns.push_back({kPersonColumns[i], *person[i]});
    const auto document = DocumentValues(user);
    for (std::size_t i = 0; i < document.size(); ++i)
        columns.push_back({kDocumentColumns[i], *document[i]});
    return InsertUser(Connection(), columns);
}

// An empty password means that the stored one stays. This fits GetUser, which leaves SysPassword
// empty, so a user read and saved again keeps the password.
void TDataModule2::UpdateUser(int userId, const TUserInfo& user)
{
    RequireRecord(TRecordKind::User, userId);
    CheckUser(user, userId);
    const std::string login = Trim(user.SysLogin);
    const bool newPassword = !user.SysPassword.empty();
    const std::string password = newPassword ? StoredPassword(user.SysPassword) : std::string();
    const int groupId = GroupIdByName(user.GroupName);
    const int documentId = DocumentIdByName(user.DocName);
    db::Database& database = Connection();
    // The statement grows by one assignment per column, for example ",DOCDATE=:parDOCDATE". Each
    // placeholder must get a value under the same name below, which is why newPassword is tested
    // in both places.
    std::string sql = "UPDATE Users SET SYSLOGIN=:parSysLogin,GROOP=:parGrId,DOCUMENT=:parDocId";
    if (newPassword)
        sql += ",SYSPASSWORD=:parSysPassword";
    for (const char* column : kPersonColumns)
        sql += std::string(",") + column + "=:par" + column;
    for (const char* column : kDocumentColumns)
        sql += std::string(",") + column + "=:par" + column;
    sql += " WHERE USER_ID=:parUserId";
    const auto person = PersonValues(user);
    const auto document = DocumentValues(user);
    database.Run([&] {
        // The number of bound values varies, so the statement is put together by hand: all
        // exchanges first, then alloc, prepare, define_and_bind and execute. SOCI keeps references
        // to the bound values, so the locals and the user must live until execute returns.
        soci::statement statement(database.Session());
        statement.exchange(soci::use(login, "parSysLogin"));
        statement.exchange(soci::use(groupId, "parGrId"));
        statement.exchange(soci::use(documentId, "parDocId"));
        if (newPassword)
            statement.exchange(soci::use(password, "parSysPassword"));
        for (std::size_t i = 0; i < person.size(); ++i)
            statement.exchange(soci::use(*person[i], std::string("par") + kPersonColumns[i]));
        for (std::size_t i = 0; i < document.size(); ++i)
            statement.exchange(soci::use(*document[i], std::string("par") + kDocumentColumns[i]));
        statement.exchange(soci::use(userId, "parUserId"));
        statement.alloc();
        statement.prepare(sql);
        statement.define_and_bind();
        statement.execute(true);
    });
}

// Returns an empty TUserInfo for an unknown id. The left joins still find a user whose group or
// document row is gone, with that name left blank.
TUserInfo TDataModule2::GetUser(int userId)
{
    db::Database& database = Connection();
    std::string sql = "SELECT u.SYSLOGIN,g.GRNAME,d.DOCNAME";
    for (const char* column : kPersonColumns)
        sql += std::string(",u.") + column;
    for (const char* column : kDocumentColumns)
        sql += std::string(",u.") + column;
    sql += " FROM Users u LEFT JOIN Groops g ON g.GROOP_ID=u.GROOP LEFT JOIN Documents d ON d.USDOC_ID=u.DOCUMENT"
           " WHERE u.USER_ID=:parUserId";
    return database.Run([&] {
        soci::session& session = database.Session();
        soci::row row;
        session << sql, soci::use(userId, "parUserId"), soci::into(row);
        TUserInfo user;
        if (!session.got_data())
            return user;
        user.SysLogin = Trim(db::TextAt(row, 0));
        user.GroupName = Trim(db::TextAt(row, 1));
        user.DocName = Trim(db::TextAt(row, 2));
        // The targets follow kPersonColumns and then kDocumentColumns, the order in which the
        // SELECT was built. Three columns come before them, so DocSeries at index 3 is read from
        // column 6.
        std::vector<std::string*> fields = {&user.FirstName, &user.LastName,  &user.Patronymic, &user.DocSeries,
                                            &user.DocNumber, &user.DocDate,   &user.DocOrg,     &user.PhoneHome,
                                            &user.PhoneWork, &user.PhoneMob,  &user.Addres,     &user.Mail,
                                            &user.Notes};
        for (std::size_t i = 0; i < fields.size(); ++i)
            *fields[i] = Trim(db::TextAt(row, 3 + i));
        return user;
    });
}

// The row stays with DELETED=1, so results that refer to the user can still show a name. Its own
// appointments are removed in the same transaction, so neither change is kept without the other.
void TDataModule2::DeleteUser(int userId)
{
    db::Database& database = Connection();
    database.Run([&] {
        db::Transaction transaction(database);
        soci::session& sql = database.Session();
        sql << "DELETE FROM Appoint WHERE USERID=:parUserId", soci::use(userId, "parUserId");
        sql << "UPDATE Users SET DELETED=1 WHERE USER_ID=:parUserId", soci::use(userId, "parUserId");
        transaction.Commit();
    });
}

std::vector<TUserRow> TDataModule2::FillUsers(bool withDeleted)
{
    db::Database& database = Connection();
    // A user whose group row is gone is still listed, with no group.
    const std::string sql = std::string("SELECT u.USER_ID,u.SYSLOGIN,u.LASTNAME,u.FIRSTNAME,u.PATRONYMIC,g.GRNAME "
                                        "FROM Users u LEFT JOIN Groops g ON g.GROOP_ID=u.GROOP") +
                            (withDeleted ? "" : " WHERE u.DELETED=0") + " ORDER BY u.USER_ID";
    return database.Run([&] {
        std::vector<TUserRow> users;
        const soci::rowset<soci::row> rows = database.Session().prepare << sql;
        for (const soci::row& row : rows) {
            // The SELECT already gives last name, first name and patronymic in the order Fio
            // expects; Fio trims them itself.
            users.push_back({static_cast<int>(db::IntegerAt(row, 0)), Trim(db::TextAt(row, 1)),
                             Fio(db::TextAt(row, 2), db::TextAt(row, 3), db::TextAt(row, 4)),
                             Trim(db::TextAt(row, 5))});
        }
        return users;
    });
}

// Each candidate name that FreeName tries is tested against the SYSLOGIN column of Users.
std::string TDataModule2::NewUserLogin(const std::string& base)
{
    return FreeName(Trim(base), [&](const std::string& name) { return NameIsFree("Users", "SYSLOGIN", name); });
}

}  // namespace zelmora::console
