/*
 * Exercises adding, loading, saving, deleting and naming profiles through TProfileFolders on real
 * files below a temporary program folder, with a real database behind it. The fixture hands one
 * object two folders, one for view profiles and one for mark profiles. The tests put files there
 * either through that object or directly with a stream, then compare the folder contents, bytes
 * and access modes left on disk. Rows inserted into Tests stand for tests that use a profile and
 * so block its removal.
 */
#include "console/storage/ProfileFolders.h"

#include "console/storage/tests/StorageFixture.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "tests/support/OtherAccount.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The error_code form of the iterator makes a folder that does not exist an empty list instead of
// an exception. Iteration order is unspecified, so the names are sorted; the order is by bytes,
// which puts Cyrillic names after Latin ones in UTF-8.
Names Entries(const fs::path& folder)
{
    Names names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds a profile with a single step, so Items(0) is the step given here: MarkProfile("2", 50,
// "3") has the default mark "2" and gives "3" at threshold 50.
TMarkProfile MarkProfile(std::string defaultMark, int threshold, std::string mark)
{
    TMarkProfile profile;
    profile.DefaultMark = std::move(defaultMark);
    profile.Elements.Add(threshold, std::move(mark));
    return profile;
}

class ProfileFoldersTest : public testing::StorageTest {
protected:
    void Write(const fs::path& file, std::string_view text) const
    {
        fs::create_directories(file.parent_path());
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before the caller reads or lists the folder.
        std::ofstream(file) << text;
    }

    fs::path views_ = Program("data/ViewProfiles");
    fs::path marks_ = Program("data/MarkProfiles");
    // Must stay below views_ and marks_: members are initialised in the order they are declared,
    // and this one is built from both paths and from the base class's database.
    TProfileFolders folders_{views_, marks_, database_};
};

TEST_F(ProfileFoldersTest, ProfilesAreAddedListedInEitherCaseLoadedAndReplacedWhole)
{
    TViewProfile view;
    view.RunMode = TViewRunMode::List;
    view.AllowQuestionSkip = true;
    EXPECT_EQ(folders_.AddViewProfile("Экзамен.XML", view), "Экзамен.XML");
    EXPECT_EQ(folders_.AddMarkProfile("Пятибалльная.XML", MarkProfile("2", 50, "3")), "Пятибалльная.XML");
    // These entries probe the listing filter: a lower-case extension counts, another extension
    // does not, and a folder is left out even though its name ends in ".xml".
    Write(views_ / "old.xml", "<view-profile/>");
    Write(views_ / "notes.txt", "x");
    fs::create_directories(views_ / "folder.xml");
    Write(marks_ / "mixed.Xml", "<mark-profile><for-minimum>1</for-minimum></mark-profile>");

    EXPECT_EQ(folders_.GetViewProfileNames(), (Names{"old.xml", "Экзамен.XML"}));
    EXPECT_EQ(folders_.GetMarkProfileNames(), (Names{"mixed.Xml", "Пятибалльная.XML"}));
    // Entries sees everything in the folder, unlike the profile listing, so a temporary file left
    // by the write would show up here.
    EXPECT_EQ(Entries(views_), (Names{"folder.xml", "notes.txt", "old.xml", "Экзамен.XML"}))
        << "no temporary file stays behind";

    const auto loaded = folders_.LoadViewProfile("Экзамен.XML");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->RunMode, TViewRunMode::List);
    EXPECT_TRUE(loaded->AllowQuestionSkip);
    EXPECT_EQ(folders_.LoadMarkProfile("Пятибалльная.XML")->Elements.Items(0).Mark, "3");

    // A reader holding the old file keeps it whole: the new profile is a new file renamed over it.
    fs::create_hard_link(views_ / "Экзамен.XML", Program("reader.XML"));
    // Read through the second link. Both names share one file at this point, so a save that wrote
    // into the file in place would change these bytes too.
    const std::string before = ReadFileBytes(Program("reader.XML"));
    view.AllowQuestionSkip = false;
    folders_.UpdateViewProfile("Экзамен.XML", view);
    EXPECT_EQ(ReadFileBytes(Program("reader.XML")), before);
    EXPECT_FALSE(folders_.LoadViewProfile("Экзамен.XML")->AllowQuestionSkip);
    folders_.UpdateMarkProfile("Пятибалльная.XML", MarkProfile("2", 60, "4"));
    // The first save had threshold 50 and this one 60. Reading 60 at index 0 shows the step was
    // replaced and not added behind the old one.
    EXPECT_EQ(folders_.LoadMarkProfile("Пятибалльная.XML")->Elements.Items(0).Threshold, 60);

    // An unclosed element makes both files unreadable, and the two loaders differ in how they say
    // so: the view loader returns null, while the mark loader raises an Error. Callers of
    // LoadViewProfile therefore have to check the pointer.
    Write(views_ / "broken.XML", "<view-profile>");
    Write(marks_ / "broken.XML", "<mark-profile>");
    EXPECT_EQ(folders_.LoadViewProfile("broken.XML"), nullptr);
    // A file another console removed is told as gone, and an update does not make it anew.
    EXPECT_THROW(folders_.LoadViewProfile("missing.XML"), ERecordGone);
    EXPECT_THROW(folders_.LoadMarkProfile("missing.XML"), ERecordGone);
    EXPECT_THROW(folders_.UpdateViewProfile("missing.XML", view), ERecordGone);
    EXPECT_THROW(folders_.UpdateMarkProfile("missing.XML", MarkProfile("2", 60, "4")), ERecordGone);
    EXPECT_FALSE(fs::exists(views_ / "missing.XML"));
    EXPECT_FALSE(fs::exists(marks_ / "missing.XML"));
    try {
        folders_.LoadMarkProfile("broken.XML");
        ADD_FAILURE() << "loaded";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Cannot load Xml File");
    }
}

// The profiles lie among the programs' own files: in folders shared with the server's group (as
// "relaybrook INSTALL" leaves them) a profile the console adds or saves stays readable and
// writable by that group and by no other account, whatever the console's umask; elsewhere it is
// the account's own.
TEST_F(ProfileFoldersTest, AProfileWrittenKeepsTheAccessOfItsFolder)
{
    using namespace zelmora::testing;
    const struct {
        const char* name;
        bool shared;
        unsigned mode;
    } cases[] = {
        {"folders of the console's account", false, 0600},
        {"folders shared with the server's group", true, 0660},
    };
    // This umask would turn a requested 0660 into 0640, so the shared case passes only if the mode
    // is set regardless of the umask. It belongs to the whole process, hence the old value is kept
    // and put back at the end.
    const mode_t umask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& folder : {views_, marks_}) {
            // Each case starts from new folders, so neither the files nor the set-group-ID bit of
            // the previous case can influence the result.
            fs::remove_all(folder);
            fs::create_directories(folder);
            OpenForPassage(folder);
            if (c.shared) {
                // Giving a folder to a group the account is not in takes root. Without it the
                // folder keeps its own group, and the mode checks below still hold.
                if (RunningAsRoot())
                    ASSERT_EQ(::chown(folder.c_str(), 0, kServerGid), 0);
                // Replaces the whole mode with 02770. The set-group-ID bit makes files created
                // inside take the folder's group and not the group of the process that writes
                // them.
                fs::permissions(folder, fs::perms::set_gid | fs::perms::owner_all | fs::perms::group_all);
            }
        }
        folders_.AddViewProfile("Экзамен.XML", TViewProfile());
        folders_.AddMarkProfile("Пятибалльная.XML", MarkProfile("2", 50, "3"));
        const fs::path view = views_ / "Экзамен.XML";
        const fs::path mark = marks_ / "Пятибалльная.XML";
        EXPECT_EQ(ModeOf(view), c.mode) << "added";
        EXPECT_EQ(ModeOf(mark), c.mode) << "added";
        // Saving creates a new file and renames it over the old one, so the access of the added
        // file is not inherited by itself and has to be checked a second time.
        folders_.UpdateViewProfile("Экзамен.XML", TViewProfile());
        folders_.UpdateMarkProfile("Пятибалльная.XML", MarkProfile("2", 60, "4"));
        EXPECT_EQ(ModeOf(view), c.mode) << "saved";
        EXPECT_EQ(ModeOf(mark), c.mode) << "saved";
        // The remaining checks read the files as other accounts, which only root can switch to.
        if (!RunningAsRoot())
            continue;
        for (const fs::path& file : {view, mark}) {
            EXPECT_FALSE(CanRead(file, kStrangerUid)) << file;
            // The member belongs to the server's group: mode 0660 lets it read and 0600 does not,
            // so the expected answer is the same as c.shared.
            EXPECT_EQ(CanRead(file, kMemberUid, {kMemberUid, kServerGid}), c.shared) << file;
        }
    }
    ::umask(umask);
}

TEST_F(ProfileFoldersTest, ANameTakenInAnyCaseOrNotAPlainFileNameIsRefusedBeforeAnythingIsWritten)
{
    folders_.AddViewProfile("Экзамен.XML", TViewProfile());
    const std::string original = ReadFileBytes(views_ / "Экзамен.XML");
    TViewProfile changed;
    changed.ShowResults = false;
    // The second spelling differs in the case of both the Cyrillic name and the extension, so
    // folding ASCII letters alone would let it through as a new file.
    for (const char* taken : {"Экзамен.XML", "ЭКЗАМЕН.xml"}) {
        try {
            folders_.AddViewProfile(taken, changed);
            ADD_FAILURE() << taken;
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), TProfileFolders::kProfileExists);
        }
    }
    EXPECT_EQ(ReadFileBytes(views_ / "Экзамен.XML"), original);

    // This is the file "../outside.XML" leads to from either profile folder. It has to exist, or
    // the delete calls below could fail merely for want of a target and prove nothing about the
    // name check.
    Write(Program("data/outside.XML"), "<view-profile/>");
    for (const char* bad : {"", "/", ".", "..", ".XML", ".hidden.xml", "../outside.XML", "a/b.XML", "a\\b.XML",
                            "*", "*.XML", "a?.XML", "a:b.XML", "a\"b.XML", "a<b.XML", "a>b.XML", "a|b.XML"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(folders_.AddViewProfile(bad, changed), Error);
        EXPECT_THROW(folders_.AddMarkProfile(bad, TMarkProfile()), Error);
        EXPECT_THROW(folders_.UpdateViewProfile(bad, changed), Error);
        EXPECT_THROW(folders_.DeleteViewProfile(bad), Error);
        EXPECT_THROW(folders_.DeleteMarkProfile(bad), Error);
    }
    EXPECT_EQ(Entries(views_), (Names{"Экзамен.XML"}));
    // Nothing valid was added to the mark folder, so its absence shows that a refused name stops
    // AddMarkProfile before it even creates the folder.
    EXPECT_FALSE(fs::exists(marks_));
    EXPECT_TRUE(fs::exists(Program("data/outside.XML")));
}

// The editors check the name the user typed by this rule before they add ".XML", so each refusal
// says what is wrong with it.
TEST(ProfileNameTest, ARefusedNameIsToldWhyAndAnyOtherPrintableNameIsTaken)
{
    const std::string forbidden = "Имя пофиля не должно содержать символов\r\n\\ / : * ? \" < > |";
    const std::string control = "Имя профиля не должно содержать управляющих символов";
    const std::string dot = "Имя профиля не должно начинаться с точки";
    // Names are held as std::string because one of them contains a zero byte. It is built with an
    // explicit length of 3, since a plain literal would end at "a" and test a valid name.
    const struct {
        std::string name;
        std::string refusal;  // empty: taken
    } cases[] = {
        {"", "Имя профиля не задано"},
        {"a\\b", forbidden}, {"a/b", forbidden}, {"a:b", forbidden}, {"a*", forbidden}, {"a?", forbidden},
        {"a\"b", forbidden}, {"<a>", forbidden}, {"a|b", forbidden}, {"/", forbidden},
        {"a\tb", control}, {"a\nb", control}, {std::string("a\0b", 3), control}, {"a\x7f", control},
        {".", dot}, {"..", dot}, {".XML", dot}, {".скрытый", dot},
        {"Экзамен 5 (осень)", ""}, {"v1.2", ""}, {"a.", ""}, {"~!@#$%^&()+=[]{};',", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.name));
        try {
            TProfileFolders::CheckProfileName(c.name);
            // Reached only when the check raised nothing, so a name that should be refused fails
            // here. A name that should be taken but raises fails in the handler, where its message
            // is compared with the empty text.
            EXPECT_EQ(c.refusal, "");
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.refusal);
        }
    }
}

TEST_F(ProfileFoldersTest, AProfileATestNamesStaysAndAFailedDeleteIsAFailure)
{
    folders_.AddViewProfile("Используемый.XML", TViewProfile());
    folders_.AddViewProfile("Свободный.XML", TViewProfile());
    folders_.AddMarkProfile("Оценки.XML", TMarkProfile());
    // One row names both profiles and is marked deleted: such a test still keeps its profiles from
    // being removed.
    Exec("INSERT INTO Tests (TESTNAME,DELETED,VIEWPROF,MARKPROF) VALUES ('удалён',1,'Используемый.XML','Оценки.XML')");

    const auto refusal = [](const std::string& name) {
        return "Профиль " + name + " не может быть удален,\r\nпоскольку есть тесты, использующие этот профиль";
    };
    try {
        folders_.DeleteViewProfile("Используемый.XML");
        ADD_FAILURE() << "deleted";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), refusal("Используемый.XML"));
    }
    try {
        folders_.DeleteMarkProfile("Оценки.XML");
        ADD_FAILURE() << "deleted";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), refusal("Оценки.XML"));
    }
    folders_.DeleteViewProfile("Свободный.XML");
    EXPECT_EQ(folders_.GetViewProfileNames(), (Names{"Используемый.XML"}));
    EXPECT_EQ(folders_.GetMarkProfileNames(), (Names{"Оценки.XML"}));

    // A folder with a file in it stands where the profile file would be. Removing it as a single
    // entry fails even for root, which a test relying on missing rights could not ensure.
    Write(views_ / "Застрял.XML" / "inside", "x");
    try {
        folders_.DeleteViewProfile("Застрял.XML");
        ADD_FAILURE() << "deleted";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Не удается удалить файл профиля \"" + (views_ / "Застрял.XML").string() +
                                                 "\": на этом месте папка, в которой есть файлы.");
    }
    EXPECT_TRUE(fs::exists(views_ / "Застрял.XML" / "inside"));
}

TEST_F(ProfileFoldersTest, ANewNameCountsOnFromTheBasesNumberPastTakenFilesInAnyCase)
{
    Write(views_ / "viewProfile1.XML", "");
    Write(views_ / "viewprofile2.xml", "");
    Write(views_ / "2024.XML", "");
    Write(marks_ / "markProfile7.XML", "");
    // The search begins at the base's own number, or at 1 without one, and goes up to the first
    // free name. For "viewProfile", 1 is taken and 2 is taken in other letter case, giving 3.
    // "v007" is read as 7, and "v7.XML" is free, so the zeros go and nothing is added. "2024" is
    // all number and taken, giving 2025.
    const struct {
        const char* base;
        const char* name;
    } cases[] = {
        {"viewProfile", "viewProfile3.XML"}, {"viewProfile1", "viewProfile3.XML"}, {"Экзамен", "Экзамен1.XML"},
        {"2024", "2025.XML"},           {"v007", "v7.XML"},                     {"", "1.XML"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folders_.NewViewProfileName(c.base), c.name) << c.base;
    EXPECT_EQ(folders_.NewMarkProfileName("markProfile7"), "markProfile8.XML");
    // Only 7 is taken, so the search from 1 succeeds at once; it does not continue after the
    // highest number in use.
    EXPECT_EQ(folders_.NewMarkProfileName("markProfile"), "markProfile1.XML");
    // The number 12345678901 is beyond a 32-bit int, whose largest value is 2147483647, and is
    // refused with an Error.
    EXPECT_THROW(folders_.NewViewProfileName("p12345678901"), Error);
}

}  // namespace
}  // namespace zelmora::console
