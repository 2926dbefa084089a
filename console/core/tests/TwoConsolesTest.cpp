/*
 * Plays two consoles editing the same records and checks that a save is refused when the record
 * changed after it was opened. A TOpenedRecord takes the state at Open, and Save compares it with
 * the current one before it runs the write passed to it. A difference raises ERecordChanged with a
 * line for each changed field, and a vanished record raises ERecordGone. The last test checks that
 * comparison and write cannot be separated by the other console.
 */
#include "console/core/OpenedRecord.h"
#include "console/core/tests/ConsoleFixture.h"
#include "model/MarkProfile.h"
#include "platform/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace zelmora::console {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Two consoles on one database: the fixture's module is console A, `other_` console B.
class TwoConsolesTest : public testing::ConsoleFixture {
protected:
    // The base class has already made the folder and its database; the second module is pointed at
    // the same folder and opens a connection of its own.
    TwoConsolesTest() : other_(TDataPaths::InProgramFolder(folder_.Path())) { other_.Connect(); }

    TUserInfo Smirnov()
    {
        TUserInfo user;
        user.SysLogin = "smirnov";
        user.SysPassword = "пароль";
        user.GroupName = "по умолчанию";
        user.LastName = "Смирнов";
        user.FirstName = "Олег";
        return user;
    }

    TDataModule2 other_;
};

TEST_F(TwoConsolesTest, AnEditSavedMeanwhileIsNeverOverwrittenAndTheMessageSaysWhatChanged)
{
    const int user = module_.AddUser(Smirnov());
    TOpenedRecord a;
    TOpenedRecord b;
    // Both open the record in the same state, so whoever saves second is the one to be stopped.
    a.Open(module_, TRecordKind::User, user);
    b.Open(other_, TRecordKind::User, user);

    TUserInfo byB = other_.GetUser(user);
    byB.LastName = "Смирнова";
    b.Save(other_, [&] { other_.UpdateUser(user, byB); });

    // Read after B's save, so it already holds the new surname. The save is refused all the same,
    // because what counts is the state a took when it was opened, not the values about to be
    // written.
    TUserInfo byA = module_.GetUser(user);
    byA.FirstName = "Ольга";
    try {
        a.Save(module_, [&] { module_.UpdateUser(user, byA); });
        FAIL() << "console A wrote over console B's change";
    } catch (const ERecordChanged& changed) {
        EXPECT_EQ(std::string(changed.what()),
                  "Пользователь «smirnov» изменен в другой консоли, пока это окно было открыто. Ваши изменения не "
                  "сохранены.\r\nФамилия: было \"Смирнов\", стало \"Смирнова\"");
        // B's surname and the old first name show that A's write did not run at all.
        EXPECT_EQ(module_.GetUser(user).LastName, "Смирнова");
        EXPECT_EQ(module_.GetUser(user).FirstName, "Олег");

        // Told what changed, A keeps his input: his next OK writes it, knowingly.
        a.KeepOwnInput(changed);
    }
    // Accepted now, as the state A was told about has become the one to compare with. B's surname
    // survives because byA carries it.
    a.Save(module_, [&] { module_.UpdateUser(user, byA); });
    EXPECT_EQ(module_.GetUser(user).FirstName, "Ольга");
    // ... and B, who opened before it, is stopped in turn.
    EXPECT_THROW(b.Save(other_, [&] { other_.UpdateUser(user, byB); }), ERecordChanged);

    // A record deleted meanwhile is gone, not changed.
    other_.DeleteUser(user);
    EXPECT_THROW(a.Save(module_, [&] { module_.UpdateUser(user, byA); }), ERecordGone);
}

// Every kind of record a dialog edits: what console B changes while A's dialog is open, and the
// line A's message then shows.
TEST_F(TwoConsolesTest, EveryRecordADialogEditsIsCheckedField)
{
    const int user = module_.AddUser(Smirnov());
    const int group = module_.AddGroup({"7А", "", false});
    const int test = AddTest(Test("Дроби"));
    std::filesystem::create_directories(module_.Paths().StoreFolder / "test");
    std::ofstream(module_.Paths().StoreFolder / "test" / "content.xml") << "<test/>";
    TMarkProfile profile;
    profile.DefaultMark = "2";
    // The profile is addressed from here on by the name AddMarkProfile returned, not by the one
    // passed in.
    const std::string markFile = module_.ProfileFolders().AddMarkProfile("Школа.XML", profile);

    struct Case {
        const char* name;
        TRecordKind kind;
        // The id of the record, or -1 where there is no row to pick: the document kinds, the
        // registration form, and the mark profile, which is found by its file.
        int key;
        std::string file;
        std::function<void()> changeByB;
        const char* line;
    };
    // The changes pile up in one database, but each case opens its record afresh, so its message
    // lists only its own change. The test's time, for example, is already 40 when its participants
    // are checked.
    const std::vector<Case> cases = {
        {"the password", TRecordKind::User, user, {},
         [&] {
             TUserInfo info = other_.GetUser(user);
             info.SysPassword = "новый";
             other_.UpdateUser(user, info);
         },
         "\r\nПароль: изменен"},
        {"a group", TRecordKind::Group, group, {},
         [&] { other_.UpdateGroup(group, {"7А", "утро", true}); },
         "\r\nОписание: было \"\", стало \"утро\"\r\nРазрешить регистрацию в группе: было \"нет\", стало \"да\""},
        {"a test's time", TRecordKind::Test, test, {},
         [&] {
             TTestInfo info = other_.GetTest(test);
             info.TestTime = std::chrono::minutes(40);
             other_.UpdateTest(test, info);
         },
         "\r\nВремя (мин): было \"0\", стало \"40\""},
        {"a test's participants", TRecordKind::Test, test, {},
         [&] { AppointToGroup(test, group); },
         "\r\nПользователи и группы: было \"\", стало \"7А\""},
        {"a user's tests", TRecordKind::UserTests, user, {},
         [&] { AppointToUser(test, user); },
         "\r\nНазначенные тесты: было \"\", стало \"Дроби\""},
        {"the document kinds", TRecordKind::Documents, -1, {},
         [&] { other_.UpdateDocument(2, "Паспорт РФ"); },
         "стало \"Паспорт РФ"},
        {"the registration form", TRecordKind::RegistrationForm, -1, {},
         [&] { other_.SetLoginOptions({true, false}); },
         "\r\nВыбирать \"Логин\" из списка: было \"нет\", стало \"да\""},
        {"a mark profile", TRecordKind::MarkProfile, -1, markFile,
         [&] {
             TMarkProfile changed = profile;
             changed.DefaultMark = "неуд";
             other_.ProfileFolders().UpdateMarkProfile(markFile, changed);
         },
         "\r\nМинимальная оценка: было \"2\", стало \"неуд\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOpenedRecord a;
        a.Open(module_, c.kind, c.key, c.file);
        c.changeByB();
        // Taken after B's change and before A's attempt, so an equal snapshot afterwards means the
        // refused save left nothing behind.
        const std::vector<std::string> before = Snapshot();
        bool written = false;
        try {
            // The write only sets a flag, which shows whether Save got as far as calling it.
            a.Save(module_, [&] { written = true; });
            ADD_FAILURE() << "saved over another console's change";
        } catch (const ERecordChanged& changed) {
            EXPECT_THAT(changed.what(), HasSubstr(c.line));
            // The password line says that the password changed and gives no value, old or new.
            EXPECT_THAT(changed.what(), Not(HasSubstr("$y$")));
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(Snapshot(), before);
        // Unchanged since it was read again, it saves.
        a.Open(module_, c.kind, c.key, c.file);
        a.Save(module_, [&] { written = true; });
        EXPECT_TRUE(written);
    }
}

TEST_F(TwoConsolesTest, NoOtherSaveComesBetweenTheCheckAndTheWrite)
{
    const int group = module_.AddGroup({"7А", "", false});
    TOpenedRecord a;
    a.Open(module_, TRecordKind::Group, group);
    // Shortens B's wait for the lock, so that its blocked save fails after 50 ms and the test does
    // not hang on it.
    other_.Connection().SetBusyTimeout(std::chrono::milliseconds(50));
    // The write runs while A's save still holds the database. If the check were made outside that
    // hold, B's update would succeed here and the group would be renamed unseen.
    a.Save(module_, [&] {
        // Console B's save, arriving while A's is under way, waits for it rather than slipping in.
        EXPECT_THROW(other_.UpdateGroup(group, {"7Б", "", false}), db::DatabaseError);
        module_.UpdateGroup(group, {"7А", "утро", false});
    });
    // The name is still A's and the note is written: B's attempt left no trace and did not disturb
    // the save around it.
    EXPECT_EQ(module_.GetGroup(group).GrName, "7А");
    EXPECT_EQ(module_.GetGroup(group).Notes, "утро");
}

}  // namespace
}  // namespace zelmora::console
