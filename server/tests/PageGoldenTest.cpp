// The page documents of every page kind, as the server builds and hands them to its style sheet,
// against golden files in server/tests/golden/. The pages pass through a style sheet that copies
// its input, so each file holds exactly what a style sheet receives. ZELMORA_UPDATE_GOLDEN=1
// rewrites the files instead of comparing.
#include "platform/FileNames.h"
#include "server/PageBuilder.h"
#include "server/ServerException.h"
#include "server/tests/RunFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenFolder = fs::path(ZELMORA_SOURCE_DIR) / "server/tests/golden";

void ExpectGolden(const std::string& name, const std::string& actual)
{
    const fs::path file = kGoldenFolder / (name + ".xml");
    const char* update = std::getenv("ZELMORA_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(file, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(fs::exists(file)) << file << " is missing; run with ZELMORA_UPDATE_GOLDEN=1";
    EXPECT_EQ(actual, ReadFileBytes(file)) << "page " << name << " differs from " << file;
}

class PageGoldenTest : public testing::RunFixture {
protected:
    PageGoldenTest() : clock_(LocalDateTime{2007, 3, 1, 9, 5, 3}), pages_(Modules())
    {
        testing::SeedRandom(2007);
        fs::create_directories(Programs() / "XSLStyles/server/golden");
        fs::copy_file(fs::path(ZELMORA_SOURCE_DIR) / "server/tests/identity.xsl",
                      Programs() / "XSLStyles/server/golden/identity.xsl");
        folder_.Folder().Write("Programs/relaybrook.ini", "[VIEW]\r\nCurrentStyle=golden\\identity.xsl\r\n");
        settings_->LoadIni();
        AddUser("boris", "", 2);
        AddUser("удалён", "", 2, true);
    }

    TViewProfile Profile(TViewRunMode mode)
    {
        TViewProfile profile;
        profile.RunMode = mode;
        return profile;
    }
    int AddRun(const std::string& name, TViewRunMode mode, const std::string& content = {})
    {
        const std::string profile = name + ".xml";
        WriteViewProfile(profile, Profile(mode));
        return AddStoredTest(Test(name).Folder(name).ViewProfile(profile).TimeSeconds(600), content);
    }
    void Post(TPostedFields fields)
    {
        fields.emplace_back("CMD/NEXT", "");
        Run().ApplyInput(fields);
    }
    std::string Answer(int question) const { return "ANSW/" + run_->AnswerCode() + "/" + std::to_string(question); }

    testing::ScopedFixedClock clock_;
    TPageBuilder pages_;
};

TEST_F(PageGoldenTest, AccountPages)
{
    ExpectGolden("index", pages_.Render(pages_.IndexPage().get()));
    Sql() << "UPDATE SystemRegFields SET FLAGS='login_select' WHERE FLNAME='SYSLOGIN'";
    Clock::Instance().Advance(std::chrono::seconds(1));  // past the second the login page is kept
    ExpectGolden("index-login-list", pages_.Render(pages_.IndexPage().get()));

    // Every field type: text, password with its confirmation, select, memo.
    Sql() << "UPDATE SystemRegFields SET FLREGSHOW=1 WHERE FLNAME='ADDRES'";
    AddGroup("Вечерние <группа>", true);
    std::vector<TRegInput> remembered{{"SYSLOGIN", "новый & \"логин\""}, {"GROOP", "Вечерние <группа>"},
                                      {"ADDRES", "г. Тверь,\nул. Советская, 5"}};
    ExpectGolden("register", pages_.Render(pages_.RegisterPage(remembered).get()));

    ExpectGolden("error", pages_.Render(pages_.ErrorPage(EServerException("104")).get()));
}

TEST_F(PageGoldenTest, MainResultsAndReportPages)
{
    const int step = AddRun("capitals", TViewRunMode::Step);
    AddStoredTest(Test("Без ограничений").Folder("capitals"));
    ExpectGolden("main", pages_.Render(pages_.MainPage(userId_, step).get()));

    Run().Start(step);
    Post({{Answer(0), "0"}});
    Clock::Instance().Advance(std::chrono::seconds(1));
    Run().Tick();
    Run().StopByUser();
    WaitForRecords();
    int reportId = 0;
    Sql() << "SELECT MAX(REP_ID) FROM Reports", soci::into(reportId);
    ExpectGolden("results", pages_.Render(pages_.ResultsPage(userId_).get()));
    ExpectGolden("report", pages_.RenderReport(userId_, reportId));
}

TEST_F(PageGoldenTest, TestPagesOfEveryMode)
{
    // Step: the first question; then the end of the run.
    Run().Start(AddRun("capitals", TViewRunMode::Step));
    ExpectGolden("test-step", Run().GetHtml());
    Post({{Answer(0), "0"}});
    Post({{Answer(1), "1"}});
    WaitForRecords();
    ExpectGolden("test-stop-end", Run().GetHtml());

    // Step with messages: the message after the section.
    Run().Start(AddRun("messages", TViewRunMode::StepWithMessages, testing::ReadFixture("server/capitals.xml")));
    Post({{Answer(0), "1"}});
    Post({{Answer(1), "1"}});
    ExpectGolden("test-message", Run().GetHtml());

    // List: every kind of question in both layouts on one page; then stopped by the user.
    Run().Start(AddRun("every-kind", TViewRunMode::List, testing::ReadFixture("server/every-kind.xml")));
    ExpectGolden("test-list", Run().GetHtml());
    Run().StopByUser();
    WaitForRecords();
    ExpectGolden("test-stop-user", Run().GetHtml());
}

}  // namespace
}  // namespace zelmora
