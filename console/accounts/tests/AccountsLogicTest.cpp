/*
 * Exercises the window-free logic behind the account dialogs on the fixture's database. A test
 * loads a record or list, applies edits, saves, and then compares both what the logic object
 * reports and what SQL finds in the tables. Refusals are checked with a snapshot taken before the
 * attempt and compared after it. Where a test walks a table of cases, the cases share one
 * database, so they use logins of their own or put the rows back before the next case.
 */
#include "console/accounts/EditDocs.h"
#include "console/accounts/EditGroop.h"
#include "console/accounts/EditUser.h"
#include "console/accounts/SetPassword.h"
#include "console/accounts/SetUserGroop.h"
#include "console/core/tests/ConsoleFixture.h"
#include "platform/PasswordHash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace zelmora::console {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Adds short lookups and a fully filled user to the console fixture, whose module and SQL session
// the tests share.
class AccountsLogicTest : public testing::ConsoleFixture {
protected:
    std::string Column(const std::string& sql)
    {
        const auto rows = zelmora::testing::Rows(Sql(), sql);
        return rows.empty() ? "<none>" : rows.front();
    }
    // What comes back is the stored form, which the tests hand to PasswordMatches instead of
    // comparing it with the typed text; an empty one means that no password is set.
    std::string StoredPasswordOf(int userId)
    {
        return Column("SELECT SYSPASSWORD FROM Users WHERE USER_ID=" + std::to_string(userId));
    }
    std::vector<std::string> DocumentNames() { return zelmora::testing::Rows(Sql(), "SELECT DOCNAME FROM Documents ORDER BY USDOC_ID"); }

    // A user with every field filled, stored with a password.
    int FullUser(const std::string& login, const std::string& password)
    {
        TUserInfo user;
        user.SysLogin = login;
        user.SysPassword = password;
        // The group is referred to by name, and the tests that call this add "Физики 7" first.
        user.GroupName = "Физики 7";
        user.LastName = "Петров";
        user.FirstName = "Иван";
        user.Patronymic = "Сергеевич";
        user.DocName = "Военный билет";
        user.DocSeries = "АБ";
        user.DocNumber = "123456";
        // The document date is free text, so a value that is no calendar date has to survive too.
        user.DocDate = "весна 2003";
        user.DocOrg = "военкомат";
        user.PhoneHome = "1";
        user.PhoneWork = "2";
        user.PhoneMob = "3";
        user.Addres = "Москва";
        user.Mail = "ivan@example.org";
        // Two lines joined by CR LF, so that comparing the notes of a copy also covers a line
        // break.
        user.Notes = "первая строка\r\nвторая строка";
        return module_.AddUser(user);
    }
};

// --- groups ---------------------------------------------------------------------------------------

TEST_F(AccountsLogicTest, GroupLoadShowsANewGroupAStoredOneOrACopyUnderAFreeName)
{
    const int physics = AddGroup("Физики 7", true);
    AddGroup("Физики 8", false);
    const int chemists = AddGroup("Химики", false);
    struct Case {
        int key;
        bool copy;
        std::string name;
        bool autoReg;
        // -1 for the new group and for both copies, which makes a later Save insert; the stored
        // key when the group itself is edited.
        int dialogKey;
    };
    // A copy's name counts up from its trailing number until it is free: "Физики 7" would become
    // 8, which is taken, so 9 is expected. "Химики" has no number and gets a 1.
    for (const Case& c : {Case{-1, false, "", false, -1}, Case{physics, false, "Физики 7", true, physics},
                          Case{physics, true, "Физики 9", true, -1}, Case{chemists, true, "Химики1", false, -1}}) {
        SCOPED_TRACE(std::to_string(c.key) + (c.copy ? " copy" : ""));
        TEditGroop dialog(module_);
        dialog.LoadGroup(c.key, c.copy);
        EXPECT_EQ(dialog.Group().GrName, c.name);
        EXPECT_EQ(dialog.Group().AutoReg, c.autoReg);
        EXPECT_EQ(dialog.Key(), c.dialogKey);
    }
}

TEST_F(AccountsLogicTest, GroupSaveInsertsNewAndCopiedGroupsAndUpdatesAnEditedOne)
{
    const int physics = AddGroup("Физики", false);
    TEditGroop dialog(module_);

    // The same dialog object saves a copy first and edits the original afterwards, so the key left
    // by the first save must not steer the second one.
    dialog.LoadGroup(physics, true);
    // The blanks around the name are cut off before it is stored and shown, as the row texts below
    // expect.
    dialog.Save({" Физики1 ", "копия", true});
    const int copy = dialog.Key();
    EXPECT_NE(copy, physics);
    EXPECT_EQ(dialog.Row().Texts, (std::vector<std::string>{"Физики1", "Да", "копия"}));
    EXPECT_EQ(dialog.Row().ImageIndex, 3);

    dialog.LoadGroup(physics, false);
    dialog.Save({"Физики и лирики", "", false});
    EXPECT_EQ(dialog.Key(), physics);
    EXPECT_EQ(dialog.Row().Texts, (std::vector<std::string>{"Физики и лирики", "Нет", ""}));
    // The key filter leaves just the two groups made here: the original renamed under its old key,
    // and the copy with the name and flag it was saved with.
    EXPECT_THAT(zelmora::testing::Rows(Sql(), "SELECT GROOP_ID||'|'||GRNAME||'|'||AUTOREG FROM Groops WHERE GROOP_ID>2"),
                ElementsAre(std::to_string(physics) + "|Физики и лирики|0", std::to_string(copy) + "|Физики1|1"));
}

TEST_F(AccountsLogicTest, AGroupWithoutANameIsRefusedAndTheDialogStaysAsItWas)
{
    const int physics = AddGroup("Физики", false);
    // Runs once for a new group and once for a stored one, because the refusal has to come before
    // the insert as well as before the update.
    for (const int key : {-1, physics}) {
        TEditGroop dialog(module_);
        dialog.LoadGroup(key, false);
        const auto before = Snapshot();
        // Caught by hand rather than with EXPECT_THROW because the message is compared as well;
        // reaching the line after Save is itself the failure.
        try {
            dialog.Save({"   ", "заметка", true});
            ADD_FAILURE() << "saved";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Не указано имя группы");
        }
        // With the key unchanged, a second try from the same dialog still inserts or updates as
        // the first one would have.
        EXPECT_EQ(dialog.Key(), key);
        EXPECT_EQ(Snapshot(), before);
    }
}

// --- users ----------------------------------------------------------------------------------------

TEST_F(AccountsLogicTest, ACopiedUserKeepsEveryFieldButGetsAFreeLoginAndNoPassword)
{
    AddGroup("Физики 7", false);
    const int ivanov = FullUser("ivanov", "секрет");
    TEditUser dialog(module_);
    dialog.LoadUser(ivanov, true);
    EXPECT_EQ(dialog.Key(), -1);
    EXPECT_EQ(dialog.User().SysLogin, "ivanov1");
    // The copy is loaded without a password, and the note below tells the user so instead of
    // suggesting that the old one was taken over.
    EXPECT_EQ(dialog.User().SysPassword, "");
    EXPECT_EQ(dialog.GroupNames()[dialog.GroupIndex()], "Физики 7");
    EXPECT_EQ(dialog.DocumentNames()[dialog.DocumentIndex()], "Военный билет");
    EXPECT_EQ(dialog.PasswordNote(), "Пароль не задан");

    // Saved exactly as loaded, so whatever is compared below was carried over by LoadUser and not
    // supplied by the test.
    dialog.Save(dialog.User());
    const int copy = dialog.Key();
    ASSERT_NE(copy, ivanov);
    TUserInfo original = module_.GetUser(ivanov), copied = module_.GetUser(copy);
    EXPECT_EQ(copied.SysLogin, "ivanov1");
    copied.SysLogin = original.SysLogin;
    // Comparing tuples of references checks these six fields in one go.
    EXPECT_EQ(std::tie(copied.GroupName, copied.LastName, copied.DocName, copied.DocDate, copied.Notes, copied.Mail),
              std::tie(original.GroupName, original.LastName, original.DocName, original.DocDate, original.Notes,
                       original.Mail));
    EXPECT_EQ(StoredPasswordOf(copy), "");
    // The source user keeps the password; copying neither moves nor clears it.
    EXPECT_TRUE(PasswordMatches(StoredPasswordOf(ivanov), "секрет"));
    EXPECT_EQ(dialog.Row().Texts, (std::vector<std::string>{"ivanov1", "Петров Иван Сергеевич", "Физики 7"}));
    EXPECT_EQ(dialog.Row().ImageIndex, 0);
}

TEST_F(AccountsLogicTest, AnEditKeepsSetsOrRemovesThePasswordAndNeverReadsItBack)
{
    AddGroup("Физики 7", false);
    // The action is what the user does about the password before saving, the note is what the
    // dialog must then say, and the last function judges the stored value.
    struct Case {
        const char* name;
        std::function<void(TEditUser&)> action;
        std::string note;
        std::function<bool(const std::string& stored)> stored;
    };
    // Doing nothing keeps the old password, while an empty text and blanks alone both remove it.
    // The "set" case also checks that letter case counts: "Новый1" matches and "новый1" does not.
    const std::vector<Case> cases = {
        {"untouched", [](TEditUser&) {}, "", [](const std::string& s) { return PasswordMatches(s, "секрет"); }},
        {"set", [](TEditUser& d) { d.SetPassword("Новый1"); }, "Пароль будет изменен",
         [](const std::string& s) { return PasswordMatches(s, "Новый1") && !PasswordMatches(s, "новый1"); }},
        {"set blank", [](TEditUser& d) { d.SetPassword(""); }, "Пароль будет удален",
         [](const std::string& s) { return s.empty() && PasswordMatches(s, ""); }},
        {"set blanks", [](TEditUser& d) { d.SetPassword("   "); }, "Пароль будет удален",
         [](const std::string& s) { return s.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The position in the vector makes a login for the case, user_0 to user_3, since a
        // repeated login would be refused.
        const int userId = FullUser(std::string("user_") + std::to_string(&c - cases.data()), "секрет");
        TEditUser dialog(module_);
        dialog.LoadUser(userId, false);
        // The loaded record has an empty password field although one is stored, so that emptiness
        // must not be taken on saving as a wish to remove it.
        EXPECT_EQ(dialog.User().SysPassword, "");
        c.action(dialog);
        EXPECT_EQ(dialog.PasswordNote(), c.note);
        TUserInfo fields = dialog.User();
        // A changed address proves that the record was written, also in the case that leaves the
        // password alone.
        fields.Mail = "new@example.org";
        dialog.Save(fields);
        EXPECT_EQ(Column("SELECT MAIL FROM Users WHERE USER_ID=" + std::to_string(userId)), "new@example.org");
        EXPECT_TRUE(c.stored(StoredPasswordOf(userId))) << StoredPasswordOf(userId);
    }
}

TEST_F(AccountsLogicTest, ANewUserAfterAnEditIsSavedWithoutThePasswordSetThere)
{
    const int ivanov = AddUser("ivanov", "старый");
    TEditUser dialog(module_);
    dialog.LoadUser(ivanov, false);
    // Left pending on purpose and not saved. Loading the next record has to drop it, or the new
    // user petrov would be stored with ivanov's "другой".
    dialog.SetPassword("другой");
    dialog.LoadUser(-1, false);
    EXPECT_EQ(dialog.Key(), -1);
    EXPECT_EQ(dialog.User().SysLogin, "");
    // A new user starts on the first group of the list, which is the one saved below.
    EXPECT_EQ(dialog.GroupIndex(), 0);
    TUserInfo fields;
    fields.SysLogin = "petrov";
    fields.GroupName = dialog.GroupNames()[0];
    dialog.Save(fields);
    EXPECT_EQ(StoredPasswordOf(dialog.Key()), "");
    // The edit of ivanov was abandoned by the second load, so the old password is still the valid
    // one.
    EXPECT_TRUE(PasswordMatches(StoredPasswordOf(ivanov), "старый"));
}

TEST_F(AccountsLogicTest, ARefusedUserLeavesTheDatabaseAndThePendingPasswordAsTheyWere)
{
    AddUser("ivanov", "");
    // Stored as a deleted user; the first case takes this login over and must be allowed to.
    AddUser("removed", "", 2, true);
    const int petrov = AddUser("petrov", "старый");
    struct Case {
        int key;
        std::string login;
        std::string message;
        std::string mended;  // the login then accepted; a deleted user's login is free again
    };
    // " IVANOV " clashes with "ivanov", so blanks around a login and letter case do not make it
    // different. In the third case petrov gets back his own login, which must not count as a
    // duplicate of itself.
    for (const Case& c : {Case{-1, "", "Не указан логин пользователя", "removed"},
                          Case{-1, " IVANOV ", "Такой Логин уже существует", "sidorov"},
                          Case{petrov, "ivanov", "Такой Логин уже существует", "petrov"},
                          Case{petrov, "  ", "Не указан логин пользователя", "petrov2"}}) {
        SCOPED_TRACE(c.login);
        TEditUser dialog(module_);
        dialog.LoadUser(c.key, false);
        // Set before the refused save, to see that the refusal does not use it up.
        dialog.SetPassword("новый");
        TUserInfo fields = dialog.User();
        fields.SysLogin = c.login;
        const auto before = Snapshot();
        try {
            dialog.Save(fields);
            ADD_FAILURE() << "saved";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(dialog.Key(), c.key);
        // The password is still waiting after the refusal, so the user need not type it again.
        EXPECT_EQ(dialog.PasswordNote(), "Пароль будет изменен");

        // Only the login is mended; the second save from the same dialog has to write the password
        // that was set before the first.
        fields.SysLogin = c.mended;
        dialog.Save(fields);
        EXPECT_TRUE(PasswordMatches(StoredPasswordOf(dialog.Key()), "новый"));
    }
}

TEST_F(AccountsLogicTest, ARemovedPasswordStaysWhenTheRestOfTheEditIsRefused)
{
    AddUser("ivanov", "");
    const int petrov = AddUser("petrov", "старый");
    // Makes the database refuse an update of a user that would leave the password empty, which is
    // what removing petrov's password needs.
    FailOn("UPDATE ON Users", "NEW.SYSPASSWORD=''");
    TEditUser dialog(module_);
    dialog.LoadUser(petrov, false);
    dialog.SetPassword("");
    TUserInfo fields = dialog.User();
    fields.Notes = "изменено";
    EXPECT_THROW(dialog.Save(fields), Error);
    // Neither half of the edit may remain: the old password still matches and the notes are still
    // empty, however many statements the save takes.
    EXPECT_TRUE(PasswordMatches(StoredPasswordOf(petrov), "старый"));
    EXPECT_EQ(Column("SELECT NOTES FROM Users WHERE USER_ID=" + std::to_string(petrov)), "");
}

// Nothing is trimmed or folded here: a trailing blank or a different letter case makes the two
// differ. Two empty fields agree, which is how a password is removed.
TEST(SetPasswordTest, TheTwoFieldsMustAgreeExactly)
{
    EXPECT_TRUE(TSetPassword::Agree("", ""));
    EXPECT_TRUE(TSetPassword::Agree("Пароль", "Пароль"));
    EXPECT_FALSE(TSetPassword::Agree("Пароль", "пароль"));
    EXPECT_FALSE(TSetPassword::Agree("пароль ", "пароль"));
}

// --- the document catalogue -----------------------------------------------------------------------

TEST_F(AccountsLogicTest, TheCatalogueWritesOnlyWhatIsLeftOfItsEdits)
{
    // Stored kinds: 2 Паспорт, 3 Военный билет, 4 Студенческий билет, 5 Служебное удостоверение.
    struct Case {
        const char* name;
        std::function<void(TEditDocs&)> edits;
        std::vector<std::string> stored;
    };
    // Edits name rows by position, and "(НЕТ)" is not among them, so row 0 is "Паспорт" and an
    // added row first lands at 4. The expected lists come from the table and do include "(НЕТ)".
    const std::vector<Case> cases = {
        {"nothing", [](TEditDocs&) {},
         {"(НЕТ)", "Паспорт", "Военный билет", "Студенческий билет", "Служебное удостоверение"}},
        {"renamed twice",
         [](TEditDocs& d) {
             // Two renames of one row before saving leave the last text.
             d.EndEdit(0, "Паспорт гражданина");
             d.EndEdit(0, "Паспорт РФ");
         },
         {"(НЕТ)", "Паспорт РФ", "Военный билет", "Студенческий билет", "Служебное удостоверение"}},
        {"added then deleted",
         [](TEditDocs& d) {
             // The new row takes position 4 behind the four stored ones; deleting it there must
             // cancel the insert and leave nothing to write.
             d.EndEdit(d.Add(), "Пропуск");
             d.Delete(4);
         },
         {"(НЕТ)", "Паспорт", "Военный билет", "Студенческий билет", "Служебное удостоверение"}},
        {"added, edit given up", [](TEditDocs& d) { d.EndEdit(d.Add(), ""); },
         {"(НЕТ)", "Паспорт", "Военный билет", "Студенческий билет", "Служебное удостоверение"}},
        {"added, renamed, stored deleted",
         [](TEditDocs& d) {
             d.EndEdit(d.Add(), "Пропуск");
             d.EndEdit(d.Add(), "Права");
             // Renames the first of the two added rows while it is still unsaved. The expected
             // order is that of the keys, so the row renamed last is stored last, although it was
             // added before "Права".
             d.EndEdit(4, "Пропуск школы");
             d.Delete(1);
         },
         {"(НЕТ)", "Паспорт", "Студенческий билет", "Служебное удостоверение", "Права", "Пропуск школы"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditDocs dialog(module_);
        // Loads the rows; the positions used by the edits refer to this list.
        dialog.Show();
        c.edits(dialog);
        dialog.Save();
        EXPECT_EQ(DocumentNames(), c.stored);
        // Put back the catalogue the next case starts from.
        Sql() << "DELETE FROM Documents WHERE USDOC_ID>1";
        // Inserted in the old order, so the positions hold again. The keys may differ from the
        // first ones, which does no harm because the cases work with positions and names.
        for (const std::string name : {"Паспорт", "Военный билет", "Студенческий билет", "Служебное удостоверение"})
            Sql() << "INSERT INTO Documents (DOCNAME) VALUES (:n)", soci::use(name, "n");
    }
}

TEST_F(AccountsLogicTest, ARefusedCatalogueWriteStoresNothingAndKeepsEveryEditPending)
{
    const int soldier = AddUser("soldier", "");
    // Kind 3 is "Военный билет", the row deleted below, so the delete also has to deal with a user
    // who refers to it.
    Sql() << "UPDATE Users SET DOCUMENT=3 WHERE USER_ID=:id", soci::use(soldier, "id");
    TEditDocs dialog(module_);
    dialog.Show();
    dialog.EndEdit(0, "Паспорт РФ");
    dialog.EndEdit(dialog.Add(), "Пропуск");
    dialog.Delete(1);
    // The insert comes after the rename: a write that stopped there would leave the rename stored.
    FailOn("INSERT ON Documents", "NEW.DOCNAME='Пропуск'");
    const auto before = Snapshot();
    EXPECT_THROW(dialog.Save(), Error);
    EXPECT_EQ(Snapshot(), before);
    // The rename and the addition are still pending. The deleted kind is kept apart, by its stored
    // key 3 and not by its row 1.
    EXPECT_EQ(dialog.Changes().Count(), 2);
    EXPECT_THAT(dialog.Deleted(), ElementsAre(3));

    // With the obstacle gone, the same object saves again without new edits, so what it kept
    // pending must be complete.
    Sql() << "DROP TRIGGER refuse";
    dialog.Save();
    EXPECT_EQ(DocumentNames(),
              (std::vector<std::string>{"(НЕТ)", "Паспорт РФ", "Студенческий билет", "Служебное удостоверение", "Пропуск"}));
    // The user whose kind was deleted falls back to kind 1, the "(НЕТ)" entry.
    EXPECT_EQ(Column("SELECT DOCUMENT FROM Users WHERE USER_ID=" + std::to_string(soldier)), "1");
}

TEST_F(AccountsLogicTest, ABlankDocumentNameIsRefusedAndTheOldNameStays)
{
    TEditDocs dialog(module_);
    dialog.Show();
    const int added = dialog.Add();
    dialog.EndEdit(added, "Пропуск");
    // Tries a stored row and one that was added but not yet saved. The added row already has a
    // name, so a blank here is refused and does not give the row up, unlike the empty text right
    // after adding.
    for (const int index : {0, added}) {
        SCOPED_TRACE(index);
        const std::string old = dialog.Rows().Items(index).Name;
        try {
            dialog.EndEdit(index, "  ");
            ADD_FAILURE() << "accepted";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Не указано название документа");
        }
        EXPECT_EQ(dialog.Rows().Items(index).Name, old);
    }
    // Counts just the addition: the refused blanks left no change behind, and the four stored rows
    // plus the new one are still listed.
    EXPECT_EQ(dialog.Changes().Count(), 1);
    EXPECT_EQ(dialog.Rows().Count(), 5);
}

// --- the chooser ----------------------------------------------------------------------------------

TEST_F(AccountsLogicTest, TheChooserListsUsersDeletedOnesOnRequestOrTheGroups)
{
    AddUser("ivanov", "");
    const int removed = AddUser("removed", "", 2, true);
    const int physics = AddGroup("Физики", false);
    TSetUserGroop chooser(module_);
    struct Case {
        int mode;
        bool withDeleted;
        std::vector<std::string> firstTexts;
        int rows;
    };
    // The deleted user appears when asked for, which turns one row into two. The groups start with
    // "по умолчанию", which is there without the test adding it, and "Физики" makes two.
    for (const Case& c : {Case{0, false, {"ivanov", "Фамилия ivanov Имя ivanov Отчество ivanov"}, 1},
                          Case{0, true, {"ivanov", "Фамилия ivanov Имя ivanov Отчество ivanov"}, 2},
                          Case{1, false, {"по умолчанию"}, 2}}) {
        chooser.SetMode(c.mode);
        chooser.IncludeDeleted = c.withDeleted;
        chooser.Show();
        ASSERT_EQ(static_cast<int>(chooser.Rows().size()), c.rows);
        EXPECT_EQ(chooser.Rows().front().Texts, c.firstTexts);
        // Nobody has selected anything yet, so this is the first row that Show selects by itself.
        EXPECT_EQ(chooser.SelectedName(), c.firstTexts.front());
    }
    chooser.Select(1);
    EXPECT_EQ(chooser.SelectedKey(), physics);
    EXPECT_EQ(chooser.Caption(), "Группы");
    // Changing the mode leaves the old rows in place until Show loads the new ones, hence the call
    // before the next selection.
    chooser.SetMode(0);
    chooser.IncludeDeleted = true;
    chooser.Show();
    chooser.Select(1);
    EXPECT_EQ(chooser.SelectedKey(), removed);
    // An index outside the rows clears the choice, and both getters then give their values for
    // nothing selected.
    chooser.Select(-1);
    EXPECT_EQ(chooser.SelectedKey(), -1);
    EXPECT_EQ(chooser.SelectedName(), "");
}

}  // namespace
}  // namespace zelmora::console
