/*
 * Runs the maintenance window against a real relaybrook process while an examinee has a test open,
 * and checks that the open run survives the restart. The fixture writes a free port into the
 * server's ini file, a loopback browser logs in and opens the test, then Prepare asks the
 * questions and the shown window does the work. Answers to message boxes are queued before the
 * call that raises them, so their order has to follow the order of the questions. Process ids
 * taken before and after tell a real restart from a server that simply kept running.
 */
#include "LoopbackClient.h"
#include "console/server/ProcessServer.h"
#include "console/server/tests/FolderServer.h"
#include "console/server/tests/NoUnit.h"
#include "console/serverdlg/OptimizeDlg.h"
#include "console/serverdlg/tests/Pumped.h"
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "server/host/tests/LoopbackSocket.h"
#include "server/tests/RunFixture.h"

#include <QListWidget>
#include <QTest>

#include <fstream>
#include <functional>
#include <memory>

namespace zelmora::console {

namespace {

namespace fs = std::filesystem;
using desktop::TDialogs;
using Image = TOptimizeSteps::Image;
using testing::Pumped;
using testing::ServerOf;

// A program folder laid out as installed, with a stored test appointed to anna, served by the
// built relaybrook from the build's program folder as the console starts it: the README's layout
// with ZELMORA_HOME naming the folder.
class TExamFolder : public zelmora::testing::RunFixture {
public:
    TExamFolder()
    {
        {
            // The listening socket lives in its own scope so that the port is released before the
            // server is told to use it.
            zelmora::testing::LoopbackSocket free;
            port_ = free.Listen();
        }
        std::ofstream(Programs() / "relaybrook.ini") << "[TCP_SETTINGS]\nPort=" << port_ << "\n";
        testId_ = AddStoredTest(Test("Столицы"));
    }
    // The server is a separate process that outlives the manager which started it, so whatever
    // still serves the folder has to be killed here.
    ~TExamFolder() override { testing::KillServerOf(Programs()); }
    using RunFixture::Programs;
    // The base class is a test fixture with a body to fill in; an empty one lets a Qt test create
    // the fixture as a plain object.
    void TestBody() override {}

    std::unique_ptr<TServerManager> Manager() const
    {
        return std::make_unique<TServerManager>(Programs(), RELAYBROOK, std::make_unique<NoUnit>(),
                                                std::make_unique<ProcessServer>(Programs(), RELAYBROOK));
    }
    bool Serving() const
    {
        return zelmora::testing::Eventually([&] {
            return zelmora::testing::LoopbackSocket().Ask(port_, "/", "</html>").find("HTTP/1.1 200 OK") !=
                   std::string::npos;
        });
    }
    int Runs() const { return ReadServerLock(ServerLockFile(Programs())).Runs; }
    TDataPaths Paths() const { return TDataPaths::InProgramFolder(Programs()); }
    unsigned short Port() const { return port_; }
    int TestId() const { return testId_; }

private:
    unsigned short port_ = 0;
    int testId_ = 0;
};

// Logs anna in on a connection of her own, from the login page as she would; where the server
// sends her.
std::string LogIn(bench::LoopbackClient& browser)
{
    // The login page comes first because the post has to send back the token the browser picked up
    // from it.
    browser.Get("/");
    browser.Post("/autch", "user=anna&password=secret&token=" + browser.Token());
    // Anything but a redirect comes back as text such as "status 200", so a failed comparison
    // shows what the server answered.
    return browser.Status() == 302 ? browser.Location() : "status " + std::to_string(browser.Status());
}

}  // namespace

// The maintenance run as an administrator starts it while an examinee is in a test: the real
// server is stopped and started again, and the examinee finds his run where he left it.
class OptimizeExamTest : public QObject {
    Q_OBJECT

private slots:
    void TheExamineesRunOutlivesTheMaintenance()
    {
        TExamFolder folder;
        folder.Manager()->StartServer();
        QVERIFY(folder.Serving());
        {
            // The browser goes out of scope before the maintenance starts, so the examinee later
            // returns on a new connection with a new login.
            bench::LoopbackClient browser(folder.Port());
            QCOMPARE(LogIn(browser), std::string("home"));
            browser.Get("/home");
            browser.Get("/runtest?id=" + std::to_string(folder.TestId()) + "&token=" + browser.Token());
            QCOMPARE(browser.Location(), std::string("/testview"));
            browser.Get("/testview");
            QCOMPARE(browser.Status(), 200);
            QVERIFY(browser.Body().find("Столица") != std::string::npos);
        }
        // The count in the lock file may trail the page the browser already has, so it is polled.
        // It must be 1 before Prepare, which puts that number into its question.
        QVERIFY(zelmora::testing::Eventually([&] { return folder.Runs() == 1; }));
        const pid_t serving = ServerOf(folder.Programs());

        TDialogs& dialogs = TDialogs::Instance();
        // The first Yes agrees to stop the server with one run open, the second to clean the test
        // storage.
        dialogs.SetNextAnswer(QMessageBox::Yes);
        dialogs.SetNextAnswer(QMessageBox::Yes);
        TOptimizeDlg dialog;
        QVERIFY(dialog.Prepare(folder.Manager(), folder.Paths()));
        QCOMPARE(dialogs.AskedMessages(),
                 (QStringList{"Подтверждение: " + QString::fromStdString(TOptimizeSteps::RunsQuestion(1)),
                              "Оптимизация хранилища тестов: Удалить неиспользуемые файлы из хранилища тестов?"}));
        // Prepare asks but does not act: the same process still serves the folder after both
        // answers.
        QCOMPARE(ServerOf(folder.Programs()), serving);

        // The closing message appears while events are being pumped below, so its answer must be
        // queued before the window is shown.
        dialogs.SetNextAnswer(QMessageBox::Ok);
        dialog.show();
        QVERIFY(Pumped([&] { return !dialog.Working(); }));
        QCOMPARE(dialogs.AskedMessages().back(), QString("Оптимизация БД: Оптимизация завершена"));
        for (int row = 0; row < dialog.ListView1->count(); ++row)
            QCOMPARE(dialog.ListView1->item(row)->data(Qt::UserRole).toInt(), int(Image::Done));
        // A positive id that differs from the old one proves that the server was stopped and
        // started, not left alone.
        const pid_t restarted = ServerOf(folder.Programs());
        QVERIFY(restarted > 0 && restarted != serving);
        QVERIFY(folder.Serving());
        QVERIFY2(testing::LogOf(folder.Programs()).find("Сервер тестирования принимает запросы на порту " +
                                                        std::to_string(folder.Port())) !=
                     std::string::npos,
                 testing::LogOf(folder.Programs()).c_str());

        bench::LoopbackClient browser(folder.Port());
        // The first login led to "home"; this one leads straight to "testview" because the run is
        // still open.
        QCOMPARE(LogIn(browser), std::string("testview"));
        browser.Get("/testview");
        QCOMPARE(browser.Status(), 200);
        QVERIFY(browser.Body().find("Столица") != std::string::npos);
        // Still one run: the examinee went on with the old one and did not begin a second.
        QCOMPARE(folder.Runs(), 1);
    }
};

}  // namespace zelmora::console

ZELMORA_QT_TEST_MAIN(zelmora::console::OptimizeExamTest)
#include "OptimizeExamTest.moc"
