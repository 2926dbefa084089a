/*
 * Drives the console's own windows through one long scenario while a live server works on the same
 * program folder, then compares what both sides hold. init() starts the server, then the console
 * on the server's folder, then the driver that works the console's window; cleanup() takes them
 * down in the opposite order. The scenario builds on itself: groups come before the users placed
 * in them, profiles before the tests that name them, and the later checks of database, folders and
 * pages read what those steps left. The last part sends a finished run from the server back into
 * the console's result list.
 */
#include "console/main/Form1.h"
#include "console/main/tests/ConsoleDriving.h"
#include "console/main/WardenryApp.h"
#include "console/settings/AppSettings.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "model/archive/ArchiveWriter.h"
#include "server/tests/CommandServer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

namespace zelmora::console {

namespace fs = std::filesystem;
using desktop::TDialogs;
using desktop::testing::Find;
using desktop::testing::OpenRowEditor;
using desktop::testing::SaveWindowPng;
using desktop::testing::Type;
using desktop::testing::WhenShown;
using testing::Press;
using testing::Retype;
using testing::TAnswer;

namespace {

// The server as relaybrook runs it, over HTTP on loopback, on a program folder whose database the
// server's creator made; the console works on the same folder.
class TRunningServer : public zelmora::testing::CommandServer {
public:
    TRunningServer()
    {
        Data();
        StartServer();
    }
    // The fixture is built with make_unique inside a Qt test and not run by GoogleTest, so the
    // body is empty; it is here because the pure virtual of the base must be defined before the
    // class can be created.
    void TestBody() override {}

    using CommandServer::FinishRun;
    using CommandServer::NewBrowser;
    using CommandServer::Programs;
    using CommandServer::Sql;

    // Gives one string per row. The queries below glue their columns together with '|', so a whole
    // table can be compared with a plain list of texts.
    QStringList Rows(const std::string& query)
    {
        QStringList rows;
        for (const std::string& row : zelmora::testing::Rows(Sql(), query))
            rows << QString::fromStdString(row);
        return rows;
    }

    // The capitals test packed as incoming/<name>.xtf, as an author hands it over.
    fs::path TestFile(const std::string& name)
    {
        // Write() hands back the path of Content.xml, and its parent is the folder to pack. The
        // archive is put beside that folder, not in it, so it cannot become part of its own
        // contents.
        const fs::path work = folder_.Folder()
                                  .Write("incoming/" + name + "/Content.xml",
                                         zelmora::testing::ReadFixture("server/capitals.xml"))
                                  .parent_path();
        const fs::path archive = folder_.Path() / "incoming" / (name + ".xtf");
        PackFolder(work, archive);
        return archive;
    }
};

// The names go into a set because directory_iterator promises no order. Subfolders are counted
// like files, so anything extra in the folder makes a comparison fail.
std::set<std::string> FilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Returns the server's answer without judging it. Callers look at its Location: a redirect to
// "home" means the login was accepted.
zelmora::testing::TestResponse Login(zelmora::testing::Browser& browser, const std::string& login,
                                     const std::string& password)
{
    return browser.Post("/autch", {{"user", login}, {"password", password}});
}

}  // namespace

// The administrator's whole road through the console's windows while the server runs on the same
// program folder: what the dialogs write, the database, the profile folders and the server's pages
// show, no more and no less.
class ConsoleRoadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TRunningServer> server_;
    std::unique_ptr<TWardenryApp> app_;
    // Holds a reference to the window that app_ owns, so it has to go before app_ does.
    std::unique_ptr<testing::TConsoleDriver> driver_;

    TForm1& Frm() { return app_->MainForm(); }
    testing::TConsoleDriver& Driver() { return *driver_; }
    QStringList Column(int column) { return driver_->Column(column); }
    void Open(const QString& node) { driver_->Open(node); }
    void ClickRow(const QString& caption) { driver_->ClickRow(caption); }
    void Run(const char* action, const char* dialog, std::function<void(QDialog&)> user)
    {
        driver_->Run(action, dialog, std::move(user));
    }
    void DeleteRow(const QString& caption) { driver_->DeleteRow(caption); }
    void Picture(const QString& name) { driver_->Picture(name); }

    // Fills in the theme and both profile names for every test, so the two profiles must exist
    // before the first call. Empty participants leave the test without an appointment.
    void AddTest(const QString& name, const fs::path& file, const QString& participants, bool picture)
    {
        driver_->AddTest({name, file, "Столицы", "Пятибалльная.XML", "Экзамен.XML", participants}, picture);
    }

private slots:
    void init()
    {
        TDialogs::Instance().ClearRecord();
        // The server comes first because the console opens the database in the server's program
        // folder. The null passed as dialogs makes the application use its own ones.
        server_ = std::make_unique<TRunningServer>();
        const fs::path home = server_->Programs();
        app_ = std::make_unique<TWardenryApp>(std::make_unique<TAppSettins>(home / "ini", home / "displ"), nullptr);
        app_->Start();
        QVERIFY(QTest::qWaitForWindowExposed(&Frm()));
        QVERIFY(Frm().Connected());
        driver_ = std::make_unique<testing::TConsoleDriver>(Frm(), "road");
    }

    void cleanup()
    {
        // The driver refers to the window and the console works in the server's folder, so each
        // goes before what it depends on. An answer still queued afterwards means that a message
        // the test expected was not asked, and that fails the test.
        driver_.reset();
        app_.reset();
        server_.reset();
        QVERIFY(!TDialogs::Instance().HasPendingAnswers());
        TDialogs::Instance().ClearRecord();
    }

    void anAdministratorsRoadReachesTheServer()
    {
        // Accounts.
        Open("Группы");
        Driver().AddGroup("7 «А»", "математический класс", true);
        Driver().AddGroup("8 «Б»", "", false);
        // "по умолчанию" was in the database before the road began; the two new groups are sorted
        // in ahead of it.
        QCOMPARE(Column(0), (QStringList{"7 «А»", "8 «Б»", "по умолчанию"}));
        Picture("main-groups");

        Open("Пользователи");
        Driver().AddUser("Орлова", "Мария", "orlova", "7 «А»", "пароль", true);
        Driver().AddUser("Белов", "Пётр", "belov", "7 «А»", "пароль", false);
        Driver().AddUser("Зуев", "Олег", "zuev", "8 «Б»", "пароль", false);
        ClickRow("orlova");
        Run("EditActn", "EditUserDlg", [&](QDialog& dialog) {
            QCOMPARE(Find<QLineEdit>(dialog, "Edit2")->text(), QString("Мария"));
            Retype(Find<QLineEdit>(dialog, "Edit2"), "Марина");
            Press(dialog, "OKBtn");
        });
        // The row is looked up by login and not by a fixed position, so the check holds wherever
        // sorting puts the user. The column joins last and first name, which shows that the edit
        // changed the first name alone.
        QCOMPARE(Column(1)[Column(0).indexOf("orlova")], QString("Орлова Марина"));
        // The user leaves the list, but the record stays in the table with DELETED=1, as the query
        // on Users below expects.
        DeleteRow("belov");
        QCOMPARE(Column(0), (QStringList{"anna", "orlova", "zuev"}));
        Picture("main-users");

        Run("DocSpravActn", "EditDocsDlg", [&](QDialog& dialog) {
            auto* list = Find<QListWidget>(dialog, "ListView1");
            // Types into the row editor that the triggered action opens. The editor appears and
            // closes through the event loop, hence the polling: the next action must not start
            // until the editor is gone and the last row shows the new text. Selecting everything
            // first makes the typing replace the old text, not add to it.
            const auto edit = [&](const QString& text) {
                QLineEdit* editor = nullptr;
                QTRY_VERIFY((editor = OpenRowEditor(*list)) != nullptr);
                editor->selectAll();
                Type(editor, text);
                QTest::keyClick(editor, Qt::Key_Return);
                QTRY_VERIFY(OpenRowEditor(*list) == nullptr);
                QTRY_COMPARE(list->item(list->count() - 1)->text(), text);
            };
            Find<QAction>(dialog, "AddActn")->trigger();
            edit("Пропуск");
            list->setCurrentRow(list->count() - 1);
            Find<QAction>(dialog, "EditActn")->trigger();
            edit("Пропуск школьника");
            SaveWindowPng(dialog, Driver().PictureName("documents"));
            Press(dialog, "OKBtn");
        });

        // Profiles, before the test that uses them.
        Open("Профили оценок");
        Driver().AddMarkProfile("Пятибалльная", "неуд", true);
        Driver().AddMarkProfile("Зачёт", "неуд", false);
        // The profile was created as "Зачёт" but is listed under its file name, so the row is
        // found with the extension.
        DeleteRow("Зачёт.XML");
        QCOMPARE(Column(0), QStringList{"Пятибалльная.XML"});
        Picture("main-markprofiles");

        Open("Профили отображения");
        Driver().AddViewProfile("Экзамен", 1, true);
        QCOMPARE(Column(0), QStringList{"Экзамен.XML"});
        Picture("main-viewprofiles");

        // Tests.
        Open("Тесты");
        AddTest("Столицы мира", server_->TestFile("capitals"), "7 «А»", true);
        // The draft is made to be deleted: it shows that a removed test leaves the list while its
        // row stays in Tests with DELETED=1.
        AddTest("Черновик", server_->TestFile("draft"), "", false);
        DeleteRow("Черновик");
        QCOMPARE(Column(0), QStringList{"Столицы мира"});
        QCOMPARE(Column(1), QStringList{"Индивидуально"});
        Picture("main-tests");

        // The database and the profile folders hold what the road made, and nothing else.
        QCOMPARE(server_->Rows("SELECT COALESCE(GRNAME,'')||'|'||COALESCE(NOTES,'') FROM Groops WHERE GROOP_ID>2 "
                               "ORDER BY GROOP_ID"),
                 (QStringList{"7 «А»|математический класс", "8 «Б»|"}));
        QCOMPARE(server_->Rows("SELECT COUNT(*) FROM Groops"), QStringList{"4"});
        QCOMPARE(server_->Rows("SELECT u.SYSLOGIN||'|'||COALESCE(u.LASTNAME,'')||' '||COALESCE(u.FIRSTNAME,'')||'|'||g.GRNAME||'|'||u.DELETED "
                               "FROM Users u JOIN Groops g ON g.GROOP_ID=u.GROOP ORDER BY u.USER_ID"),
                 (QStringList{"anna|Фамилия anna Имя anna|по умолчанию|0", "orlova|Орлова Марина|7 «А»|0", "belov|Белов Пётр|7 «А»|1",
                              "zuev|Зуев Олег|8 «Б»|0"}));
        // The first four documents were there already. The added one appears once, under its
        // second name, so the renaming changed the new record and did not make another.
        QCOMPARE(server_->Rows("SELECT DOCNAME FROM Documents WHERE SYSREC=0 ORDER BY USDOC_ID"),
                 (QStringList{"Паспорт", "Военный билет", "Студенческий билет", "Служебное удостоверение",
                              "Пропуск школьника"}));
        QCOMPARE(server_->Rows("SELECT TESTNAME||'|'||COALESCE(MARKPROF,'')||'|'||COALESCE(VIEWPROF,'')||'|'||DELETED FROM Tests "
                               "ORDER BY TEST_ID"),
                 (QStringList{"Столицы мира|Пятибалльная.XML|Экзамен.XML|0", "Черновик|Пятибалльная.XML|Экзамен.XML|1"}));
        const QString capitals = server_->Rows("SELECT TEST_ID FROM Tests WHERE TESTNAME='Столицы мира'").front();
        QCOMPARE(server_->Rows("SELECT t.TESTNAME||'|'||g.GRNAME FROM Appoint a JOIN Tests t ON t.TEST_ID=a.TESTID "
                               "JOIN Groops g ON g.GROOP_ID=a.GROOPID"),
                 QStringList{"Столицы мира|7 «А»"});
        // The inner joins above would hide an appointment whose test or group does not exist, so
        // the bare table is counted too.
        QCOMPARE(server_->Rows("SELECT COUNT(*) FROM Appoint"), QStringList{"1"});
        const TAppSettins& settings = app_->Settings();
        QVERIFY(FilesIn(settings.MarkProfilesFolder) == std::set<std::string>{"Пятибалльная.XML"});
        QVERIFY(FilesIn(settings.ViewProfilesFolder) == std::set<std::string>{"Экзамен.XML"});

        // Over HTTP: the group's member is offered the test; the other group's user is not, and the
        // deleted user cannot log in.
        const std::string offered = "runtest?id=" + capitals.toStdString() + "&amp;";
        struct Case {
            const char* login;
            bool logsIn;
            bool offered;
        } const cases[] = {{"orlova", true, true}, {"zuev", true, false}, {"belov", false, false}};
        // Each user logs in from a new browser, so no case builds on the login before it. The home
        // page is read just for those who got in.
        for (const Case& c : cases) {
            zelmora::testing::Browser browser = server_->NewBrowser();
            QCOMPARE(zelmora::testing::Location(Login(browser, c.login, "пароль")) == "home", c.logsIn);
            if (c.logsIn)
                QCOMPARE(browser.Get("/home").body.find(offered) != std::string::npos, c.offered);
        }

        // The member's run comes back to the console as a result.
        zelmora::testing::Browser run = server_->NewBrowser();
        QCOMPARE(zelmora::testing::Location(Login(run, "orlova", "пароль")), std::string("home"));
        // Opening the test's link starts the run and redirects to /testview; FinishRun then
        // completes it for the user whose id is read from the database.
        QCOMPARE(zelmora::testing::Location(run.Get("/runtest?id=" + capitals.toStdString())), std::string("/testview"));
        server_->FinishRun(run, server_->Rows("SELECT USER_ID FROM Users WHERE SYSLOGIN='orlova'").front().toInt());
        Open("Результаты");
        // A single row is expected: the one run made over HTTP, under the edited first name and
        // the group given in the console.
        QCOMPARE(Column(0), QStringList{"Столицы мира"});
        QCOMPARE(Column(2), QStringList{"Орлова Марина"});
        QCOMPARE(Column(3), QStringList{"7 «А»"});
        Picture("main-results");
        ClickRow("Столицы мира");
        // The answer is set up before the key press that opens the dialog, and Answered()
        // afterwards proves that the dialog really came up and the checks inside ran.
        TAnswer result("ShowResultDlg", [&](QDialog& dialog) {
            auto* fields = Find<QTableWidget>(dialog, "ListView1");
            QCOMPARE(fields->item(2, 1)->text(), QString("Орлова Марина"));
            // One point of three is below every threshold of the test's profile: its lowest mark.
            QCOMPARE(fields->item(6, 1)->text(), QString("1 из 3"));
            QCOMPARE(fields->item(7, 1)->text(), QString("неуд"));
            SaveWindowPng(dialog, Driver().PictureName("result"));
        });
        QTest::keyClick(&Driver().List(), Qt::Key_Return);
        QVERIFY(result.Answered());
    }
};

}  // namespace zelmora::console

// The Q_OBJECT class is defined in this source file and not in a header, so its moc output is
// included at the end, where the class is complete.
ZELMORA_QT_TEST_MAIN(zelmora::console::ConsoleRoadTest)
#include "ConsoleRoadTest.moc"
