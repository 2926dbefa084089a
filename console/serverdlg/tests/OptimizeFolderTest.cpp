#include "console/core/tests/ConsoleFixture.h"
#include "console/server/ProcessServer.h"
#include "console/server/tests/FolderServer.h"
#include "console/server/tests/NoUnit.h"
#include "console/serverdlg/OptimizeDlg.h"
#include "console/serverdlg/tests/Pumped.h"
#include "console/serverdlg/tests/StepImages.h"
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "server/host/tests/ChildProcess.h"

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
using testing::Images;
using testing::Pumped;
using testing::RowImages;
using testing::LogOf;
using testing::ServerOf;

// A program folder with soft-deleted rows that ZELMORA_HOME would name, served by the stand-in
// server from a build folder of its own; whatever serves the folder at the end is killed.
class TStandInFolder : public testing::ConsoleFixture {
public:
    TStandInFolder()
    {
        fs::create_directories(exe_.parent_path());
        fs::copy_file(SERVER_STAND_IN, exe_);
        fs::permissions(exe_, fs::perms::owner_all);
        // One deleted user and three deleted tests give the purge something to remove; the live
        // user has to remain.
        AddUser("gone", "", 2, true);
        AddUser("live");
        for (int i = 0; i < 3; ++i)
            AddTest(Test("Удалённый " + std::to_string(i)).Deleted());
    }
    // The destructor body runs before the members are destroyed, so the server is gone before its
    // folders are removed.
    ~TStandInFolder() override { testing::KillServerOf(Folder()); }
    void TestBody() override {}

    fs::path Folder() const { return folder_.Path(); }
    std::unique_ptr<TServerManager> Manager() const
    {
        return std::make_unique<TServerManager>(
            Folder(), exe_, std::make_unique<NoUnit>(),
            std::make_unique<ProcessServer>(Folder(), exe_, std::chrono::seconds(5)), std::chrono::milliseconds(100));
    }
    // A server someone started by hand on the folder; it serves once this returns.
    bool StartedByHand()
    {
        // Started without arguments: the environment variable alone tells the process which folder
        // to serve.
        byHand_ = std::make_unique<zelmora::testing::ChildProcess>(
            exe_.string(), std::vector<std::string>{}, std::map<std::string, std::string>{{"ZELMORA_HOME", Folder()}});
        return zelmora::testing::Eventually([&] { return ServerOf(Folder()) > 0; });
    }
    TDataPaths Paths() const { return module_.Paths(); }
    using ConsoleFixture::Keys;

private:
    // exe_ is built from build_, so build_ must stay declared above it. byHand_ comes last and is
    // therefore destroyed first, while the executable's folder still exists.
    zelmora::testing::TempFolder build_;
    fs::path exe_ = build_.Path() / "relaybrook";
    std::unique_ptr<zelmora::testing::ChildProcess> byHand_;
};

// The count in this text is the 2 that the test writes to the "runs" file; the two must be changed
// together.
const QString kRunsQuestion = "Подтверждение: Сейчас тест проходят экзаменуемых: 2.\r\n"
                              "На время оптимизации сервер будет остановлен; их ответы сохранятся, и после "
                              "запуска сервера они продолжат тест.\r\nОстановить сервер?";
const QString kStoreQuestion = "Оптимизация хранилища тестов: Удалить неиспользуемые файлы из хранилища тестов?";

}  // namespace

// The optimisation window over the server of its own folder, which the stand-in plays.
class OptimizeFolderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TStandInFolder> folder_;

private slots:
    // Qt calls this before each data row as well, so "stopped" and "declined" do not share rows or
    // processes.
    void init() { folder_ = std::make_unique<TStandInFolder>(); }
    void cleanup()
    {
        // The recorded messages are cleared too, since the tests compare the whole list and would
        // otherwise see those of an earlier row.
        folder_.reset();
        TDialogs::Instance().ClearRecord();
    }

    // Every question comes while the server still serves, the examinees in a test are named; the
    // server is stopped only for the data work, started on the folder again, and its output kept.
    void TheQuestionsComeBeforeTheStop_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stopped") << true;
        QTest::newRow("declined") << false;
    }
    void TheQuestionsComeBeforeTheStop()
    {
        QFETCH(bool, stop);
        // Written before the server starts, so the number of runs is in place by the time Prepare
        // asks about them.
        std::ofstream(folder_->Folder() / "runs") << 2;
        QVERIFY(folder_->StartedByHand());
        const pid_t serving = ServerOf(folder_->Folder());
        QVERIFY(serving > 0);
        // Keys(false) lists the soft-deleted rows as well, while Keys(true) gives the rows
        // expected to survive a purge.
        const std::vector<std::string> all = folder_->Keys(false);

        TDialogs& dialogs = TDialogs::Instance();
        dialogs.SetNextAnswer(stop ? QMessageBox::Yes : QMessageBox::No);
        // A No to the first question ends the asking, so the storage answer is queued only when
        // the stop is agreed to.
        if (stop)
            dialogs.SetNextAnswer(QMessageBox::Yes);
        TOptimizeDlg dialog;
        QCOMPARE(dialog.Prepare(folder_->Manager(), folder_->Paths(), std::chrono::milliseconds(500)), stop);
        // Holds for both rows: neither a Yes nor a No makes Prepare touch the running server.
        QCOMPARE(ServerOf(folder_->Folder()), serving);
        if (!stop) {
            QCOMPARE(dialogs.AskedMessages(), QStringList{kRunsQuestion});
            QCOMPARE(folder_->Keys(false), all);
            // Execute asks again from the start and needs an answer of its own. Declined, it
            // returns Rejected without showing the window.
            dialogs.SetNextAnswer(QMessageBox::No);
            QCOMPARE(dialog.Execute(folder_->Manager(), folder_->Paths()), int(QDialog::Rejected));
            QVERIFY(!dialog.isVisible());
            QCOMPARE(ServerOf(folder_->Folder()), serving);
            return;
        }
        QCOMPARE(dialogs.AskedMessages(), (QStringList{kRunsQuestion, kStoreQuestion}));

        dialogs.SetNextAnswer(QMessageBox::Ok);
        dialog.show();
        QVERIFY(Pumped([&] { return !dialog.Working(); }));
        // The four rows are, in order, stopping the server, the database work, the storage
        // cleaning and starting the server.
        QCOMPARE(RowImages(dialog), Images({Image::Done, Image::Done, Image::Done, Image::Done}));
        QCOMPARE(dialogs.AskedMessages().back(), QString("Оптимизация БД: Оптимизация завершена"));
        // With no deleted rows left, the list of all rows equals the list of surviving ones.
        QCOMPARE(folder_->Keys(false), folder_->Keys(true));
        const pid_t restarted = ServerOf(folder_->Folder());
        QVERIFY(restarted > 0 && restarted != serving);
        // The log must hold exactly these two lines, with the id of the restarted process. It is
        // polled because the new server's output may arrive after the window has finished.
        const std::string line = "serving " + folder_->Folder().string() + " from " + folder_->Folder().string() + "\n";
        const std::string expected = line + "stand-in " + std::to_string(restarted) + " started\n";
        QVERIFY2(zelmora::testing::Eventually([&] { return LogOf(folder_->Folder()) == expected; }),
                 LogOf(folder_->Folder()).c_str());
    }

    // A server that starts on the folder after the questions is never worked beside: the data
    // step refuses and nothing changes.
    void AServerThatCameMeanwhileStopsTheDataWork()
    {
        const std::vector<std::string> all = folder_->Keys(false);
        TDialogs& dialogs = TDialogs::Instance();
        // No server runs yet, so the storage question is the only one and needs the only answer.
        dialogs.SetNextAnswer(QMessageBox::Yes);
        TOptimizeDlg dialog;
        QVERIFY(dialog.Prepare(folder_->Manager(), folder_->Paths(), std::chrono::milliseconds(500)));
        // With nothing to stop there is nothing to start again: only the database and storage
        // steps are listed.
        QCOMPARE(dialog.ListView1->count(), 2);
        // The server appears between the questions and the work, so the plan made by Prepare no
        // longer fits the folder.
        QVERIFY(folder_->StartedByHand());
        const pid_t serving = ServerOf(folder_->Folder());

        dialogs.SetNextAnswer(QMessageBox::Ok);
        dialog.show();
        QVERIFY(Pumped([&] { return !dialog.Working(); }));
        // The refused database step also keeps the storage step from running, although its
        // cleaning was agreed to.
        QCOMPARE(RowImages(dialog), Images({Image::NotDone, Image::NotDone}));
        QCOMPARE(dialogs.AskedMessages(),
                 (QStringList{kStoreQuestion, "Оптимизация БД: Сервер тестирования работает с этой базой данных; "
                                              "оптимизация невозможна.\r\nОстановите сервер и повторите операцию"}));
        QCOMPARE(folder_->Keys(false), all);
        // The foreign server is left running: this run did not plan to stop it and does not do so
        // now.
        QCOMPARE(ServerOf(folder_->Folder()), serving);
    }
};

}  // namespace zelmora::console

ZELMORA_QT_TEST_MAIN(zelmora::console::OptimizeFolderTest)
#include "OptimizeFolderTest.moc"
