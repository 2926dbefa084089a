/*
 * Drives a test file object through saving, opening and starting anew on real files in temporary
 * folders. The fixture joins a document, a parser and a working folder to callbacks that record
 * what is asked and give scripted answers. A typical test fills the document, calls SaveTest or
 * OpenTest, then compares the archive, the working folder, and the file's name, encoding and
 * changed flag. The failure tests take a snapshot first and expect the same state afterwards.
 */
#include "editor/main/TestFile.h"

#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/archive/ArchiveWriter.h"
#include "model/archive/WorkingFolder.h"
#include "model/archive/tests/ZipFixture.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zelmora::editor {
namespace {

namespace fs = std::filesystem;
using testing::FilesIn;
using testing::ReadZip;
using testing::TempFolder;
using TAnswer = TTestFile::TAnswer;

// The main window around one test file: its document, parser and working folder, and the answers it
// gives, recorded as they are asked for.
class TestFileTest : public ::testing::Test {
protected:
    // Kinds are registered before NameTest adds a question of one of them. Each test therefore
    // starts with a one-question document that has not been saved.
    TestFileTest()
    {
        RegisterQuestionKinds();
        NameTest("Тест");
    }

    // A one-question test whose question shows the picture `picture` (none when empty).
    void NameTest(const std::string& name, const std::string& picture = {})
    {
        // Clearing first lets a test call this again to replace the document. Without it a second
        // call would leave two questions, and the checks for a count of 1 would fail.
        doc_.Clear();
        doc_.Name = name;
        TQuestion& question = *doc_.AddQuestion(kSingleKind, -1);
        question.Id = "q1";
        question.Content.AddText(picture.empty() ? "<p>Вопрос</p>" : "<p><img src=\"" + picture + "\"/></p>");
        question.AddAnswer().Rating = 1;
        question.AddAnswer().Rating = 0;
    }

    // A test saved to `name` in the out folder, with the state a save leaves.
    fs::path SavedTest(const std::string& name = "old.xtf")
    {
        const fs::path target = out_.Path() / name;
        // ASSERT_TRUE works only in functions that return void, so a failed save is recorded here
        // and the path is returned all the same.
        EXPECT_TRUE(file_.SaveTest(target));
        return target;
    }

    // What New must leave behind. The name is the placeholder, not an empty string, so
    // NeedsFileName is what tells an unnamed test from a saved one.
    void ExpectNewState()
    {
        EXPECT_EQ(doc_.Questions.Count(), 0);
        EXPECT_EQ(doc_.Name, "");
        EXPECT_EQ(file_.FileName(), TTestFile::kUntitled);
        EXPECT_EQ(file_.FileEncoding(), "Windows-1251");
        EXPECT_FALSE(file_.Changed());
        EXPECT_TRUE(file_.NeedsFileName());
    }

    // Members are built in this order and destroyed in reverse, so whatever file_ and its
    // callbacks use has to stay declared above file_.
    testing::ScopedTestSchemas schemas_;
    TTestDoc doc_;
    TTestParserObj parser_;
    WorkingFolder folder_;
    TempFolder out_;
    std::vector<std::string> asked_;
    // Used up from the front, one for each question asked through the ask callback.
    std::deque<TAnswer> answers_;
    // True makes the save-changes callback return false, which stops an open.
    bool keepCurrent_ = false;
    int saveChangesAsked_ = 0;
    // Starts as a function that does nothing, because calling an empty std::function throws.
    std::function<void()> editorsSave_ = [] {};
    TTestFile file_{doc_,
                    parser_,
                    folder_,
                    {.saveEditors = [this] { editorsSave_(); },
                     .ask =
                         [this](std::string_view text) {
                             asked_.emplace_back(text);
                             // front() on an empty deque is undefined. Cancel as the fallback also
                             // makes a question the test did not plan for end in a refused save.
                             if (answers_.empty())
                                 return TAnswer::Cancel;
                             const TAnswer answer = answers_.front();
                             answers_.pop_front();
                             return answer;
                         },
                     .askSaveChanges =
                         [this] {
                             ++saveChangesAsked_;
                             return !keepCurrent_;
                         }},
                    "Windows-1251"};
};

// A round trip for each encoding: save, look into the archive, empty everything with New, then
// open and compare. The ISO-8859-1 pass, for example, saves "Test" with "pic 1.gif" to
// t-ISO-8859-1.xtf.
TEST_F(TestFileTest, SaveThenOpenGivesBackTheTestAndItsPicturesInEveryEncoding)
{
    const std::string kinds[] = {"UTF-8", "UTF-16", "ISO-8859-1", "Windows-1251"};
    for (const std::string& encoding : kinds) {
        SCOPED_TRACE(encoding);
        // Empties the working folder as well, so pictures from the pass before cannot turn up in
        // this pass's archive.
        file_.New();
        // Latin-1 cannot hold Cyrillic text; the picture name then stays Latin as well.
        const bool cyrillic = encoding != "ISO-8859-1";
        const std::string picture = cyrillic ? "рис 1.gif" : "pic 1.gif";
        NameTest(cyrillic ? "Тест" : "Test", picture);
        const std::string author = cyrillic ? "Автор" : "Author";
        // The author is set nowhere but in this callback. Finding it after the reopen proves that
        // SaveTest calls the editors before it writes the document.
        editorsSave_ = [this, author] { doc_.Author = author; };
        file_.SetFileEncoding(encoding);
        file_.SetChanged(true);
        const auto work = [this](std::string_view name, std::string_view content) {
            ReplaceFileAtomically(folder_.Path() / name, content);
        };
        work(picture, "GIF89a");
        // No question shows these four files, so the archive must leave them out. They cover
        // several picture types and one extension in capitals.
        work("unused.gif", "GIF89a");
        work("unused.JPG", "JFIF");
        work("unused.bmp", "BM");
        work("unused.png", "PNG");

        const fs::path target = out_.Path() / ("t-" + encoding + ".xtf");
        ASSERT_TRUE(file_.SaveTest(target));
        EXPECT_EQ(file_.FileName(), target.string());
        EXPECT_FALSE(file_.Changed());
        EXPECT_FALSE(file_.NeedsFileName());
        EXPECT_TRUE(asked_.empty());

        std::map<std::string, std::string> entries = ReadZip(target);
        // The count of 1 proves that content.xml was packed, and erasing it leaves just the
        // pictures for the comparison below.
        EXPECT_EQ(entries.erase("content.xml"), 1u);
        const std::map<std::string, std::string> pictures{{picture, "GIF89a"}};
        EXPECT_EQ(entries, pictures);

        // With the folder emptied here, pictures found after the open can have come only from the
        // archive.
        file_.New();
        EXPECT_TRUE(FilesIn(folder_.Path()).empty());
        ASSERT_TRUE(file_.OpenTest(target));
        EXPECT_EQ(doc_.Name, cyrillic ? "Тест" : "Test");
        EXPECT_EQ(doc_.Author, author);
        EXPECT_EQ(doc_.Questions.Count(), 1);
        EXPECT_EQ(file_.FileName(), target.string());
        EXPECT_EQ(file_.FileEncoding(), encoding);
        EXPECT_FALSE(file_.NeedsFileName());
        std::map<std::string, std::string> unpacked = FilesIn(folder_.Path());
        unpacked.erase("content.xml");
        EXPECT_EQ(unpacked, pictures);
    }
}

// Windows-1251 holds the Cyrillic part of the name but not the two Chinese characters. Ok must
// switch the file to UTF-8 and let the same save go through.
TEST_F(TestFileTest, ACharacterTheEncodingCannotHoldIsOfferedUtf8AndOkSticks)
{
    NameTest("Тест 漢字");
    // A single answer is enough: a second question would get Cancel, and the save in SavedTest
    // would fail.
    answers_ = {TAnswer::Ok};
    const fs::path target = SavedTest("t.xtf");
    EXPECT_EQ(asked_, std::vector<std::string>{std::string(TTestFile::kEncodingQuestion)});
    EXPECT_EQ(file_.FileEncoding(), "UTF-8");
    EXPECT_NE(ReadZip(target)["content.xml"].find("encoding=\"UTF-8\""), std::string::npos);

    // The second save runs with no answers left and must ask nothing, which shows that the switch
    // to UTF-8 lasted beyond the first save.
    asked_.clear();
    SavedTest("t.xtf");
    EXPECT_TRUE(asked_.empty());
    ASSERT_TRUE(file_.OpenTest(target));
    EXPECT_EQ(doc_.Name, "Тест 漢字");
}

TEST_F(TestFileTest, CancellingTheUtf8RetryWritesNothingAndKeepsTheState)
{
    // A good save gives the file name and bytes that both cancelled saves below must leave as they
    // are.
    const fs::path old = SavedTest();
    const std::string oldBytes = ReadFileBytes(old);
    NameTest("Тест 漢字");
    file_.SetChanged(true);

    // One answer serves two saves: the first takes it, and the second finds the queue empty and
    // gets Cancel as well.
    answers_ = {TAnswer::Cancel};
    // The first target does not exist and must not be created. The second is the file already on
    // disk and must keep its bytes.
    for (const fs::path& target : {out_.Path() / "new.xtf", old}) {
        SCOPED_TRACE(target.filename().string());
        EXPECT_FALSE(file_.SaveTest(target));
        EXPECT_EQ(file_.FileName(), old.string());
        EXPECT_TRUE(file_.Changed());
        EXPECT_EQ(file_.FileEncoding(), "Windows-1251");
    }
    // A cancelled question is not remembered, so each of the two saves asks it once.
    EXPECT_EQ(asked_.size(), 2u);
    EXPECT_FALSE(fs::exists(out_.Path() / "new.xtf"));
    EXPECT_EQ(ReadFileBytes(old), oldBytes);
}

TEST_F(TestFileTest, AFailedWriteIsRaisedWithoutTheEncodingQuestionAndKeepsTheOldFile)
{
    const fs::path old = SavedTest();
    const std::string oldBytes = ReadFileBytes(old);
    // Windows-1251 can hold this name, so the encoding gives these saves no reason to fail.
    NameTest("Другой тест");
    file_.SetChanged(true);
    // Had a write failure been taken for an encoding problem, these answers would let a retry run.
    // The empty asked_ below shows that none was offered.
    answers_ = {TAnswer::Ok, TAnswer::Ok};

    const fs::path content = folder_.Path() / "content.xml";
    // The cases share one working folder and depend on their order: the second puts a folder in
    // place of content.xml, and the third removes it again.
    const struct {
        const char* label;
        std::function<void()> spoil;
        fs::path target;
        // In bytes. 64 is too little for the save to finish, while RLIM_INFINITY leaves the other
        // two cases to fail for their own reasons.
        rlim_t fileSizeLimit;
    } cases[] = {
        {"the disk is full", [] {}, old, 64},
        {"content.xml cannot be replaced",
         [&] {
             fs::remove(content);
             // A folder with something inside cannot be replaced by a file, so writing content.xml
             // fails before the target is reached.
             fs::create_directories(content / "inner");
         },
         old, RLIM_INFINITY},
        // content.xml is writable again here: only the archive's way to the target fails.
        {"the target's folder is gone", [&] { fs::remove_all(content); }, out_.Path() / "gone" / "t.xtf",
         RLIM_INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.spoil();
        // A write past the size bound fails with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        // Only the soft limit is changed. An ordinary process may raise that again up to the hard
        // limit, but could not raise a lowered hard limit.
        rlimit bound = previous;
        bound.rlim_cur = c.fileSizeLimit;
        ::setrlimit(RLIMIT_FSIZE, &bound);
        // EXPECT_THROW catches the exception, so the line that restores the limit is reached. The
        // limit holds for the whole process and would otherwise break later writes.
        EXPECT_THROW(file_.SaveTest(c.target), Error);
        ::setrlimit(RLIMIT_FSIZE, &previous);

        EXPECT_TRUE(asked_.empty());
        EXPECT_EQ(file_.FileName(), old.string());
        EXPECT_TRUE(file_.Changed());
        EXPECT_EQ(ReadFileBytes(old), oldBytes);
    }
}

// Five files, each bad in another way, are opened over a test with unsaved changes. Each must
// raise an error and leave document, pictures, name, encoding and flags alone.
TEST_F(TestFileTest, AFailedOpenLeavesTheTestItsPicturesAndItsStateAsTheyWere)
{
    TempFolder fixtures;
    fixtures.Write("pictures/a.gif", "GIF89a");
    const fs::path noContent = fixtures.Path() / "no-content.xtf";
    // A proper archive that holds a picture but no content.xml.
    PackFolder(fixtures.Path() / "pictures", noContent);
    const fs::path notZip = fixtures.Write("not-zip.xtf", "content.xml");
    const fs::path escaping = fixtures.Path() / "escaping.xtf";
    // Both entry names lead out of the folder being unpacked to, one by a parent step and one by
    // an absolute path.
    testing::WriteZip(escaping, {{"../content.xml", "<test/>"}, {"/tmp/a.gif", "GIF89a"}});
    // Read whole, these fail only at their content: the schema, then a reference the schema lets by.
    const fs::path invalid = fixtures.Path() / "invalid.xtf";
    testing::WriteZip(invalid, {{"content.xml", testing::TestFileText("<test><questions><radio/></questions></test>")},
                                {"b.gif", "GIF89a"}});
    const fs::path dangling = fixtures.Path() / "dangling.xtf";
    testing::WriteZip(dangling, {{"content.xml", testing::TestFileText("<test><selector><section><allout idref=\"q9\"/>"
                                                                     "</section></selector></test>")}});

    NameTest("Тест", "kept.gif");
    ReplaceFileAtomically(folder_.Path() / "kept.gif", "GIF89a");
    const fs::path old = SavedTest();
    // Differs from the Windows-1251 the fixture starts with, so an open that reset the encoding
    // before failing would be noticed.
    file_.SetFileEncoding("UTF-8");
    file_.SetChanged(true);
    const std::string shown = testing::DumpTestDoc(doc_);
    const auto pictures = FilesIn(folder_.Path());
    for (const fs::path& bad : {noContent, notZip, escaping, invalid, dangling}) {
        SCOPED_TRACE(bad.filename().string());
        try {
            file_.OpenTest(bad);
            ADD_FAILURE() << "opened";
        } catch (const Error& error) {
            // rfind with position 0 can match only at the start, so this checks the prefix with
            // the path and leaves the reason after it free.
            EXPECT_EQ(std::string(error.what()).rfind("Не удалось открыть тест «" + bad.string() + "»", 0), 0u)
                << error.what();
        }
        // The test has unsaved changes, yet nothing is asked: a bad file is refused before the
        // user has to decide about them.
        EXPECT_EQ(saveChangesAsked_, 0);
        EXPECT_EQ(testing::DumpTestDoc(doc_), shown);
        EXPECT_EQ(FilesIn(folder_.Path()), pictures);
        EXPECT_EQ(file_.FileName(), old.string());
        EXPECT_EQ(file_.FileEncoding(), "UTF-8");
        EXPECT_TRUE(file_.Changed());
        EXPECT_FALSE(file_.NeedsFileName());
    }
}

TEST_F(TestFileTest, AFileThatCannotBeATestIsRefusedBeforeTheSaveQuestion)
{
    const fs::path old = SavedTest();
    const fs::path zip = out_.Path() / "t.zip";
    // A byte copy of a good test, so the extension alone can be the reason for refusing it. The
    // copy named T.XTF must be accepted.
    fs::copy_file(old, zip);
    const fs::path upper = out_.Path() / "T.XTF";
    fs::copy_file(old, upper);
    file_.SetChanged(true);

    const struct {
        fs::path path;
        std::string_view message;
    } refused[] = {{zip, "Неверный тип файла"}, {out_.Path() / "missing.xtf", "Файл не найден"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path.filename().string());
        try {
            file_.OpenTest(c.path);
            ADD_FAILURE() << "opened";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_EQ(saveChangesAsked_, 0);
        EXPECT_EQ(file_.FileName(), old.string());
        EXPECT_TRUE(file_.Changed());
        EXPECT_EQ(doc_.Questions.Count(), 1);
    }

    keepCurrent_ = true;
    const auto before = FilesIn(folder_.Path());
    // Keeping the current test makes OpenTest return false instead of throwing, and nothing may
    // have been unpacked by then.
    EXPECT_FALSE(file_.OpenTest(upper));
    EXPECT_EQ(saveChangesAsked_, 1);
    EXPECT_EQ(file_.FileName(), old.string());
    EXPECT_TRUE(file_.Changed());
    EXPECT_EQ(FilesIn(folder_.Path()), before);

    keepCurrent_ = false;
    EXPECT_TRUE(file_.OpenTest(upper));
    EXPECT_EQ(file_.FileName(), upper.string());
    EXPECT_FALSE(file_.Changed());
}

TEST_F(TestFileTest, ANewTestNeedsANameEvenBesideAFileOfItsPlaceholderName)
{
    SavedTest();
    EXPECT_FALSE(file_.NeedsFileName());
    const fs::path previous = fs::current_path();
    // The placeholder is a relative name, so the file made next lies exactly where a look for that
    // name would find it.
    fs::current_path(out_.Path());
    out_.Write(std::string(TTestFile::kUntitled), "");
    file_.New();
    EXPECT_TRUE(file_.NeedsFileName());
    // The current folder belongs to the whole process and here is a temporary one, so it is put
    // back before the remaining checks.
    fs::current_path(previous);
    ExpectNewState();
}

}  // namespace
}  // namespace zelmora::editor
