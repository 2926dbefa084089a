/*
 * Exercises the console's data layer against a database the server's own code made, and checks
 * each change from the other side: through the server's reads, through plain SQL or through the
 * layer's own getters. Calls through `module_` are the ones under test; the unqualified AddUser,
 * AddTest, AppointToGroup and the like come from the fixture and put the starting rows in place.
 * Refusals are compared by their full message where the dialog's wording matters, and by a
 * Snapshot of the tables where a refused change must leave the rows alone.
 */
#include "console/core/tests/ConsoleFixture.h"
#include "platform/DatabaseValues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// GoogleTest builds the fixture anew for each test, so no row of one test reaches the next, and a
// test may count on the first key of a table being 1.
class DataModule2Test : public testing::ConsoleFixture {
protected:
    // A record with every text field filled and the three phones told apart as 1, 2 and 3, so that
    // two columns swapped in a statement show up in a comparison. The group and the document kind
    // are names the new database already holds; with other names the user would land in the
    // "(НЕТ)" rows.
    TUserInfo User(std::string login, std::string password = "пароль")
    {
        TUserInfo user;
        user.SysLogin = std::move(login);
        user.SysPassword = std::move(password);
        user.GroupName = "по умолчанию";
        user.FirstName = "Иван";
        user.LastName = "Петров";
        user.Patronymic = "Сергеевич";
        user.DocName = "Паспорт";
        user.DocSeries = "45 01";
        user.DocNumber = "123456";
        user.DocDate = "01.02.2003";
        user.DocOrg = "ОВД";
        user.PhoneHome = "1";
        user.PhoneWork = "2";
        user.PhoneMob = "3";
        user.Addres = "Москва";
        user.Mail = "ivan@example.org";
        user.Notes = "заметка";
        return user;
    }

    std::string Column(const std::string& sql)
    {
        const auto rows = zelmora::testing::Rows(Sql(), sql);
        return rows.empty() ? "<none>" : rows.front();
    }
};

TEST_F(DataModule2Test, AUserIsStoredAsTheServerReadsHimAndHisPasswordNeverComesBack)
{
    // The blanks around the login are given on purpose: the row must hold "ivanov" without them.
    const int userId = module_.AddUser(User(" ivanov "));

    // The record expected back: the login trimmed and the password blank, because GetUser gives no
    // password, not even its hash.
    TUserInfo expected = User("ivanov", "");
    const TUserInfo read = module_.GetUser(userId);
    EXPECT_EQ(read.SysLogin, expected.SysLogin);
    EXPECT_EQ(read.SysPassword, "");
    EXPECT_EQ(read.GroupName, "по умолчанию");
    EXPECT_EQ(read.DocName, "Паспорт");
    EXPECT_EQ(std::tie(read.FirstName, read.LastName, read.Patronymic, read.DocSeries, read.DocNumber, read.DocDate,
                       read.DocOrg, read.PhoneHome, read.PhoneWork, read.PhoneMob, read.Addres, read.Mail, read.Notes),
              std::tie(expected.FirstName, expected.LastName, expected.Patronymic, expected.DocSeries,
                       expected.DocNumber, expected.DocDate, expected.DocOrg, expected.PhoneHome, expected.PhoneWork,
                       expected.PhoneMob, expected.Addres, expected.Mail, expected.Notes));
    // Stored as a hash that the server's login opens.
    EXPECT_THAT(Column("SELECT SYSPASSWORD FROM Users WHERE USER_ID=" + std::to_string(userId)),
                ::testing::StartsWith("$y$"));
    // The login opens the account in any letter case, while one capital letter in the password is
    // enough to be turned away with -1.
    EXPECT_EQ(Data().CheckLogin("IVANOV", "пароль"), userId);
    EXPECT_EQ(Data().CheckLogin("ivanov", "Пароль"), -1);

    // Saving what the dialog read keeps the password; a typed one replaces it.
    TUserInfo edited = read;
    edited.LastName = "Сидоров";
    // `edited` still carries the empty SysPassword that GetUser returned, and an empty one leaves
    // the stored hash alone. Were it stored as given, saving a corrected last name would lock the
    // user out.
    module_.UpdateUser(userId, edited);
    EXPECT_EQ(Data().CheckLogin("ivanov", "пароль"), userId);
    EXPECT_EQ(module_.GetUser(userId).LastName, "Сидоров");
    edited.SysPassword = "новый";
    module_.UpdateUser(userId, edited);
    EXPECT_EQ(Data().CheckLogin("ivanov", "пароль"), -1);
    EXPECT_EQ(Data().CheckLogin("ivanov", "новый"), userId);

    // A key without a row gives a record of empty fields and no exception; a caller that must know
    // whether the user exists asks RequireRecord.
    EXPECT_EQ(module_.GetUser(userId + 100).SysLogin, "");
}

TEST_F(DataModule2Test, ALoginOpensOneAccountHoweverItIsTyped)
{
    const int anna = module_.AddUser(User("anna"));
    // A deleted user whose row stays in the table, so the cases below can show that his login is
    // free again.
    const int gone = AddUser("boris", "", 2, true);
    struct Case {
        std::string login;
        int ownId;
        std::string refusal;  // empty: accepted
    };
    // `ownId` is the key of the user being edited, -1 for a new one. It excuses a match with that
    // user's own row and no other: "anna" passes for Anna herself, but "Anna" is refused when the
    // key is that of the deleted user.
    const Case cases[] = {
        {"", -1, "Не указан логин пользователя"},
        {"   ", -1, "Не указан логин пользователя"},
        {"anna", -1, "Такой Логин уже существует"},
        {" ANNA ", -1, "Такой Логин уже существует"},
        {"Anna", gone, "Такой Логин уже существует"},
        {"anna", anna, ""},
        {"boris", -1, ""},  // only a deleted user had it
        {"clara", anna, ""},
    };
    for (const Case& c : cases) {
        try {
            module_.CheckUser(User(c.login), c.ownId);
            // Reached when CheckUser let the login through, so it fails for a case that names a
            // refusal. In the handler the comparison works the other way round: an accepted case
            // has an empty text, which no message equals.
            EXPECT_EQ(c.refusal, "") << "'" << c.login << "' accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.refusal) << "'" << c.login << "'";
        }
    }
    // The freed login gets a row of its own; the deleted user's row is not brought back to life,
    // so his old results stay his.
    EXPECT_NE(module_.AddUser(User("boris")), gone);
}

// A login typed anew must not pass for another one; a login stored before is kept as long as it is
// not changed.
TEST_F(DataModule2Test, ALoginGivenAnewMustNotPassForAnotherWhileAnOldOneIsKept)
{
    const int old = AddUser("p\u0435tr");  // with a Cyrillic "е"
    const std::string mixed = "В логине смешаны латинские и русские буквы, и он выглядит так же, как другой логин: "
                              "русские «е» (U+0435) среди латинских. Наберите логин буквами одного алфавита.";
    struct Case {
        std::string login;
        int ownId;
        std::string refusal;  // empty: accepted
    };
    // The stored login passes with blanks around it, since trimming leaves it unchanged. A second
    // Cyrillic letter makes it a new login and the mixture is refused, while "peter", all Latin,
    // is accepted as a change.
    const Case cases[] = {
        {"al\u0435x", -1, mixed},
        {"an\u200Bna", -1,
         "В логине есть невидимые или служебные знаки, из-за которых он выглядит так же, как другой логин: U+200B ZERO "
         "WIDTH SPACE. Наберите логин заново, без этих знаков."},
        {" p\u0435tr ", old, ""},
        {"p\u0435t\u0435r", old, mixed},
        {"peter", old, ""},
    };
    for (const Case& c : cases) {
        try {
            module_.CheckUser(User(c.login), c.ownId);
            EXPECT_EQ(c.refusal, "") << "'" << c.login << "' accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.refusal) << "'" << c.login << "'";
        }
    }
}

TEST_F(DataModule2Test, AGroupOrDocumentThatIsNotThereMakesTheUserBelongToNone)
{
    // Two ways of having no match: a group name that no row holds and an empty document name. Both
    // must end at key 1, the "(НЕТ)" row, without an error.
    TUserInfo user = User("ivanov");
    user.GroupName = "нет такой";
    user.DocName = "";
    const int userId = module_.AddUser(user);
    const int other = module_.AddUser(User("petrov"));
    user.SysLogin = "petrov";
    // Capitals must still find "по умолчанию", key 2. SQLite's built-in case folding covers ASCII
    // alone, so Cyrillic needs the data layer's own comparison.
    user.GroupName = "ПО УМОЛЧАНИЮ";
    user.DocName = "удостоверение пилота";
    // This user had a passport; an unknown kind in the update moves him to "(НЕТ)" and does not
    // leave the old kind in place.
    module_.UpdateUser(other, user);

    EXPECT_EQ(Column("SELECT GROOP || '|' || DOCUMENT FROM Users WHERE USER_ID=" + std::to_string(userId)), "1|1");
    EXPECT_EQ(Column("SELECT GROOP || '|' || DOCUMENT FROM Users WHERE USER_ID=" + std::to_string(other)), "2|1");
    EXPECT_EQ(module_.GetUser(userId).GroupName, "(НЕТ)");
    EXPECT_EQ(module_.GetUser(userId).DocName, "(НЕТ)");
    const std::vector<TUserRow> users = module_.FillUsers(false);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].SysLogin, "ivanov");
    EXPECT_EQ(users[0].GroupName, "(НЕТ)");
    EXPECT_EQ(users[0].Fio, "Петров Иван Сергеевич");
    // The list shows the group's stored spelling, not the capitals it was looked up with.
    EXPECT_EQ(users[1].GroupName, "по умолчанию");
}

TEST_F(DataModule2Test, ListsHoldTheirRowsInKeyOrderAndLeaveOutSystemAndDeletedRows)
{
    // The logins are added as b, gone, a, so that key order and alphabetical order differ and a
    // list sorted by login would fail.
    const int b = module_.AddUser(User("b"));
    const int gone = AddUser("gone", "", 2, true);
    const int a = module_.AddUser(User("a"));
    const int group = module_.AddGroup({"  7 «А» ", "примечание", false});
    const int document = module_.AddDocument("Загранпаспорт");

    std::vector<int> ids;
    for (const TUserRow& row : module_.FillUsers(false))
        ids.push_back(row.Id);
    EXPECT_THAT(ids, ElementsAre(b, a));
    ids.clear();
    for (const TUserRow& row : module_.FillUsers(true))
        ids.push_back(row.Id);
    EXPECT_THAT(ids, ElementsAre(b, gone, a));

    const std::vector<TGroupRow> groups = module_.FillGroups();
    // The new database's "(НЕТ)" row is left out here, because it can't be edited or deleted;
    // GetGroupNames below does give it, since a user may be put in it.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(std::tie(groups[0].Id, groups[0].GrName, groups[0].AutoReg), std::tuple(2, "по умолчанию", "Да"));
    EXPECT_EQ(std::tie(groups[1].Id, groups[1].GrName, groups[1].AutoReg, groups[1].Notes),
              std::tuple(group, "7 «А»", "Нет", "примечание"));
    EXPECT_THAT(module_.GetGroupNames(), ElementsAre("(НЕТ)", "по умолчанию", "7 «А»"));
    EXPECT_EQ(module_.FillDocuments().back().Id, document);
    EXPECT_EQ(module_.FillDocuments().front().Name, "Паспорт");
    EXPECT_THAT(module_.GetDocumentNames(), ElementsAre("(НЕТ)", "Паспорт", "Военный билет", "Студенческий билет",
                                                        "Служебное удостоверение", "Загранпаспорт"));
}

TEST_F(DataModule2Test, AGroupNameOpensOneGroupHoweverItIsTyped)
{
    const int seventh = module_.AddGroup({"7А класс", "", true});
    struct Case {
        std::string name;
        int ownId;
        std::string refusal;  // empty: accepted
    };
    // The key is that of the group being renamed, -1 for a new one. A group may keep its own name,
    // but may take neither the default group's nor that of the "(НЕТ)" row in any letter case.
    const Case cases[] = {
        {" ", -1, "Не указано имя группы"},
        {"7А класс", -1, "Группа с таким именем уже существует"},
        {"  7а КЛАСС ", -1, "Группа с таким именем уже существует"},
        {"по умолчанию", -1, "Группа с таким именем уже существует"},
        {"(нет)", -1, "Группа с таким именем уже существует"},  // the system row, offered in every user's list
        {"по умолчанию", seventh, "Группа с таким именем уже существует"},
        {"7А класс", seventh, ""},
        {"7Б класс", -1, ""},
    };
    const std::vector<std::string> before = Snapshot();
    for (const Case& c : cases) {
        // A case with a key runs twice, first through CheckGroup and then through UpdateGroup, to
        // see that the update makes the same check itself. With -1 there is no row to update.
        for (const bool update : {false, true}) {
            if (update && c.ownId == -1)
                continue;
            try {
                if (update)
                    module_.UpdateGroup(c.ownId, {c.name, "", false});
                else
                    module_.CheckGroup({c.name, "", false}, c.ownId);
                EXPECT_EQ(c.refusal, "") << "'" << c.name << "' accepted";
            } catch (const Error& error) {
                EXPECT_EQ(error.what(), c.refusal) << "'" << c.name << "'";
            }
        }
    }
    EXPECT_THROW(module_.AddGroup({" 7А КЛАСС", "", false}), Error);
    // Counts are compared, not rows: the accepted update of the seventh group turns its automatic
    // registration from true to false, so its row rightly differs from the one in `before`.
    EXPECT_EQ(Snapshot().size(), before.size());
    EXPECT_EQ(Column("SELECT COUNT(*) FROM Groops WHERE lower(trim(GRNAME))=lower('7А класс')"), "1");
}

TEST_F(DataModule2Test, ARecordRemovedMeanwhileIsNotWrittenToAndSaysSo)
{
    const int group = module_.AddGroup({"7А класс", "", true});
    const int user = module_.AddUser(User("anna"));
    const int test = AddTest(Test("Дроби"));
    AddReport(user, test);
    // Two ways of being gone: the group's row is removed, while the user and the test keep rows
    // marked as deleted. The updates below must refuse both alike, or a dialog left open would
    // write into a deleted record.
    module_.DeleteGroup(group);
    module_.DeleteUser(user);
    module_.DeleteTest(test);
    Sql() << "DELETE FROM Reports";
    const std::vector<std::string> before = Snapshot();
    EXPECT_THROW(module_.UpdateGroup(group, {"7Б класс", "", false}), ERecordGone);
    EXPECT_THROW(module_.UpdateUser(user, User("anna")), ERecordGone);
    TTestInfo info{"Дроби", {}, 0, "", false, "", "", "test"};
    EXPECT_THROW(module_.UpdateTest(test, info), ERecordGone);
    EXPECT_EQ(Snapshot(), before);
    // Here no row has the key at all, marked or not.
    for (const TRecordKind kind : {TRecordKind::User, TRecordKind::Group, TRecordKind::Test, TRecordKind::Result}) {
        try {
            module_.RequireRecord(kind, 999);
            ADD_FAILURE() << "a record that is not there";
        } catch (const ERecordGone& gone) {
            // The search is for the stem, since the ending of the Russian word follows the gender
            // of the record: "удален", "удалена", "удалено".
            EXPECT_NE(std::string(gone.what()).find("удален"), std::string::npos) << gone.what();
        }
    }
}

TEST_F(DataModule2Test, GroupsAndDocumentsAreEditedAndDeletedWithTheirUsersMovedToNone)
{
    EXPECT_THROW(module_.AddGroup({" ", "", true}), Error);
    const int group = module_.AddGroup({"9 «Б»", "", true});
    module_.UpdateGroup(group, {"9 «В»", "заметки", false});
    const TGroopInfo read = module_.GetGroup(group);
    EXPECT_EQ(std::tie(read.GrName, read.Notes, read.AutoReg), std::tuple("9 «В»", "заметки", false));
    EXPECT_EQ(module_.GetGroup(999).GrName, "");

    const int document = module_.AddDocument("Пропуск");
    module_.UpdateDocument(document, "Пропуск на завод");
    TUserInfo user = User("ivanov");
    user.GroupName = "9 «В»";
    user.DocName = "Пропуск на завод";
    const int userId = module_.AddUser(user);
    const int testId = AddTest(Test("Дроби"));
    AppointToGroup(testId, group);
    // An appointment of another group to the same test, which must outlive the deletion of the
    // first group.
    AppointToGroup(testId, 2);

    module_.DeleteGroup(group);
    module_.DeleteDocument(document);
    EXPECT_EQ(module_.GetUser(userId).GroupName, "(НЕТ)");
    EXPECT_EQ(module_.GetUser(userId).DocName, "(НЕТ)");
    // The deleted group's appointment went with it; left behind, it would name a group that no
    // longer exists.
    EXPECT_EQ(zelmora::testing::Rows(Sql(), "SELECT GROOPID FROM Appoint"), std::vector<std::string>{"2"});
    EXPECT_EQ(Column("SELECT COUNT(*) FROM Groops WHERE GROOP_ID=" + std::to_string(group)), "0");

    // The "(НЕТ)" rows stand for "none" and stay.
    EXPECT_THROW(module_.DeleteGroup(1), Error);
    EXPECT_THROW(module_.DeleteDocument(1), Error);
    EXPECT_EQ(Column("SELECT GRNAME FROM Groops WHERE GROOP_ID=1"), "(НЕТ)");
}

TEST_F(DataModule2Test, NewNamesSkipEveryNameInUseDeletedRowsIncluded)
{
    module_.AddGroup({"Группа7", "", false});
    module_.AddGroup({"группа8", "", false});
    AddUser("student01", "", 2, true);
    AddTest(Test("Дроби").Deleted());
    // Group7 is taken and "группа8" holds the next number whatever its first letter's case, so the
    // count goes on to 9. A base without digits starts at 1, and "student01" keeps its two digits
    // as "student02".
    EXPECT_EQ(module_.NewGroupName("Группа7"), "Группа9");
    EXPECT_EQ(module_.NewGroupName("Группа"), "Группа1");
    EXPECT_EQ(module_.NewUserLogin("student01"), "student02");
    EXPECT_EQ(module_.NewTestName("Дроби"), "Дроби1");
}

TEST_F(DataModule2Test, RegistrationFieldsAndLoginOptionsReachTheServersPages)
{
    const TRegFieldList fields = module_.GetRegFields();
    std::vector<std::string> captions;
    for (const TRegField& field : fields)
        captions.push_back(field.Caption);
    EXPECT_THAT(captions, ElementsAre("Фамилия", "Имя", "Отчество", "Документ", "Серия", "Номер", "Дата документа",
                                      "Кем выдан", "Домашний телефон", "Служебный телефон", "Мобильный телефон",
                                      "Адрес", "e-mail", "Заметки"));

    TRegFieldList changed = fields;
    // The indexes follow the caption order checked above: 0 is the last name, 3 the document.
    changed[0].Required = true;  // Фамилия
    changed[3].RegShow = true;   // Документ
    // The login row is not the administrator's to change: it stays as it is.
    changed.push_back({1, "Логин", false, false});
    module_.SaveRegFields(changed);
    std::string server;
    // Each field becomes its name and two digits, shown then required: "DOCUMENT=10 " is shown but
    // optional. The closing blank ends the pair.
    for (const TFieldRec& field : Data().GetRegFields())
        server += field.FLNAME + "=" + std::to_string(field.FLREGSHOW) + std::to_string(field.FLREQUIRED) + " ";
    EXPECT_THAT(server, ::testing::HasSubstr("SYSLOGIN=11 "));
    EXPECT_THAT(server, ::testing::HasSubstr("LASTNAME=11 "));
    EXPECT_THAT(server, ::testing::HasSubstr("DOCUMENT=10 "));
    EXPECT_THAT(server, ::testing::HasSubstr("FIRSTNAME=10 "));

    // The four pairs are stored one over another, so both options are seen being set and being
    // cleared again, and neither may disturb the other.
    for (const TLoginOptions options : {TLoginOptions{true, false}, TLoginOptions{false, true},
                                        TLoginOptions{true, true}, TLoginOptions{false, false}}) {
        module_.SetLoginOptions(options);
        const TLoginFlags flags = Data().GetLoginFlags();
        EXPECT_EQ(flags.LoginSelect, options.LoginFromList);
        EXPECT_EQ(flags.PasswordHidden, options.NoPassword);
        const TLoginOptions read = module_.GetLoginOptions();
        EXPECT_EQ(std::pair(read.LoginFromList, read.NoPassword), std::pair(options.LoginFromList, options.NoPassword));
    }
    // Blanks around the stored flag don't hide it from the reader.
    Sql() << "UPDATE SystemRegFields SET FLAGS=' login_select  ' WHERE FLNAME='SYSLOGIN'";
    EXPECT_TRUE(module_.GetLoginOptions().LoginFromList);
}

TEST_F(DataModule2Test, AChangeThatFailsHalfWayLeavesEveryRowAsItWas)
{
    const int group = module_.AddGroup({"7 «А»", "", true});
    const int document = module_.AddDocument("Пропуск");
    TUserInfo member = User("member");
    member.GroupName = "7 «А»";
    member.DocName = "Пропуск";
    const int userId = module_.AddUser(member);
    const int first = AddTest(Test("Первый"));
    const int second = AddTest(Test("Второй"));
    // Both tests are open to everybody, and one also to the group, the other to the user. The
    // lists of the group and of the user thus hold two tests each, and a save has more than one
    // row to write when it is refused.
    AppointToAll(first);
    AppointToAll(second);
    AppointToGroup(first, group);
    AppointToUser(second, userId);
    // Refuses rows of the second test alone, while those of the first go through.
    const std::string secondTest = "NEW.TESTID=" + std::to_string(second);

    struct Case {
        std::string name;
        std::string event;
        std::string when;
        std::function<void()> change;
    };
    // Each trigger is set on one statement of a change that takes several: deleting a user, for
    // example, marks his row and removes his appointments. SQLite's RAISE(ABORT) undoes just the
    // refused statement, so the rest is put back only if the change runs in a transaction that is
    // rolled back.
    const Case cases[] = {
        {"delete user", "UPDATE ON Users", "1", [&] { module_.DeleteUser(userId); }},
        {"delete group", "DELETE ON Groops", "1", [&] { module_.DeleteGroup(group); }},
        {"delete document", "DELETE ON Documents", "1", [&] { module_.DeleteDocument(document); }},
        {"delete test", "UPDATE ON Tests", "1", [&] { module_.DeleteTest(first); }},
        {"save participants", "INSERT ON Appoint", "NEW.GROOPID=2",
         [&] {
             module_.SaveAppointments(first, {{TAppointKind::Everybody, "", 0, true}, {TAppointKind::Group, "", 2, true}});
         }},
        {"save group tests", "INSERT ON Appoint", secondTest,
         [&] { module_.SaveGroupTests(group, module_.GetGroupTests(group)); }},
        {"save user tests", "INSERT ON Appoint", secondTest,
         [&] { module_.SaveUserTests(userId, module_.GetUserTests(userId)); }},
        {"save registration fields", "UPDATE ON SystemRegFields", "NEW.FLNAME='FIRSTNAME'",
         [&] {
             TRegFieldList fields = module_.GetRegFields();
             // Every field is flipped, so any row saved before the refusal would differ from the
             // snapshot.
             for (TRegField& field : fields)
                 field.Required = !field.Required;
             module_.SaveRegFields(fields);
         }},
        {"set login options", "UPDATE ON SystemRegFields", "NEW.FLNAME='SYSLOGIN'",
         [&] { module_.SetLoginOptions({true, true}); }},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> before = Snapshot();
        FailOn(c.event, c.when);
        EXPECT_THROW(c.change(), Error) << c.name;
        // The trigger has the same name in all cases, so it must go before the next one is
        // created.
        Sql() << "DROP TRIGGER refuse";
        // Compared as a plain truth value, which keeps whole tables out of the failure output; the
        // case's name tells which change it was.
        EXPECT_TRUE(Snapshot() == before) << c.name << " changed rows";
    }
}

TEST_F(DataModule2Test, ATestIsStoredWithItsLevelAndDeletedWithItsAppointments)
{
    // AddTest accepts a test only when its folder lies in the storage.
    folder_.Folder().Write("cache/demo/content.xml", "");
    struct Case {
        std::string level;
        int stored;
        std::string read;
    };
    // A level is stored as 0, 1 or 2, and as -1 for "Авто". Level names must match exactly, unlike
    // group names: "средний" with a small letter is stored as -1, just as an empty level is.
    const Case cases[] = {
        {"Авто", -1, "Авто"},       {"Максимальный", 0, "Максимальный"}, {"Средний", 1, "Средний"},
        {"Минимальный", 2, "Минимальный"}, {"", -1, "Авто"},           {"средний", -1, "Авто"},
    };
    for (const Case& c : cases) {
        TTestInfo test{"Дроби", std::chrono::seconds(90), 2, c.level, true, "marks.xml", "view.xml", "demo"};
        // Six tests of the same name go in one after another: a test's name, unlike a login or a
        // group's name, need not be unique.
        const int testId = module_.AddTest(test);
        EXPECT_EQ(Column("SELECT RLEVEL FROM Tests WHERE TEST_ID=" + std::to_string(testId)), std::to_string(c.stored));
        const TTestInfo read = module_.GetTest(testId);
        EXPECT_EQ(read.Level, c.read);
        EXPECT_EQ(std::tie(read.TestName, read.TestTime, read.RunCount, read.AutoRun, read.MarkProf, read.ViewProf,
                           read.TestFile),
                  std::tie(test.TestName, test.TestTime, test.RunCount, test.AutoRun, test.MarkProf, test.ViewProf,
                           test.TestFile));
    }
    // A test that is not there reads as level 0, hence the name of that level and not "Авто". A
    // stored number outside the known ones, such as the 7 below, does read as "Авто".
    EXPECT_EQ(module_.GetTest(999).Level, "Максимальный");
    Sql() << "UPDATE Tests SET RLEVEL=7";
    EXPECT_EQ(module_.GetTest(1).Level, "Авто");

    // Keys of the first three of the six tests added above to an empty table.
    const int forAll = 1, forGroup = 2, none = 3;
    AppointToAll(forAll);
    AppointToGroup(forAll, 2);
    AppointToGroup(forGroup, 2);
    const auto appointed = [&] {
        std::vector<std::string> lines;
        for (const TTestRow& row : module_.FillTests(false))
            lines.push_back(std::to_string(row.Id) + " " + row.Appointed);
        return lines;
    };
    // Test 1 is appointed both to everybody and to a group, and the wider appointment decides what
    // the list shows.
    EXPECT_THAT(appointed(), ElementsAre("1 Всем", "2 Индивидуально", "3 Нет", "4 Нет", "5 Нет", "6 Нет"));
    module_.DeleteTest(forAll);
    module_.DeleteTest(none);
    EXPECT_THAT(appointed(), ElementsAre("2 Индивидуально", "4 Нет", "5 Нет", "6 Нет"));
    // Deletion only marks the two rows, so all six are still there when deleted ones are asked
    // for, but the appointments are really removed.
    EXPECT_EQ(module_.FillTests(true).size(), 6u);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM Appoint WHERE TESTID=1"), "0");

    TTestInfo renamed = module_.GetTest(forGroup);
    renamed.TestName = "Проценты";
    module_.UpdateTest(forGroup, renamed);
    EXPECT_EQ(module_.GetTest(forGroup).TestName, "Проценты");
}

TEST_F(DataModule2Test, ATestFolderMustBeAPlainFolderOfTheStorage)
{
    folder_.Folder().Write("cache/demo/content.xml", "");
    // Has the same content file as a proper test, so it can be refused for its place alone. The
    // link below leads to it from inside the storage and must be refused as well.
    folder_.Folder().Write("outside/content.xml", "");
    fs::create_directory_symlink(folder_.Path() / "outside", folder_.Path() / "cache/link");
    // The absolute path and "demo/" both lead to a folder that is accepted as plain "demo": what
    // counts is that the name is a bare one, not just where it ends up.
    for (const std::string& folder : std::vector<std::string>{"..", ".", "../outside", "/tmp", (folder_.Path() / "cache/demo").string(),
                                      "link", "demo/", "missing"}) {
        TTestInfo test{"Дроби", {}, 0, "", false, "", "", folder};
        try {
            module_.AddTest(test);
            ADD_FAILURE() << "accepted '" << folder << "'";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Указанный файл теста отсутствует в хранилище") << folder;
        }
    }
    // The table is still empty, so each refusal came before anything was written.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM Tests"), "0");
}

TEST_F(DataModule2Test, WithoutTheDatabaseEveryCallIsRefused)
{
    // The constructor only keeps the paths, so a folder that doesn't exist raises nothing until
    // Connect.
    TDataModule2 missing(TDataPaths::InProgramFolder(folder_.Path() / "nowhere"));
    const std::string message = "Не удается открыть базу данных \"" + missing.Paths().DatabaseFile.string() +
                                "\".\r\nФайл не найден: сервер тестирования создает новую, пустую базу данных при "
                                "первом запуске. Запустите сервер или проверьте папку программы.";
    try {
        missing.Connect();
        ADD_FAILURE() << "connected";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), message);
    }
    // Connect clears the old connection first and sets the new one only on success, so after a
    // failure there is none and later calls are refused too.
    EXPECT_THROW(missing.FillUsers(false), Error);
}

}  // namespace
}  // namespace zelmora::console
