// The console's hold on its database file: the file it opened must still be the file at its path
// before anything is read or written, and a file that does not open is named with the reason.

#include "console/core/tests/ConsoleFixture.h"
#include "database/DatabaseCreator.h"
#include "platform/FileNames.h"
#include "tests/support/TestSupport.h"

#include <grp.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class DatabaseFileTest : public testing::ConsoleFixture {
protected:
    fs::path File() const { return module_.Paths().DatabaseFile; }

    // The message a change raised; empty when it went through.
    template <typename Change>
    std::string Refusal(Change change)
    {
        try {
            change();
        } catch (const Error& error) {
            return error.what();
        }
        return {};
    }

    long long UsersIn(const fs::path& file)
    {
        db::Database database = db::Database::Open(file);
        long long count = 0;
        database.Session() << "SELECT count(*) FROM Users", soci::into(count);
        return count;
    }

    TUserInfo Petrov() const
    {
        TUserInfo user;
        user.SysLogin = "petrov";
        user.LastName = "Петров";
        return user;
    }
};

TEST_F(DatabaseFileTest, AFileRemovedOrReplacedUnderTheConsoleIsRefusedAndKeepsItsRows)
{
    struct Case {
        const char* what;
        const char* cause;
        void (*change)(const fs::path& file, const fs::path& kept);
    };
    const Case cases[] = {
        // The hard link keeps the unlinked file readable, so the test sees whether it was written.
        {"removed", "удален или перемещен",
         [](const fs::path& file, const fs::path& kept) {
             fs::create_hard_link(file, kept);
             db::Database::RemoveFiles(file);
         }},
        {"replaced", "заменен другим файлом",
         [](const fs::path& file, const fs::path& kept) {
             fs::create_hard_link(file, kept);
             fs::copy_file(file, file.string() + ".new");
             fs::rename(file.string() + ".new", file);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        module_.Connect();
        // Every row in the main file, so that a copy of it or a link to it holds them all.
        module_.Connection().Session() << "PRAGMA wal_checkpoint(TRUNCATE)";
        const long long before = UsersIn(File());
        const fs::path kept = folder_.Path() / (std::string("kept-") + c.what + ".db");
        c.change(File(), kept);

        const std::string added = Refusal([&] { module_.AddUser(Petrov()); });
        EXPECT_THAT(added, HasSubstr("\"" + File().string() + "\""));
        EXPECT_THAT(added, HasSubstr(c.cause));
        EXPECT_THAT(Refusal([&] { module_.FillUsers(false); }), HasSubstr(c.cause));
        EXPECT_THAT(Refusal([&] { module_.AddGroup({"7А класс", "", false}); }), HasSubstr(c.cause));
        EXPECT_THAT(Refusal([&] { module_.TestStore(); }), HasSubstr(c.cause));

        EXPECT_EQ(UsersIn(kept), before) << "the opened file was written";
        if (fs::exists(File()))
            EXPECT_EQ(UsersIn(File()), before);
        else {
            // Put back for the next case, as an administrator restoring the file would.
            fs::copy_file(kept, File());
        }
        fs::remove(kept);
    }
}

TEST_F(DatabaseFileTest, AFileThatDoesNotOpenIsNamedWithTheReason)
{
    const fs::path notDatabase = folder_.Path() / "notes.db";
    std::ofstream(notDatabase) << "Это не база данных, а заметки администратора.\n";
    const fs::path missing = folder_.Path() / "nowhere" / "tsdat.db";
    struct Case {
        fs::path file;
        const char* cause;
    };
    for (const Case& c : {Case{missing, "Файл не найден"},
                          Case{notDatabase, "Файл не является базой данных программы или поврежден"}}) {
        TDataPaths paths = module_.Paths();
        paths.DatabaseFile = c.file;
        TDataModule2 other(paths);
        const std::string message = Refusal([&] { other.Connect(); });
        EXPECT_THAT(message, HasSubstr("Не удается открыть базу данных \"" + c.file.string() + "\".\r\n"));
        EXPECT_THAT(message, HasSubstr(c.cause));
    }
}

TEST_F(DatabaseFileTest, ALockedDatabaseIsToldAsLocked)
{
    // Another program in the middle of a change that keeps the whole file to itself: a copy of the
    // database in the journal mode that locks the file for a writer.
    const fs::path copy = folder_.Path() / "held.db";
    module_.Connection().Session() << "VACUUM INTO '" + copy.string() + "'";
    db::Database holder = db::Database::Open(copy);
    holder.Session() << "PRAGMA journal_mode=DELETE";
    holder.Session() << "BEGIN EXCLUSIVE";
    TDataPaths paths = module_.Paths();
    paths.DatabaseFile = copy;
    TDataModule2 other(paths);
    const std::string message = Refusal([&] { other.Connect(); });
    EXPECT_THAT(message, HasSubstr("\"" + copy.string() + "\""));
    EXPECT_THAT(message, HasSubstr("База данных занята другой программой"));
}

TEST(OpenFailureText, TellsTheCauseFromTheBackEndsWords)
{
    const fs::path file = fs::temp_directory_path();  // there, readable and writable by the tests
    struct Case {
        const char* detail;
        const char* cause;
    };
    for (const Case& c : {Case{"database is locked", "занята другой программой"},
                          Case{"file is not a database", "не является базой данных"},
                          Case{"attempt to write a readonly database", "Недостаточно прав"},
                          Case{"unable to open database file", "Недостаточно прав"},
                          Case{"cannot restrict the access to 'x': Operation not permitted", "Недостаточно прав"},
                          Case{"disk I/O error", "disk I/O error"}}) {
        EXPECT_THAT(OpenFailureText(file, c.detail), HasSubstr(c.cause)) << c.detail;
    }
}

// What the console says matches what the server does: a missing database is made anew only in a
// folder that never had one; where one was, the server waits for it to come back. Lacking rights
// names the group the administrator joins.
TEST(OpenFailureText, SaysWhatTheServerWillDoAndWhichGroupToJoin)
{
    zelmora::testing::TempFolder folder;
    const fs::path file = folder.Path() / "tsdat.db";
    EXPECT_THAT(OpenFailureText(file, "no such file"),
                HasSubstr("Файл не найден: сервер тестирования создает новую, пустую базу данных при первом запуске."));
    std::ofstream(TDatabaseCreator::MarkerFile(file)) << "";
    const std::string marked = OpenFailureText(file, "no such file");
    EXPECT_THAT(marked, HasSubstr("поэтому сервер тестирования не создаст новую: восстановите файл базы данных из "
                                  "резервной копии или, чтобы начать с пустой базы, удалите файл \"" +
                                  TDatabaseCreator::MarkerFile(file).string() + "\""));

    std::ofstream(file) << "";
    const group* users = ::getgrnam("users");
    if (::geteuid() != 0 || !users)
        GTEST_SKIP() << "giving a file to another group needs root and the group \"users\"";
    ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), users->gr_gid), 0);
    EXPECT_THAT(OpenFailureText(file, "unable to open database file"),
                HasSubstr("Недостаточно прав для чтения или записи файла или его папки.\r\nФайлы сервера доступны "
                          "группе \"users\": добавьте свою учетную запись в эту группу (sudo usermod -aG users "));
}

}  // namespace
}  // namespace zelmora::console
