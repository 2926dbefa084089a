/*
 * Plays the console against a running server on the same program folder, with browsers that log
 * in, register and run tests over HTTP. Changes made through the data layer are checked on the
 * server's pages, and what the server stores is read back through the data layer. The second test
 * is one long story whose steps build on each other: appointing, running, deleting, purging and
 * cleaning the storage.
 */
#include "console/core/DataModule2.h"
#include "model/archive/ArchiveWriter.h"
#include "server/tests/CommandServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using zelmora::testing::Browser;
using zelmora::testing::Eventually;
using zelmora::testing::Location;
using zelmora::testing::PageKind;

// The console's layer on the program folder of a running server: what it writes, the server's
// pages and commands see at once, over HTTP on loopback.
class ConsoleServerTest : public zelmora::testing::CommandServer {
protected:
    ConsoleServerTest() : module_(TDataPaths::InProgramFolder(Programs()))
    {
        Data();
        module_.Connect();
        // The server starts last, when the database exists and the console's layer is already
        // connected to it.
        StartServer();
    }

    TUserInfo User(std::string login, std::string password, std::string group)
    {
        TUserInfo user;
        user.SysLogin = std::move(login);
        user.SysPassword = std::move(password);
        user.GroupName = std::move(group);
        user.LastName = "Фамилия";
        return user;
    }

    zelmora::testing::TestResponse Login(Browser& browser, const std::string& login, const std::string& password)
    {
        // The response is returned as it is; callers tell a successful login by its redirect to
        // "home".
        return browser.Post("/autch", {{"user", login}, {"password", password}});
    }

    // The capitals fixture packed as <folder>.xtf, imported into the storage and put into service.
    int StoreTest(const std::string& name, const std::string& folder)
    {
        // Write gives the path of the file, and its parent is the folder to be packed.
        const fs::path work = folder_.Folder().Write("incoming/" + folder + "/Content.xml",
                                                     zelmora::testing::ReadFixture("server/capitals.xml"))
                                  .parent_path();
        const fs::path archive = folder_.Path() / "incoming" / (folder + ".xtf");
        PackFolder(work, archive);
        const std::optional<std::string> stored = module_.TestStore().ImportTestFile(archive, {});
        EXPECT_EQ(stored, folder);
        // A failed expectation above does not leave the function, so an import without a result
        // must still give a usable value here.
        return module_.AddTest({name, std::chrono::seconds(0), 0, "Авто", false, "", "", stored.value_or("")});
    }

    static void Appoint(TAppointsList& list, int id, TAppointKind kind)
    {
        for (TAppointInfo& item : list) {
            // Takes the line that already has this kind or one that is not appointed yet. A line
            // appointed for another reason is passed over, because changing its kind would take
            // away that other appointment.
            if (item.Id == id && (item.Kind == kind || !item.Appointed)) {
                item.Kind = kind;
                item.Appointed = true;
                return;
            }
        }
        ADD_FAILURE() << "no line " << id;
    }

    TDataModule2 module_;
};

TEST_F(ConsoleServerTest, UsersGroupsFieldsAndLoginOptionsSetInTheConsoleReachTheServersPages)
{
    module_.AddGroup({"9 «Б»", "", true});
    module_.AddDocument("Пропуск");
    TRegFieldList fields = module_.GetRegFields();
    // Adding a document is not enough for the form: its field must also be switched on for
    // registration.
    for (TRegField& field : fields) {
        if (field.Caption == "Документ")
            field.RegShow = true;
    }
    module_.SaveRegFields(fields);
    Browser browser = NewBrowser();
    const std::string form = browser.Get("/register").body;
    EXPECT_THAT(form, HasSubstr("9 «Б»"));
    EXPECT_THAT(form, HasSubstr("Пропуск"));

    module_.AddUser(User("vera", "тайна", "9 «Б»"));
    // The login is stored as "vera" and typed as "Vera", so this also shows that letter case does
    // not matter. The wrong password is tried in a fresh browser, where no session from this login
    // can help.
    EXPECT_EQ(Location(Login(browser, "Vera", "тайна")), "home");
    Browser other = NewBrowser();
    EXPECT_NE(Location(Login(other, "vera", "другой")), "home");

    // The login page the server read lately serves for a second more.
    module_.SetLoginOptions({true, true});
    Browser listed = NewBrowser();
    // Polls until the login page, rebuilt after the cached copy expires, lists the user by name.
    // After that an empty password is enough to log in.
    EXPECT_TRUE(Eventually([&] { return listed.Get("/").body.find(">vera<") != std::string::npos; }));
    EXPECT_EQ(Location(Login(listed, "vera", "")), "home");

    // Registering into the console's group: no password is asked any more.
    Browser newcomer = NewBrowser();
    EXPECT_EQ(Location(newcomer.Post("/adduser", {{"SYSLOGIN", "gleb"}, {"GROOP", "9 «Б»"}, {"DOCUMENT", "Пропуск"}})),
              "home");
    // Without this flag the test would pass when the new user is missing from the list, as the
    // checks inside the loop would never run.
    bool found = false;
    for (const TUserRow& row : module_.FillUsers(false)) {
        if (row.SysLogin == "gleb") {
            found = true;
            EXPECT_EQ(row.GroupName, "9 «Б»");
            EXPECT_EQ(module_.GetUser(row.Id).DocName, "Пропуск");
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ConsoleServerTest, ATestAppointedInTheConsoleIsOfferedToExactlyItsUsersAndRuns)
{
    const int group = module_.AddGroup({"7 «А»", "", false});
    const int member = module_.AddUser(User("member", "пароль", "7 «А»"));
    const int single = module_.AddUser(User("single", "пароль", "по умолчанию"));
    const int outsider = module_.AddUser(User("outsider", "пароль", "по умолчанию"));
    const int forAll = StoreTest("Всем", "all");
    const int forGroup = StoreTest("Группе", "group");
    const int forUser = StoreTest("Одному", "user");

    // Each of the three tests is appointed through a different list: by the test's participants,
    // by the group's tests and by the user's tests.
    TAppointsList participants = module_.GetAppointments(forAll);
    Appoint(participants, 0, TAppointKind::Everybody);
    module_.SaveAppointments(forAll, participants);
    TAppointsList groupTests = module_.GetGroupTests(group);
    Appoint(groupTests, forGroup, TAppointKind::Group);
    module_.SaveGroupTests(group, groupTests);
    TAppointsList userTests = module_.GetUserTests(single);
    Appoint(userTests, forUser, TAppointKind::User);
    module_.SaveUserTests(single, userTests);

    struct Case {
        std::string login;
        std::vector<int> offered;
        std::vector<int> refused;
    };
    // The users single and outsider share the default group, so the last case shows that an
    // appointment to one user does not reach others of his group.
    const Case cases[] = {
        {"member", {forAll, forGroup}, {forUser}},
        {"single", {forAll, forUser}, {forGroup}},
        {"outsider", {forAll}, {forGroup, forUser}},
    };
    for (const Case& c : cases) {
        Browser browser = NewBrowser();
        ASSERT_EQ(Location(Login(browser, c.login, "пароль")), "home") << c.login;
        const std::string home = browser.Get("/home").body;
        // The "&amp;" after the number closes it, so that looking for id 1 does not find a link to
        // id 10.
        for (const int id : c.offered)
            EXPECT_THAT(home, HasSubstr("runtest?id=" + std::to_string(id) + "&amp;")) << c.login;
        for (const int id : c.refused) {
            EXPECT_THAT(home, Not(HasSubstr("runtest?id=" + std::to_string(id) + "&amp;"))) << c.login;
            // A missing link is not proof enough, so the refused test is also requested by its
            // address and must not lead to the test page.
            EXPECT_NE(Location(browser.Get("/runtest?id=" + std::to_string(id))), "/testview") << c.login;
        }
    }

    Browser browser = NewBrowser();
    ASSERT_EQ(Location(Login(browser, "member", "пароль")), "home");
    ASSERT_EQ(Location(browser.Get("/runtest?id=" + std::to_string(forGroup))), "/testview");
    // The finished run stores a result that names both this user and this test, which is what
    // protects them from the purge below.
    FinishRun(browser, member);
    EXPECT_EQ(ReportCount(member), 1);

    // The purge keeps the test and the user that a result names, and removes the rest.
    module_.DeleteUser(member);
    module_.DeleteUser(outsider);
    module_.DeleteTest(forGroup);
    module_.DeleteTest(forUser);
    // A deleted user is refused at login even before the purge has removed his row.
    Browser gone = NewBrowser();
    EXPECT_NE(Location(Login(gone, "outsider", "пароль")), "home");
    TProcessSensor sensor;
    module_.PurgeDeleted(sensor);
    std::vector<int> users, tests;
    for (const TUserRow& row : module_.FillUsers(true))
        users.push_back(row.Id);
    for (const TTestRow& row : module_.FillTests(true))
        tests.push_back(row.Id);
    // The lists include deleted rows. Of those deleted above, member and the group's test remain
    // because of the result; outsider and the single user's test are gone. The user with userId_
    // comes from the fixture.
    EXPECT_THAT(users, ::testing::ElementsAre(userId_, member, single));
    EXPECT_THAT(tests, ::testing::ElementsAre(forAll, forGroup));
    // This browser is still logged in as member, who is deleted but kept, and his results page
    // still opens.
    EXPECT_EQ(PageKind(browser.Get("/results")), "results-page");

    // The clean-up keeps the folders that rows name and removes the purged test's and a stray one.
    folder_.Folder().Write("Programs/cache/stray/content.xml", zelmora::testing::ReadFixture("server/capitals.xml"));
    std::vector<int> positions;
    // Set only now, so the steps of the purge, which used the same sensor, are not mixed into
    // these positions.
    sensor.OnPosition = [&](TProcessSensor&, int position) { positions.push_back(position); };
    module_.CleanTestStore(sensor);
    EXPECT_THAT(module_.TestStore().GetStoreFolders(), ::testing::ElementsAre("all", "group"));
    // Three imported folders and the stray one make four: a starting 0 and one step for each
    // folder, whether it is kept or removed.
    EXPECT_EQ(sensor.Max, 4);
    EXPECT_THAT(positions, ::testing::ElementsAre(0, 1, 2, 3, 4));
    Browser after = NewBrowser();
    ASSERT_EQ(Location(Login(after, "single", "пароль")), "home");
    // The clean-up must leave the kept test in working order, so it is run to the end once more.
    EXPECT_EQ(Location(after.Get("/runtest?id=" + std::to_string(forAll))), "/testview");
    FinishRun(after, single);
}

}  // namespace
}  // namespace zelmora::console
