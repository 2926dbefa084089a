/*
 * Runs TTestStore against a real storage folder, a real database and archives made on the spot.
 * Archives are written to a separate incoming folder, changed where a case needs a flaw, and
 * imported through a helper that answers the clash question and records the names offered. The
 * tests then compare the returned name, the error text, the entries left in the storage and their
 * access modes. Clean-up tests build the storage by hand and use rows of Tests and Reports to
 * decide what must survive.
 */
#include "console/storage/TestStore.h"

#include "console/storage/tests/StorageFixture.h"
#include "model/archive/tests/ZipFixture.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "tests/support/OtherAccount.h"
#include "tests/support/SmallDisk.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <utility>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using zelmora::testing::TestFileText;
using zelmora::testing::ZipEntry;
using Kind = ZipEntry::Kind;
using testing::WriteTestArchive;

// A test without any question still loads, so this is the smallest content the cases can vary.
constexpr std::string_view kValidTest = "<test><name>Физика</name><author>Петров</author><questions/></test>";

// Sets the Unix mode an entry claims, as an archive made on another machine may.
void SetEntryMode(const fs::path& archive, const std::string& entry, unsigned mode)
{
    // Flag 0 opens an existing archive and creates none. The assertions in this helper leave only
    // the helper, not the test that called it.
    zip_t* zip = zip_open(archive.c_str(), 0, nullptr);
    ASSERT_NE(zip, nullptr);
    const zip_int64_t index = zip_name_locate(zip, entry.c_str(), 0);
    ASSERT_GE(index, 0);
    // Zip keeps the Unix mode in the upper 16 bits of an entry's external attributes, hence the
    // shift. The host system is set along with it, because it tells a reader how to interpret
    // those bits.
    zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    // libzip writes changes when the archive is closed, so until this succeeds the file still has
    // its old attributes.
    ASSERT_EQ(zip_close(zip), 0);
}

using zelmora::testing::ModeOf;

class TestStoreTest : public testing::StorageTest {
protected:
    TTestStore Store(UnpackLimits limits = {}) { return TTestStore(store_, database_, limits); }
    // Imports and records each clash question asked.
    std::optional<std::string> Import(TTestStore& store, const fs::path& file, bool answer = true)
    {
        // Names pile up in asked_ over all imports of a test, so a test that checks cases one by
        // one has to clear it in between.
        return store.ImportTestFile(file, [&](const std::string& folder) {
            asked_.push_back(folder);
            return answer;
        });
    }
    fs::path Xtf(std::string_view name) const { return incoming_.Path() / name; }

    fs::path store_ = Program("cache");
    zelmora::testing::TempFolder incoming_;
    Names asked_;
};

TEST_F(TestStoreTest, EachImportGetsAFreeFolderAfterTheClashQuestionAndIsListed)
{
    WriteTestArchive(Xtf("Физика.xtf"), "Физика 9 класс", "Петров");
    WriteTestArchive(Xtf("a.b.xtf"), "Химия", "");
    WriteTestArchive(Xtf("noext"), "Без расширения", "Сидорова");
    // Claims set-user-ID, set-group-ID and full access for everyone, so the mode checks at the end
    // can tell a copied mode from one the store chose.
    SetEntryMode(Xtf("Физика.xtf"), "content.xml", S_IFREG | 06777);
    TTestStore store = Store();

    EXPECT_EQ(Import(store, Xtf("Физика.xtf")), "Физика");
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(Import(store, Xtf("Физика.xtf")), "Физика_1");
    EXPECT_EQ(Import(store, Xtf("Физика.xtf")), "Физика_2");
    // The third import finds both "Физика" and "Физика_1" taken, yet asks only once, offering the
    // first free name; taken candidates are passed over without a question.
    EXPECT_EQ(asked_, (Names{"Физика_1", "Физика_2"}));
    // Just the last extension is cut: "a.b.xtf" gives "a.b", and a file without an extension keeps
    // its whole name.
    EXPECT_EQ(Import(store, Xtf("a.b.xtf")), "a.b");
    EXPECT_EQ(Import(store, Xtf("noext")), "noext");
    EXPECT_EQ(asked_.size(), 2u);
    EXPECT_EQ(TTestStore::ClashText("Физика_1"),
              "Документ с таким именем уже есть в хранилище.\r\nНовый документ будет сохранен с именем Физика_1");

    EXPECT_EQ(store.GetStoreFolders(), (Names{"a.b", "noext", "Физика", "Физика_1", "Физика_2"}));
    const TStoredTests listed = store.StoredTests("Физика_1");
    EXPECT_EQ(listed.Tests, (std::vector<TStoredTest>{{"a.b", "Химия", ""},
                                                       {"noext", "Без расширения", "Сидорова"},
                                                       {"Физика", "Физика 9 класс", "Петров"},
                                                       {"Физика_1", "Физика 9 класс", "Петров"},
                                                       {"Физика_2", "Физика 9 класс", "Петров"}}));
    // The index counts from zero in the sorted list: "a.b", "noext" and "Физика" come before
    // "Физика_1".
    EXPECT_EQ(listed.Selected, 3u);
    // What the archive claims about its files is not taken over.
    EXPECT_EQ(ModeOf(store_ / "Физика_2/content.xml"), 0600u);
    EXPECT_EQ(ModeOf(store_ / "Физика_2"), 0700u);
}

// The answers of a stored test are for the server and the administrators only: in a storage shared
// with the server's group, that group; elsewhere the account that imported it.
TEST_F(TestStoreTest, AnImportedTestIsReadableByNoOtherAccount)
{
    using namespace zelmora::testing;
    WriteTestArchive(Xtf("Физика.xtf"), "Физика", "Петров");
    const struct {
        const char* name;
        bool shared;
        unsigned folderMode;
        unsigned fileMode;
    } cases[] = {
        {"storage of the importing account", false, 0700, 0600},
        {"storage shared with the server's group", true, 02770, 0660},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same archive is imported in each case; a folder left from the previous one would
        // raise the clash question and give "Физика_1".
        fs::remove_all(store_);
        fs::create_directories(store_);
        OpenForPassage(store_);
        if (c.shared) {
            if (RunningAsRoot())
                ASSERT_EQ(::chown(store_.c_str(), 0, kServerGid), 0);
            // Sets mode 02770, so entries made inside take the storage's group, whatever group the
            // importing process has.
            fs::permissions(store_, fs::perms::set_gid | fs::perms::owner_all | fs::perms::group_all);
        }
        TTestStore store = Store();
        ASSERT_EQ(Import(store, Xtf("Физика.xtf")), "Физика");
        const fs::path folder = store_ / "Физика";
        const fs::path content = folder / "content.xml";
        // In a shared storage the test's folder must carry the set-group-ID bit as well, 02770, or
        // files created in it later would take the writer's group and the server could lose
        // access.
        EXPECT_EQ(ModeOf(folder), c.folderMode);
        EXPECT_EQ(ModeOf(content), c.fileMode);
        if (!RunningAsRoot())
            continue;
        for (const fs::path& path : {folder, content}) {
            EXPECT_FALSE(CanRead(path, kStrangerUid)) << path;
            // Expected to be readable by a group member exactly in the shared case: 02770 and 0660
            // admit the group, 0700 and 0600 admit the owner alone.
            EXPECT_EQ(CanRead(path, kMemberUid, {kMemberUid, kServerGid}), c.shared) << path;
        }
    }
}

// Python's zipfile, among others, gives an entry only its permission bits: that is a plain file.
TEST_F(TestStoreTest, AnEntryModeWithoutAFileTypeIsAPlainFile)
{
    // The first four modes have no file type bits, down to a mode of zero; the last names a
    // regular file outright. All five must count as a plain file.
    for (const unsigned mode : {0600u, 0644u, 0755u, 0u, S_IFREG | 0644u}) {
        SCOPED_TRACE(mode);
        const fs::path archive = Xtf("Тест.xtf");
        WriteTestArchive(archive, "Физика", "Петров");
        SetEntryMode(archive, "content.xml", mode);
        // Clears the previous round's folder, so that each import is free to take the name "Тест".
        fs::remove_all(store_);
        TTestStore store = Store();
        EXPECT_NO_THROW(store.CheckTestArchive(archive));
        EXPECT_EQ(Import(store, archive), "Тест");
        EXPECT_TRUE(fs::is_regular_file(store_ / "Тест/content.xml"));
    }
    // Link, folder and pipe: the entry is still named content.xml and still holds a valid test, so
    // the type claimed in its mode is the sole ground for refusal.
    for (const unsigned mode : {S_IFLNK | 0777u, S_IFDIR | 0755u, S_IFIFO | 0644u}) {
        SCOPED_TRACE(mode);
        const fs::path archive = Xtf("Тест.xtf");
        WriteTestArchive(archive, "Физика", "Петров");
        SetEntryMode(archive, "content.xml", mode);
        EXPECT_THROW(Store().CheckTestArchive(archive), Error);
    }
}

TEST_F(TestStoreTest, AFileNameThatMakesNoVisibleFolderNameIsRefused)
{
    TTestStore store = Store();
    // Without the extension these names are empty or begin with a dot. "...xtf" would leave "..",
    // which as a folder name means the parent of the storage, and ".hidden" would be a hidden
    // folder.
    for (const char* name : {".xtf", "..xtf", "...xtf", ".hidden.xtf"}) {
        SCOPED_TRACE(name);
        WriteTestArchive(Xtf(name), "Физика", "Петров");
        try {
            Import(store, Xtf(name));
            ADD_FAILURE() << "imported";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), "Недопустимое имя файла теста: " + std::string(name));
        }
    }
    // The name is refused before a clash is looked for, so the user gets no question about a file
    // that cannot be imported anyway.
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(store.GetStoreFolders(), Names{});
}

TEST_F(TestStoreTest, CancellingTheClashQuestionImportsNothing)
{
    WriteTestArchive(Xtf("Физика.xtf"), "Физика", "Петров");
    TTestStore store = Store();
    // This import creates the folder the next one clashes with; if it failed, the cancelled import
    // would not be asked anything.
    ASSERT_TRUE(Import(store, Xtf("Физика.xtf")));
    EXPECT_EQ(Import(store, Xtf("Физика.xtf"), false), std::nullopt);
    EXPECT_EQ(asked_, (Names{"Физика_1"}));
    EXPECT_EQ(store.GetStoreFolders(), (Names{"Физика"}));
}

TEST_F(TestStoreTest, AnArchiveThatIsNotAWholeReadableTestIsRefusedAndLeavesNothing)
{
    const std::string content = TestFileText(kValidTest);
    // 2 MiB of zero bytes pack into very little, so the archive file is small and only the
    // unpacked size exceeds the 1 MiB limits set below.
    const std::string bomb(2 << 20, '\0');
    // The second line of the message says what is wrong.
    const struct {
        const char* name;
        std::vector<ZipEntry> entries;
        // Holds only the beginning of the second line. Where the text ends in a colon, details of
        // the particular failure may follow it and are not compared.
        const char* wrong;
    } cases[] = {
        {"no content.xml", {{"picture.gif", "GIF89a"}}, "В архиве нет теста: не найден файл content.xml."},
        {"fails the document type", {{"content.xml", TestFileText("<test><unknown/></test>")}},
         "Файл content.xml не соответствует схеме теста: в элементе «test» есть элемент, не описанный в схеме теста."},
        {"not well-formed", {{"content.xml", "<test><name>"}}, "Файл content.xml не читается как тест: "},
        {"climbs out of its folder", {{"content.xml", content}, {"../escaped.gif", "x"}},
         "В архиве есть запись «../escaped.gif», которая не является файлом теста."},
        {"absolute name", {{"content.xml", content}, {"/tmp/zelmora-absolute.gif", "x"}},
         "В архиве есть запись «/tmp/zelmora-absolute.gif», которая не является файлом теста."},
        {"name with a folder", {{"content.xml", content}, {"pics/a.gif", "x"}},
         "В архиве есть запись «pics/a.gif», которая не является файлом теста."},
        {"folder entry", {{"content.xml", content}, {"pics/", "", Kind::Folder}},
         "В архиве есть запись «pics/», которая не является файлом теста."},
        {"link entry", {{"content.xml", content}, {"link.gif", "/etc/passwd", Kind::Link}},
         "В архиве есть запись «link.gif», которая не является обычным файлом."},
        {"inflates too far", {{"content.xml", content}, {"zeros.gif", bomb}}, "Архив повреждён или слишком велик: "},
    };
    UnpackLimits limits;
    limits.maxTotalBytes = 1 << 20;
    limits.maxEntryBytes = 1 << 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path archive = Xtf("Тест.xtf");
        zelmora::testing::WriteZip(archive, c.entries);
        fs::create_directories(store_ / "Тест");  // a clash: the question comes before the check
        TTestStore store = Store(limits);
        // Leaves just this round's question in asked_, which is then compared with a single name.
        asked_.clear();
        try {
            Import(store, archive);
            ADD_FAILURE() << "imported";
        } catch (const Error& error) {
            const std::string message = error.what();
            const std::string head = TTestStore::kBrokenTest + "\r\n";
            EXPECT_EQ(message.substr(0, head.size()), head);
            EXPECT_EQ(message.substr(head.size(), std::string(c.wrong).size()), c.wrong) << message;
        }
        EXPECT_EQ(asked_, (Names{"Тест_1"}));
        // The check used alone must reach the same verdict as the import, without a clash question
        // or a target folder.
        EXPECT_THROW(store.CheckTestArchive(archive), Error);
        EXPECT_EQ(store.GetStoreFolders(), (Names{"Тест"}));
        // The two places where "../escaped.gif" would land: beside the storage if unpacking
        // started from the storage itself, and inside the storage if it started from a folder one
        // level below.
        EXPECT_FALSE(fs::exists(Program("escaped.gif")));
        EXPECT_FALSE(fs::exists(store_ / "escaped.gif"));
    }
    std::ofstream(Xtf("plain.xtf")) << "not an archive";
    EXPECT_THROW(Store().CheckTestArchive(Xtf("plain.xtf")), Error);
    // The upper-case name shows that content.xml is found whatever its letter case.
    zelmora::testing::WriteZip(Xtf("good.xtf"), {{"CONTENT.XML", content}, {"p.gif", "x"}});
    EXPECT_NO_THROW(Store().CheckTestArchive(Xtf("good.xtf")));
    // Only the folder made for the clash is there: checking an archive, good or bad, adds no entry
    // to the storage.
    EXPECT_EQ(Store().GetStoreFolders(), (Names{"Тест"}));
}

// What is wrong with the chosen file, or with the storage, is said for what it is, naming the file
// the administrator chose: never as errors in the test, never naming the folder unpacked into.
TEST_F(TestStoreTest, AFileThatIsNoArchiveADamagedArchiveAndAFullDiskAreEachToldForWhatTheyAre)
{
    std::string noise;
    // The fixed seed gives the same bytes on every run, so the byte overwritten below is the same
    // one each time.
    std::mt19937 random(7);
    // Random bytes hardly compress, so the picture takes about 200 KiB both packed and unpacked:
    // far more than the 64k disk holds, and long enough to place the damage well inside it.
    for (int i = 0; i < 200 * 1024; ++i)
        noise += static_cast<char>(random() & 0xFF);
    const std::string content = TestFileText(kValidTest);

    std::ofstream(Xtf("текст.xtf")) << "это не архив";
    zelmora::testing::WriteZip(Xtf("сломан.xtf"), {{"content.xml", content}, {"p.gif", noise}});
    {
        // A byte of the picture's packed data changed, as a bad copy changes it.
        std::fstream damaged(Xtf("сломан.xtf"), std::ios::in | std::ios::out | std::ios::binary);
        // The content comes first and takes roughly its own size at most, so 4000 bytes further on
        // lies past the headers and within the picture's data. The archive's directory at the end
        // stays intact, and the fault shows only when the entry is read.
        damaged.seekp(static_cast<std::streamoff>(content.size() + 4000));
        damaged.put('\x5A');
    }
    zelmora::testing::WriteZip(Xtf("большой.xtf"), {{"content.xml", content}, {"p.gif", noise}});

    struct Case {
        const char* name;
        std::string file;
        std::string cause;  // after "Не удалось импортировать тест из файла «...»"
        bool fullDisk = false;
    };
    const Case cases[] = {
        {"not an archive", "текст.xtf",
         ": файл не является архивом теста.\r\nВыберите файл теста (.xtf), сохраненный редактором тестов.\r\n"},
        {"damaged", "сломан.xtf",
         ": архив поврежден.\r\nСохраните тест в редакторе заново и повторите операцию.\r\n"},
        {"full disk", "большой.xtf", ": нет места на диске.\r\nОсвободите место на диске и повторите операцию.\r\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zelmora::testing::SmallDisk disk;
        if (c.fullDisk) {
            // Mount returns the reason when the small disk cannot be set up. The case is then
            // reported as skipped, so the test still runs where mounting is not possible.
            if (const std::string why = disk.Mount(store_, "64k"); !why.empty()) {
                std::cout << "[ SKIPPED  ] " << why << '\n';
                continue;
            }
        }
        TTestStore store = Store();
        const fs::path chosen = Xtf(c.file);
        try {
            Import(store, chosen);
            ADD_FAILURE() << "imported";
        } catch (const Error& error) {
            const std::string message = error.what();
            // The message has to name the full path of the chosen file. Only its beginning is
            // compared, as further detail may follow the advice.
            const std::string head = "Не удалось импортировать тест из файла «" + chosen.string() + "»" + c.cause;
            EXPECT_EQ(message.substr(0, head.size()), head) << message;
            // ".import-" begins the name of the folder an import unpacks into; its path would mean
            // nothing to the person who chose the file.
            EXPECT_EQ(message.find(".import-"), std::string::npos) << message;
            EXPECT_EQ(message.find(TTestStore::kBrokenTest), std::string::npos) << message;
        }
        EXPECT_EQ(store.GetStoreFolders(), Names{}) << "nothing is left behind";
    }
}

TEST_F(TestStoreTest, OnlyFoldersWithAReadableTestAreListedButEveryEntryTakesItsName)
{
    const std::string content = TestFileText(kValidTest);
    // Holds a valid test, so the link to it made below can be left out of the list only for being
    // a link.
    zelmora::testing::TempFolder outside;
    outside.Write("content.xml", content);
    fs::create_directories(store_ / "пусто");
    const auto write = [&](const fs::path& path, std::string_view text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    };
    // The one entry that qualifies. The others each fail in one way: empty, unreadable content, a
    // plain file, a hidden folder of an unfinished import, and a link.
    write(store_ / "Верхний/CONTENT.XML", content);
    write(store_ / "сломан/content.xml", "<test>");
    write(store_ / "файл.xml", content);
    write(store_ / ".import-abc123/content.xml", content);
    fs::create_directory_symlink(outside.Path(), store_ / "ссылка");
    TTestStore store = Store();

    const auto names = [](const TStoredTests& list) {
        Names folders;
        for (const TStoredTest& test : list.Tests)
            folders.push_back(test.Folder);
        return folders;
    };
    const TStoredTests listed = store.StoredTests("нет такой");
    EXPECT_EQ(names(listed), (Names{"Верхний"}));
    // The requested folder is not in the list, so the first one is selected.
    EXPECT_EQ(listed.Selected, 0u);
    EXPECT_EQ(Store().StoredTests("Верхний").Selected, 0u);
    // A storage folder that does not exist gives an empty list, and then there is no index to
    // select, not even for an empty request.
    EXPECT_EQ(TTestStore(Program("no-store"), database_).StoredTests("").Selected, std::nullopt);

    WriteTestArchive(Xtf("пусто.xtf"), "Физика", "Петров");
    // The folder holds no test and is not listed, but it occupies the name all the same, so the
    // import moves on to "_1" instead of unpacking into it.
    EXPECT_EQ(Import(store, Xtf("пусто.xtf")), "пусто_1");
    WriteTestArchive(Xtf("файл.xml.xtf"), "Физика", "Петров");
    // A plain file blocks a name just as a folder does: "файл.xml.xtf" becomes "файл.xml", which
    // exists.
    EXPECT_EQ(Import(store, Xtf("файл.xml.xtf")), "файл.xml_1");
}

// A copy of the program folder alone, without the schema folder beside it, still takes tests in and
// lists them: the schemas built into the program serve.
TEST_F(TestStoreTest, WithoutTheSchemaFolderTestsAreStillImportedAndListed)
{
    // Removed after the fixture has set up the program folder and its database, and before the
    // store is created, so both the import and the listing work without it.
    fs::remove_all(schemas_.SchemaFolder());
    WriteTestArchive(Xtf("Физика.xtf"), "Физика 9 класс", "Петров");
    TTestStore store = Store();
    EXPECT_EQ(Import(store, Xtf("Физика.xtf")), "Физика");
    EXPECT_EQ(store.StoredTests("").Tests, (std::vector<TStoredTest>{{"Физика", "Физика 9 класс", "Петров"}}));
}

TEST_F(TestStoreTest, TheCleanUpRemovesExactlyTheEntriesNoRowNames)
{
    zelmora::testing::TempFolder outside;
    outside.Write("keep.txt", "outside the storage");
    const auto folder = [&](const std::string& name) {
        fs::create_directories(store_ / name);
        std::ofstream(store_ / name / "content.xml") << name;
    };
    // "*" and "*.*" are ordinary names here. Treated as patterns they would take the folders in
    // use with them, so they must be removed literally.
    for (const char* name : {"Удалённый", "Результат", "Пробел", "Ничей", "*", "*.*"})
        folder(name);
    std::ofstream(store_ / "loose.txt") << "x";
    // The link is an entry no row names and has to go, while the folder it points to must keep its
    // file: removal may not follow links.
    fs::create_directory_symlink(outside.Path(), store_ / "link");
    Exec("INSERT INTO Tests (TESTNAME,DELETED,TESTFILE) VALUES ('a',1,'Удалённый')");
    // No Tests row has the number 999; a report is enough on its own to keep the folder it names.
    Exec("INSERT INTO Reports (USERID,TESTID,TESTFILE) VALUES (1,999,'Результат')");
    // The row has two blanks after the name and the folder has none, yet the folder must stay:
    // trailing blanks do not count in the comparison.
    Exec("INSERT INTO Tests (TESTNAME,DELETED,TESTFILE) VALUES ('b',0,'Пробел  ')");
    TTestStore store = Store();

    std::vector<std::pair<int, int>> steps;
    store.CleanTestStore([&](int done, int count) {
        steps.emplace_back(done, count);
        return true;
    });
    EXPECT_EQ(store.GetStoreFolders(), (Names{"Пробел", "Результат", "Удалённый"}));
    for (const char* kept : {"Пробел", "Результат", "Удалённый"})
        EXPECT_TRUE(fs::exists(store_ / kept / "content.xml")) << kept;
    EXPECT_TRUE(fs::exists(outside.Path() / "keep.txt"));
    // There are 8 entries: six folders, a loose file and a link. One call before any work and one
    // after each entry make 9, and kept entries are counted as done too.
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps.front(), std::make_pair(0, 8));
    EXPECT_EQ(steps.back(), std::make_pair(8, 8));
}

TEST_F(TestStoreTest, ACancelStopsTheCleanUpAfterTheEntryInHand)
{
    for (const char* name : {"a", "b", "c"})
        fs::create_directories(store_ / name);
    TTestStore store = Store();
    // The call with 0 done returns true, so "a" is removed; the call with 1 done returns false,
    // and "b" and "c" stay. A cancel does not bring back what is already gone.
    store.CleanTestStore([](int done, int) { return done < 1; });
    EXPECT_EQ(store.GetStoreFolders(), (Names{"b", "c"}));
}

}  // namespace
}  // namespace zelmora::console
