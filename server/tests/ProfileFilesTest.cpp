/*
 * Checks what becomes of view and mark profiles that cannot be read. The first test calls the two
 * readers directly with a log kept in a string, comparing both the result and the exact log text.
 * The second starts a server and plays a run whose view profile is of the wrong kind, to see that
 * the test page still comes and the log explains the fallback.
 */
#include "server/ProfileFiles.h"

#include "server/ServerLog.h"
#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::PageKind;

// A good mark profile that is also written into the view profile folder, where it is well-formed
// XML with the wrong root element.
constexpr const char* kMarks = "<mark-profile><for-minimum>плохо</for-minimum>"
                               "<for-result value=\"50\">хорошо</for-result></mark-profile>";

// The profile folders of a program folder holding one good profile of each kind, a file of the
// other kind and a broken one.
class ProfileFilesTest : public testing::CommandServer {
protected:
    ProfileFilesTest()
    {
        TViewProfile skipping;
        // Differs from the default, so a true value after reading proves that the file was used
        // and not the fallback.
        skipping.AllowQuestionSkip = true;
        WriteViewProfile("Skip.xml", skipping);
        folder_.Folder().Write("Programs/data/ViewProfiles/marks.xml", kMarks);
        folder_.Folder().Write("Programs/data/ViewProfiles/broken.xml", "<view-profile><base-params>");
        WriteMarkProfile("Five.xml", kMarks);
        WriteMarkProfile("broken.xml", "<mark-profile>");
    }

    fs::path Views() const { return Programs() / "data/ViewProfiles"; }
    fs::path Marks() const { return Programs() / "data/MarkProfiles"; }
};

TEST_F(ProfileFilesTest, AProfileThatDoesNotReadGivesTheFallbackAndTellsTheLogWhy)
{
    // The administrator's line names the file and what the server does without it; the reader's
    // own words follow on the next.
    const auto told = [](const std::string& kind, const fs::path& file, const std::string& meanwhile,
                         const std::string& detail) {
        // Builds the complete expected log text, two lines with their line ends, so that anything
        // extra in the log fails the comparison.
        return "relaybrook: Не удается прочитать профиль " + kind + " «" + file.string() + "». " + meanwhile +
               ", пока файл не исправлен или профиль не сохранен заново в консоли.\n" + detail + "\n";
    };
    const std::string defaults = "Тест показывается с настройками просмотра по умолчанию";
    // Names match regardless of case. The last name leads to an existing file through a parent
    // folder, yet it gives the default profile and no log line, just like an absent file.
    const struct {
        const char* name;
        bool skip;
        std::string log;
    } views[] = {
        {"Skip.xml", true, ""},
        {"SKIP.XML", true, ""},
        {"marks.xml", false,
         told("просмотра", Views() / "marks.xml", defaults,
              "cannot read view profile '" + (Views() / "marks.xml").string() +
                  "': the root element is 'mark-profile', not 'view-profile'")},
        {"broken.xml", false, told("просмотра", Views() / "broken.xml", defaults, "Cannot load Xml File")},
        // No file to read: nothing to tell.
        {"absent.xml", false, ""},
        {"", false, ""},
        {"../ViewProfiles/Skip.xml", false, ""},
    };
    for (const auto& c : views) {
        SCOPED_TRACE(c.name);
        // A new log for each case, so a message cannot leak into the next comparison.
        std::ostringstream log;
        TServerLog serverLog(log);
        const TViewProfile profile = ReadViewProfile(Views(), c.name, serverLog);
        EXPECT_EQ(profile.AllowQuestionSkip, c.skip);
        EXPECT_EQ(log.str(), c.log);
    }

    // Here the fallback is a null pointer instead of a default profile; an absent file again
    // leaves the log empty.
    const struct {
        const char* name;
        bool read;
        std::string log;
    } marks[] = {
        {"five.xml", true, ""},
        {"broken.xml", false,
         told("оценок", Marks() / "broken.xml", "Тест не выставляет оценку", "Cannot load Xml File")},
        {"absent.xml", false, ""},
    };
    for (const auto& c : marks) {
        SCOPED_TRACE(c.name);
        std::ostringstream log;
        TServerLog serverLog(log);
        EXPECT_EQ(ReadMarkProfile(parser_, Marks(), c.name, serverLog) != nullptr, c.read);
        EXPECT_EQ(log.str(), c.log);
    }
}

TEST_F(ProfileFilesTest, ARunWithAProfileThatDoesNotReadGoesOnAndTheServerLogSaysWhy)
{
    // The file exists and is well-formed but holds a mark profile, so reading it as a view profile
    // fails at the root element.
    const int testId = AddStoredTest(Test("Столицы").Folder("capitals").ViewProfile("marks.xml"));
    StartServer();
    testing::Browser browser = NewBrowser();
    ASSERT_EQ(LogIn(browser, "anna").Header("Location"), "home");
    browser.Get("/runtest?id=" + std::to_string(testId));
    EXPECT_EQ(PageKind(browser.Get("/testview")), "test-page");
    // Read after the page has come, when the run has already used its profile.
    EXPECT_THAT(Log(), HasSubstr("relaybrook: Не удается прочитать профиль просмотра «" +
                                 (Views() / "marks.xml").string() + "». Тест показывается с настройками просмотра по "
                                 "умолчанию"));
    // The leading line break checks that the reader's own words start a new line after the
    // administrator's message.
    EXPECT_THAT(Log(), HasSubstr("\ncannot read view profile '" + (Views() / "marks.xml").string() +
                                 "': the root element is 'mark-profile'"));
}

}  // namespace
}  // namespace zelmora
