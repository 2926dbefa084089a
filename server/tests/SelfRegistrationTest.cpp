/*
 * Runs TSelfRegistration against the fixture's database and checks what a posted registration form
 * leaves behind. Each test derives its form from GoodForm or writes a short one, calls Register,
 * and then reads the result back through plain SQL, CheckLogin or ValueExists. Refusals arrive as
 * EServerException with code 103 and a text naming the field. Expected ids and row counts rely on
 * the Users table being empty when a test starts, so rows added by AddUser take the first ids.
 */
#include "platform/DatabaseValues.h"
#include "platform/PasswordHash.h"
#include "platform/Utf8Text.h"
#include "server/SelfRegistration.h"
#include "server/ServerException.h"
#include "server/tests/ServerFixture.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

// The default form: login, password twice, group, last, first and patronymic name.
TPostedFields GoodForm()
{
    return {{"SYSLOGIN", "ivanov"},      {"SYSPASSWORD", "пароль"},  {"SYSPASSWORD2", "пароль"},
            {"GROOP", "по умолчанию"},   {"LASTNAME", "Иванов"},     {"FIRSTNAME", "Иван"},
            {"PATRONYMIC", ""}};
}

// The form is taken by value, so calls can be nested without touching the caller's copy. The first
// field with exactly this name is overwritten in place; if there is none, the field is appended,
// which is how DOCNUMBER and NOTES get onto a form that lacks them.
TPostedFields With(TPostedFields form, const std::string& name, const std::string& value)
{
    for (auto& [fieldName, fieldValue] : form) {
        if (fieldName == name) {
            fieldValue = value;
            return form;
        }
    }
    form.emplace_back(name, value);
    return form;
}

// Leaves the field unposted, which differs from posting it with an empty value as GoodForm does
// for PATRONYMIC.
TPostedFields Without(TPostedFields form, const std::string& name)
{
    std::erase_if(form, [&](const auto& field) { return field.first == name; });
    return form;
}

class SelfRegistrationTest : public testing::ServerFixture {
protected:
    int UserCount()
    {
        int count = 0;
        Sql() << "SELECT COUNT(*) FROM Users", soci::into(count);
        return count;
    }

    // The code and text of the refusal, or "" when the form registers.
    std::string Refusal(const TPostedFields& form)
    {
        // The collected inputs are dropped here; tests that inspect them call Register directly.
        // Only EServerException becomes a string, so another exception type escapes and fails the
        // test.
        std::vector<TRegInput> inputs;
        try {
            TSelfRegistration(Data()).Register(form, inputs);
        } catch (const EServerException& error) {
            return error.Code() + " " + error.Text();
        }
        return {};
    }
};

TEST_F(SelfRegistrationTest, GoodFormInsertsTheUserWithTheChosenGroupsKey)
{
    std::vector<TRegInput> inputs;
    const int id = TSelfRegistration(Data()).Register(
        With(With(GoodForm(), "SYSLOGIN", "Иванов-Петров"), "DOCNUMBER", "123"), inputs);
    // The first row in an empty table gets id 1.
    EXPECT_EQ(id, 1);
    soci::row row;
    Sql() << "SELECT SYSLOGIN,GROOP,LASTNAME,FIRSTNAME,PATRONYMIC,DOCUMENT,DOCNUMBER,SYSPASSWORD FROM Users",
        soci::into(row);
    std::string line;
    // Stops before the last column, the password, which is checked separately below. The
    // separators make empty columns visible: "Иван||1|" means an empty PATRONYMIC, DOCUMENT 1 and
    // an empty DOCNUMBER.
    for (std::size_t i = 0; i + 1 < row.size(); ++i)
        line += (i ? "|" : "") + db::TextAt(row, i);
    // Empty and hidden fields keep the column defaults; DOCNUMBER is not on the form.
    EXPECT_EQ(line, "Иванов-Петров|2|Иванов|Иван||1|");
    // The password only as its hash.
    const std::string stored = db::TextAt(row, row.size() - 1);
    EXPECT_TRUE(IsPasswordHash(stored)) << stored;
    EXPECT_TRUE(VerifyPassword("пароль", stored));

    std::vector<std::string> remembered;
    for (const TRegInput& input : inputs)
        remembered.push_back(input.Name + "=" + input.Value);
    // Register also hands back the values as typed, including both passwords and the empty
    // patronymic, but not DOCNUMBER, which was posted without being on the form.
    EXPECT_EQ(remembered, (std::vector<std::string>{"SYSLOGIN=Иванов-Петров", "SYSPASSWORD=пароль",
                                                    "SYSPASSWORD2=пароль", "GROOP=по умолчанию",
                                                    "LASTNAME=Иванов", "FIRSTNAME=Иван", "PATRONYMIC="}));
    EXPECT_EQ(Data().CheckLogin("иванов-петров", "пароль"), id);
}

TEST_F(SelfRegistrationTest, EachFailingFieldGivesItsMessageAndNothingIsInserted)
{
    AddUser("taken");
    AddGroup("Закрытая", false);
    const std::string tooLong(61, 'x');
    // 61 letters, one more than LongestValuesFitAndFieldNamesIgnoreCase gets accepted for the same
    // LASTNAME field.
    const std::string longestCyrillic = [] {
        std::string text;
        for (int i = 0; i < 61; ++i)
            text += "ж";
        return text;
    }();
    struct Case {
        const char* name;
        TPostedFields form;
        std::string message;
    };
    // All cases but the last change one field of a good form, so the message can only come from
    // that field. The last breaks login and confirmation together and expects the password's text
    // alone. A wrong confirmation is reported under the password's caption, and "Пароль" against
    // "пароль" shows that its comparison respects case.
    const Case cases[] = {
        {"login missing", Without(GoodForm(), "SYSLOGIN"), "Не заполнено обязательное поле Логин"},
        {"login taken in another case", With(GoodForm(), "SYSLOGIN", "TAKEN"),
         "Пользователь с Логин = TAKEN уже существует"},
        {"login too long", With(GoodForm(), "SYSLOGIN", tooLong), "Неверно заполнено поле Логин"},
        {"61 Cyrillic letters", With(GoodForm(), "LASTNAME", longestCyrillic), "Неверно заполнено поле Фамилия"},
        {"not UTF-8", With(GoodForm(), "FIRSTNAME", "\xC0\xC1"), "Неверно заполнено поле Имя"},
        {"confirmation differs", With(GoodForm(), "SYSPASSWORD2", "Пароль"), "Неверно заполнено поле Пароль"},
        {"group is the empty choice", With(GoodForm(), "GROOP", "(нет)"), "Не заполнено обязательное поле Группа"},
        {"group left out", Without(GoodForm(), "GROOP"), "Не заполнено обязательное поле Группа"},
        {"group closed to self-registration", With(GoodForm(), "GROOP", "Закрытая"), "Неверно заполнено поле Группа"},
        {"group in another case is not offered", With(GoodForm(), "GROOP", "ПО УМОЛЧАНИЮ"),
         "Неверно заполнено поле Группа"},
        {"only the last failure is shown",
         With(With(GoodForm(), "SYSLOGIN", "taken"), "SYSPASSWORD2", "other"), "Неверно заполнено поле Пароль"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TRegInput> inputs;
        try {
            TSelfRegistration(Data()).Register(c.form, inputs);
            // FAIL returns from the whole test, so the remaining cases don't run once a bad form
            // has been accepted.
            FAIL() << "registered";
        } catch (const EServerException& error) {
            EXPECT_EQ(error.Code(), "103");
            EXPECT_EQ(error.Text(), c.message);
        }
        // The one row is "taken" from AddUser; a refused form must not add a second.
        EXPECT_EQ(UserCount(), 1);
    }
}

TEST_F(SelfRegistrationTest, BlanksAroundALoginAreNoPartOfItAndBlanksAloneFillNoField)
{
    AddUser("taken");
    // Sets both password fields alike, so a refusal comes from the password's content and not from
    // a differing confirmation.
    const auto withPassword = [](const std::string& password) {
        return With(With(GoodForm(), "SYSPASSWORD", password), "SYSPASSWORD2", password);
    };
    struct Case {
        const char* name;
        TPostedFields form;
        std::string refusal;
    };
    // The message quotes the login trimmed but in the typed case: "  Taken " becomes "Taken". The
    // password with a NUL needs its explicit length of 3, since a string built from the bare
    // literal would end at "a".
    const Case cases[] = {
        {"login of blanks", With(GoodForm(), "SYSLOGIN", " \t "), "103 Не заполнено обязательное поле Логин"},
        {"taken login with blanks around", With(GoodForm(), "SYSLOGIN", "  Taken "),
         "103 Пользователь с Логин = Taken уже существует"},
        {"password of one blank", withPassword(" "), "103 Не заполнено обязательное поле Пароль"},
        {"password of blanks", withPassword("\t  "), "103 Не заполнено обязательное поле Пароль"},
        {"password holding a NUL", withPassword(std::string("a\0b", 3)), "103 Неверно заполнено поле Пароль"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refusal(c.form), c.refusal);
        EXPECT_EQ(UserCount(), 1);
    }

    // A login typed with blanks is stored without them; a password keeps its blanks inside and
    // is stored trimmed.
    EXPECT_EQ(Refusal(With(withPassword(" два  слова "), "SYSLOGIN", "  petrov\t")), "");
    std::string login;
    // Id 2 follows the user added above: the refused forms used up no id.
    Sql() << "SELECT SYSLOGIN FROM Users WHERE USER_ID=2", soci::into(login);
    EXPECT_EQ(login, "petrov");
    EXPECT_EQ(Data().CheckLogin(" Petrov ", "два  слова"), 2);
    // CheckLogin trims the login but not the password, so the very text typed at registration
    // fails here; a caller has to trim the password first. The next line shows that the two inner
    // blanks are not collapsed into one.
    EXPECT_EQ(Data().CheckLogin("petrov", " два  слова "), -1);
    EXPECT_EQ(Data().CheckLogin("petrov", "два слова"), -1);
    EXPECT_EQ(Refusal(With(GoodForm(), "SYSLOGIN", "petrov ")), "103 Пользователь с Логин = petrov уже существует");
}

TEST_F(SelfRegistrationTest, LongestValuesFitAndFieldNamesIgnoreCase)
{
    // 60 Cyrillic letters take 120 bytes in UTF-8, so the length limit counts letters, not bytes.
    std::string sixtyCyrillic;
    for (int i = 0; i < 60; ++i)
        sixtyCyrillic += "ж";
    // First name and patronymic are left out, so this also shows that registration does not
    // require them.
    TPostedFields form = {{"syslogin", "anna"},         {"SysPassword", "p"},     {"SYSPASSWORD2", "p"},
                          {"groop", "по умолчанию"},    {"LASTNAME", sixtyCyrillic}};
    std::vector<TRegInput> inputs;
    const int id = TSelfRegistration(Data()).Register(form, inputs);
    EXPECT_EQ(Data().CheckLogin("anna", "p"), id);
    EXPECT_TRUE(Data().ValueExists(sixtyCyrillic, "LASTNAME"));
}

TEST_F(SelfRegistrationTest, FieldsOffTheFormAreNeitherCheckedNorInserted)
{
    Sql() << "UPDATE SystemRegFields SET FLREGSHOW=0 WHERE FLNAME IN ('SYSPASSWORD','GROOP')";
    std::vector<TRegInput> inputs;
    // No password is posted, and the group value would be refused if GROOP were still on the form.
    const int id = TSelfRegistration(Data()).Register({{"SYSLOGIN", "solo"}, {"GROOP", "(НЕТ)"}}, inputs);
    int group = 0;
    Sql() << "SELECT GROOP FROM Users WHERE USER_ID=:id", soci::use(id, "id"), soci::into(group);
    // Group 1 is what the row gets without a choice; choosing "по умолчанию" gives 2 in the first
    // test.
    EXPECT_EQ(group, 1);
    // Inputs follow the fields shown, not those posted: the names are listed although the form
    // lacks them, while GROOP and both password fields are gone.
    EXPECT_EQ(inputs.size(), 4u);  // login and the three names
}


TEST_F(SelfRegistrationTest, CraftedValuesAreStoredAndFoundExactlyAsTyped)
{
    // NOTES must be switched on before registering, otherwise its value would be ignored like
    // DOCNUMBER in the first test.
    Sql() << "UPDATE SystemRegFields SET FLREGSHOW=1 WHERE FLNAME='NOTES'";
    // The two-byte letter at the very end makes the comparison below fail if even the tail of the
    // text is lost.
    const std::string longNotes = std::string(100000, 'z') + "ё";
    struct Case {
        const char* name;
        std::string login;
        std::string lastName;
        std::string lookalike;  // a login that must not find the user
    };
    // Each lookalike would match under one particular misreading. Taken as a LIKE pattern,
    // "100%_sure" covers "100xxsure": % takes the first x and _ the second. Others stand for
    // doubled quotes, Ё folded into Е, and two blanks merged into one.
    const Case cases[] = {
        {"quotes", "o'brien\"--", "Д'Артаньян", "o''brien\"--"},
        {"wildcards", "100%_sure", "%", "100xxsure"},
        {"only wildcards", "%_", "_", "ab"},
        {"semicolon and SQL", "x'; DROP TABLE Users;--", "); DELETE FROM Users;", "x"},
        {"Cyrillic capitals", "ЁЛКА", "ЖЖЖ", "ЕЛКА"},
        {"backslash and blanks inside", "a\\b  c", "\\", "a\\b c"},
    };
    int users = UserCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TRegInput> inputs;
        const TPostedFields form = With(With(With(GoodForm(), "SYSLOGIN", c.login), "LASTNAME", c.lastName),
                                        "NOTES", longNotes);
        const int id = TSelfRegistration(Data()).Register(form, inputs);
        // The count must grow by exactly one per case, so a value that ran as SQL and deleted rows
        // would show up here. ASSERT ends the test, because the checks below need the new row.
        ASSERT_EQ(UserCount(), ++users);
        std::string login;
        std::string lastName;
        std::string notes;
        Sql() << "SELECT SYSLOGIN,LASTNAME,NOTES FROM Users WHERE USER_ID=:id", soci::use(id, "id"),
            soci::into(login), soci::into(lastName), soci::into(notes);
        EXPECT_EQ(login, c.login);
        EXPECT_EQ(lastName, c.lastName);
        EXPECT_EQ(notes, longNotes);
        EXPECT_EQ(Data().CheckLogin(c.login, "пароль"), id);
        EXPECT_EQ(Data().CheckLogin(LowerText(c.login), "пароль"), id) << "letter case is ignored";
        EXPECT_EQ(Data().CheckLogin(c.lookalike, "пароль"), -1);
        EXPECT_TRUE(Data().ValueExists(c.login, "SYSLOGIN"));
        EXPECT_FALSE(Data().ValueExists(c.lookalike, "SYSLOGIN"));
        try {
            TSelfRegistration(Data()).Register(form, inputs);
            // Unlike FAIL, this records the failure and lets the remaining cases run.
            ADD_FAILURE() << "registered twice";
        } catch (const EServerException& error) {
            EXPECT_EQ(error.Text(), "Пользователь с Логин = " + c.login + " уже существует");
        }
    }
}

TEST_F(SelfRegistrationTest, NulInsideAValueNeitherCutsItNorFindsAnotherUser)
{
    const int anna = AddUser("anna", "secret");
    // Length 10 keeps the NUL and "admin". Cut at the NUL, the value would be "anna", whose
    // password is the one used here, so -1 proves that the whole value is compared.
    const std::string withNul("anna\0admin", 10);
    EXPECT_EQ(Data().CheckLogin(withNul, "secret"), -1);
    EXPECT_EQ(Data().CheckLogin("anna", std::string("secret\0", 7)), -1);
    EXPECT_FALSE(Data().ValueExists(withNul, "SYSLOGIN"));

    std::vector<TRegInput> inputs;
    // Two outcomes pass: the login is stored with all ten bytes, or the form is refused with code
    // 103.
    try {
        const int id = TSelfRegistration(Data()).Register(With(GoodForm(), "SYSLOGIN", withNul), inputs);
        // Stored, then only as typed.
        std::string login;
        Sql() << "SELECT SYSLOGIN FROM Users WHERE USER_ID=:id", soci::use(id, "id"), soci::into(login);
        EXPECT_EQ(login, withNul);
    } catch (const EServerException& error) {
        EXPECT_EQ(error.Code(), "103");
    }
    // Whichever way that went, the existing user must still log in under her own id.
    EXPECT_EQ(Data().CheckLogin("anna", "secret"), anna);
}

}  // namespace
}  // namespace zelmora
