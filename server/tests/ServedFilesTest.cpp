/*
 * Asks a running server for files under many spellings of their address, and checks which are
 * served and which are refused just as a missing file is. The fixture fills the storage before
 * each test starts the server. One test walks a table of request targets and compares every
 * refusal with the answer for a file that does not exist; the other starts the server with a style
 * name written in capitals.
 */
#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::PageKind;
using testing::TestResponse;

// The capitals test in the test storage, with its picture, a sound and the files that must stay
// on the server beside them; nobody is logged in.
class ServedFilesTest : public testing::CommandServer {
protected:
    ServedFilesTest()
    {
        AddStoredTest(Test("Столицы").Folder("capitals"));
        // Every file holds the word "served", so finding that word in an answer shows that the
        // contents of one of them got out, whichever it was.
        for (const char* file : {"Programs/cache/capitals/флаг 1.gif", "Programs/cache/capitals/gong.wav",
                                 "Programs/cache/capitals/capitals.xtf", "Programs/cache/capitals/notes.ini",
                                 "Programs/XSLStyles/server/default/style.ini"})
            folder_.Folder().Write(file, "served");
    }
};

TEST_F(ServedFilesTest, NoSpellingOfARequestServesATestOrAStyleSheet)
{
    StartServer();
    testing::Browser browser = NewBrowser();
    // The reference answer: nothing has this name, and the refusals below must carry the same
    // status and Content-Type, so that a refused file looks no different from an absent one.
    const TestResponse missing = browser.Get("/cache/capitals/none.gif");
    ASSERT_EQ(missing.status, 404);
    ASSERT_THAT(missing.body, HasSubstr("Файл не найден:/cache/capitals/none.gif"));

    const struct {
        const char* target;
        const char* type;  // empty: refused like a missing file
    } cases[] = {
        {"/cache/capitals/%D1%84%D0%BB%D0%B0%D0%B3%201.gif", "image/gif"},
        {"/cache/CAPITALS/gong.WAV", "audio/wav"},
        {"/style/default-style.css", "text/css"},
        {"/logo.svg", "image/svg+xml"},
        {"/cache/capitals/Content.xml", ""},
        {"/cache/capitals/content.xml", ""},
        {"/cache/capitals/CONTENT.XML", ""},
        {"/cache/Capitals/%43%4f%4e%54%45%4e%54%2e%58%4d%4c", ""},
        {"/cache/capitals/content.xml.", ""},
        {"/cache/capitals/content.xml%20", ""},
        {"/cache/capitals/content.xml%00", ""},
        {"/cache/capitals/content.xml%00.gif", ""},
        {"/cache/capitals/content.xml/.", ""},
        {"/cache/capitals/content.xml/", ""},
        {"/cache/capitals/./x/../content.xml", ""},
        {"/cache/capitals%5Ccontent.xml", ""},
        {"/cache/capitals%2Fcontent.xml", ""},
        {"/cache/capitals/content.xml?.gif", ""},
        {"/cache/capitals/capitals.xtf", ""},
        {"/cache/capitals/notes.ini", ""},
        {"/default-style.xsl", ""},
        {"/DEFAULT-STYLE.XSL", ""},
        {"/style/common.xsl", ""},
        {"/style/Test-Page.xsl.", ""},
        {"/answers%2exsl", ""},
        {"/style.ini", ""},
    };
    // One browser sends all the targets in turn; the trace names the target in a failure, since
    // the checks are the same for each row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const TestResponse response = browser.Get(c.target);
        // A row with a type must be served with it, and continue skips the refusal checks.
        // HasSubstr lets the header carry more than the type, such as a charset.
        if (*c.type != '\0') {
            EXPECT_EQ(response.status, 200);
            EXPECT_THAT(response.Header("Content-Type").value_or(""), HasSubstr(c.type));
            continue;
        }
        EXPECT_EQ(response.status, 404);
        EXPECT_EQ(PageKind(response), "error-page");
        EXPECT_EQ(response.Header("Content-Type"), missing.Header("Content-Type"));
        // Only the fixed start of the message is compared, because the text after it depends on
        // the requested address.
        EXPECT_THAT(response.body, HasSubstr("Файл не найден:"));
        EXPECT_THAT(response.body, Not(HasSubstr("Москва")));
        EXPECT_THAT(response.body, Not(HasSubstr("xsl:")));
        EXPECT_THAT(response.body, Not(HasSubstr("served")));
    }
}

TEST_F(ServedFilesTest, AStyleConfiguredInOtherLetterCaseRendersThePagesAndServesItsFiles)
{
    // Written before StartServer, so that the server starts with this style. The file itself gets
    // a single backslash between folder and name.
    folder_.Folder().Write("Programs/relaybrook.ini", "[VIEW]\nCurrentStyle=DEFAULT\\DEFAULT-STYLE.XSL\n");
    StartServer();
    testing::Browser browser = NewBrowser();
    const TestResponse login = browser.Get("/");
    EXPECT_EQ(login.status, 200);
    EXPECT_EQ(PageKind(login), "index-page");
    EXPECT_EQ(browser.Get("/default-style.css").status, 200);
}

}  // namespace
}  // namespace zelmora
