/*
 * Drives the maintenance window through full, cancelled and failing runs against a real relaybrook
 * serving a prepared program folder. The fixture fills the database with bulky deleted rows and
 * the storage with one used and one unused folder, so that purging, compacting and cleaning each
 * leave a measurable trace. Every test starts with the server answering, queues a dialog answer
 * before the step that needs it, and pumps events until the window stops working. The step images,
 * messages, row keys and process id are then compared, and in each case the server must answer
 * again.
 */
#include "console/core/tests/ConsoleFixture.h"
#include "console/server/ProcessServer.h"
#include "console/server/tests/FolderServer.h"
#include "console/server/tests/NoUnit.h"
#include "console/serverdlg/OptimizeDlg.h"
#include "console/serverdlg/tests/Pumped.h"
#include "console/serverdlg/tests/StepImages.h"
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "server/host/tests/LoopbackSocket.h"

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <fstream>
#include <functional>
#include <memory>

namespace zelmora::console {

namespace {

namespace fs = std::filesystem;
using desktop::TDialogs;
using desktop::testing::Find;
using Image = TOptimizeSteps::Image;
using testing::Images;
using testing::Pumped;
using testing::RowImages;

// A program folder with the server's database, soft-deleted rows, a test storage and the built
// relaybrook on a free port; whatever copy of it still runs at the end is killed.
class TProgramFolder : public testing::ConsoleFixture {
public:
    TProgramFolder()
    {
        // The server is copied beside the data, so program folder and data folder are one here.
        fs::copy_file(RELAYBROOK, exe_);
        fs::permissions(exe_, fs::perms::owner_all);
        fs::copy(fs::path(ZELMORA_BUILT_PROGRAM_DIR) / "XSLStyles", folder_.Path() / "XSLStyles",
                 fs::copy_options::recursive);
        {
            // The socket only finds a free port; its scope must end before the server is started
            // on that port.
            zelmora::testing::LoopbackSocket free;
            port_ = free.Listen();
        }
        std::ofstream(folder_.Path() / "relaybrook.ini") << "[TCP_SETTINGS]\nPort=" << port_ << "\n";

        // This deleted user and the deleted test below are tied by a report, so the purge also
        // meets deleted rows that a result refers to.
        const int tested = AddUser("tested", "", 2, true);
        AddUser("gone", "", 2, true);
        AddUser("live");
        const int withResult = AddTest(Test("С результатом").Deleted());
        AddReport(tested, withResult);
        // The live test owns the storage folder "named"; no test refers to "unused", which makes
        // it the one to be cleaned.
        AddTest(Test("Живой").Folder("named"));
        for (int i = 0; i < 30; ++i)
            AddTest(Test("Удалённый " + std::to_string(i)).Deleted());
        // Each of the 30 plain deleted tests gains 8000 characters, as hex doubles the 4000 random
        // bytes: about 240,000 bytes in all. That bulk lets the size check see the compaction. The
        // test with a result is left short, so the weight lies only in rows without one.
        Sql() << "UPDATE Tests SET TESTNAME = TESTNAME || hex(randomblob(4000)) WHERE DELETED=1 AND TEST_ID<>"
              << withResult;
        for (const char* name : {"named", "unused"})
            fs::create_directories(folder_.Path() / "cache" / name);
    }
    // The server process does not end with the manager that started it, and must be gone before
    // the folder is deleted.
    ~TProgramFolder() override { testing::KillServerOf(folder_.Path()); }
    void TestBody() override {}

    std::unique_ptr<TServerManager> Manager() const
    {
        return std::make_unique<TServerManager>(folder_.Path(), exe_, std::make_unique<NoUnit>(),
                                                std::make_unique<ProcessServer>(folder_.Path(), exe_),
                                                std::chrono::milliseconds(500));
    }
    // One request without waiting; Serving repeats it until the server has come up.
    bool Answers() const
    {
        return zelmora::testing::LoopbackSocket().Ask(port_, "/", "</html>").find("HTTP/1.1 200 OK") !=
               std::string::npos;
    }
    // Whether the server answers, once it has had the time to start.
    bool Serving() const
    {
        return zelmora::testing::Eventually([&] { return Answers(); });
    }
    bool StartServer() const
    {
        Manager()->StartServer();
        return Serving();
    }
    pid_t ServerProcess() const { return testing::ServerOf(folder_.Path()); }
    TDataPaths Paths() const { return module_.Paths(); }
    // Recent writes may still sit in SQLite's write-ahead log beside the main file, so both are
    // counted.
    std::uintmax_t DatabaseSize() const
    {
        std::error_code error;
        const std::string file = Paths().DatabaseFile.string();
        const std::uintmax_t wal = fs::file_size(file + "-wal", error);
        // A missing log is normal and counts as 0. The error has to be checked, because file_size
        // then returns the largest possible number.
        return fs::file_size(file) + (error ? 0 : wal);
    }
    using ConsoleFixture::Keys;
    bool InStorage(const char* name) const { return fs::exists(folder_.Path() / "cache" / name); }
    fs::path DatabaseFile() const { return Paths().DatabaseFile; }

private:
    // folder_ belongs to the base class and is already constructed when this initializer runs.
    fs::path exe_ = folder_.Path() / "relaybrook";
    unsigned short port_ = 0;
};

bool RowIs(TOptimizeDlg& dialog, int row, Image image)
{
    return dialog.ListView1->item(row)->data(Qt::UserRole).toInt() == static_cast<int>(image);
}

}  // namespace

// The optimisation window as an administrator runs it, with the real server stopped and started.
class OptimizeWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgramFolder> folder_;

private slots:
    void init()
    {
        folder_ = std::make_unique<TProgramFolder>();
        // When this check fails, Qt skips the test function, so no test runs against a server that
        // did not start.
        QVERIFY(folder_->StartServer());
    }
    void cleanup()
    {
        // Clearing the record keeps one test's messages out of the next one's comparison of the
        // full list.
        folder_.reset();
        TDialogs::Instance().ClearRecord();
    }

    void RunStopsPurgesCompactsCleansAndStartsTheServerAgain_data()
    {
        QTest::addColumn<bool>("cleanStore");
        QTest::addColumn<QList<int>>("images");
        QTest::newRow("storage cleaned") << true << Images({Image::Done, Image::Done, Image::Done, Image::Done});
        // A declined cleaning keeps its row in the list but leaves it NotDone, and the restart
        // after it still takes place.
        QTest::newRow("storage kept") << false << Images({Image::Done, Image::Done, Image::NotDone, Image::Done});
    }
    void RunStopsPurgesCompactsCleansAndStartsTheServerAgain()
    {
        QFETCH(bool, cleanStore);
        QFETCH(QList<int>, images);
        // Read before the run, as the rows that must be left afterwards; the next check makes sure
        // that there is something to purge.
        const std::vector<std::string> kept = folder_->Keys(true);
        QVERIFY(kept.size() < folder_->Keys(false).size());
        const std::uintmax_t before = folder_->DatabaseSize();
        const pid_t server = folder_->ServerProcess();

        TOptimizeDlg dialog;
        // Nobody is in a test, so Prepare asks about the storage alone and one answer is enough.
        TDialogs::Instance().SetNextAnswer(cleanStore ? QMessageBox::Yes : QMessageBox::No);
        QVERIFY(dialog.Prepare(folder_->Manager(), folder_->Paths(), std::chrono::milliseconds(500)));
        QCOMPARE(dialog.ListView1->count(), 4);
        QCOMPARE(dialog.ListView1->item(0)->text(), QString("Остановка сервера"));
        // Queued before the window is shown, because the closing message comes up inside the
        // pumping below.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        dialog.show();
        // Waiting for the first step to be under way gives the checks a window that is really
        // busy, with the button offering to cancel.
        QVERIFY(Pumped([&] { return RowIs(dialog, 0, Image::Working); }));
        QCOMPARE(dialog.OKBtn->text(), QString("Отмена"));
        // A picture is taken for one data row only, since both rows would write to the same name.
        if (cleanStore)
            desktop::testing::SaveWindowPng(dialog, "console-optimize-running");
        QVERIFY(Pumped([&] { return !dialog.Working(); }));

        QCOMPARE(RowImages(dialog), images);
        QCOMPARE(TDialogs::Instance().AskedMessages(),
                 (QStringList{"Оптимизация хранилища тестов: Удалить неиспользуемые файлы из хранилища тестов?",
                              "Оптимизация БД: Оптимизация завершена"}));
        QCOMPARE(dialog.windowTitle(), QString("Оптимизация БД (Завершено)"));
        QCOMPARE(dialog.OKBtn->text(), QString("Закрыть"));
        QCOMPARE(dialog.ProgressBar1->value(), dialog.ProgressBar1->minimum());
        QVERIFY(folder_->Serving());
        // A different process id rules out a server that was never stopped, which would answer
        // just as well.
        QVERIFY(folder_->ServerProcess() > 0 && folder_->ServerProcess() != server);
        QCOMPARE(folder_->Keys(false), kept);
        // Deleting rows alone leaves free pages in an SQLite file; a drop below half shows that
        // the file was compacted too.
        QVERIFY(folder_->DatabaseSize() < before / 2);
        QVERIFY(folder_->InStorage("named"));
        // "unused" must be gone after a cleaning and still present without one, while "named"
        // stays in both cases.
        QCOMPARE(folder_->InStorage("unused"), !cleanStore);
        if (cleanStore)
            desktop::testing::SaveWindowPng(dialog, "console-optimize-finished");

        // The same button now closes the window, and with no work in progress it does so without a
        // question.
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The button asks before it cancels and never closes the window while the steps run; a
    // cancel still brings the server back.
    void TheButtonCancelsOnlyOnYesAndTheServerComesBack_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QList<int>>("images");
        QTest::addColumn<QString>("message");
        // The click comes during the stopping step, so even that row stays NotDone; the last row
        // is Done because the server is brought back regardless.
        QTest::newRow("yes") << true << Images({Image::NotDone, Image::NotDone, Image::NotDone, Image::Done})
                             << "Оптимизация БД: Прервано пользователем";
        QTest::newRow("no") << false << Images({Image::Done, Image::Done, Image::Done, Image::Done})
                            << "Оптимизация БД: Оптимизация завершена";
    }
    void TheButtonCancelsOnlyOnYesAndTheServerComesBack()
    {
        QFETCH(bool, cancel);
        QFETCH(QList<int>, images);
        QFETCH(QString, message);
        const std::vector<std::string> all = folder_->Keys(false);

        TOptimizeDlg dialog;
        // Answers the storage question in Prepare; the confirmation and the closing message get
        // their answers later, each in its turn.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        QVERIFY(dialog.Prepare(folder_->Manager(), folder_->Paths(), std::chrono::milliseconds(500)));
        dialog.show();
        // The server is being stopped: the window still handles the click.
        QVERIFY(Pumped([&] { return RowIs(dialog, 0, Image::Working); }));
        // The confirmation opens within the click itself, so its answer has to be waiting
        // beforehand.
        TDialogs::Instance().SetNextAnswer(cancel ? QMessageBox::Yes : QMessageBox::No);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        QCOMPARE(TDialogs::Instance().AskedMessages().back(), QString("Подтверждение: Отменить операцию?"));
        QVERIFY(dialog.isVisible());
        // Queued only after the confirmation has used its own answer, or the confirmation would
        // take this one.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        QVERIFY(Pumped([&] { return !dialog.Working(); }));

        QCOMPARE(RowImages(dialog), images);
        QCOMPARE(TDialogs::Instance().AskedMessages().back(), message);
        QVERIFY(dialog.isVisible());
        QVERIFY(folder_->Serving());
        // A cancel this early leaves every row in place; after a No the run goes on and purges the
        // deleted rows as usual.
        if (cancel)
            QCOMPARE(folder_->Keys(false), all);
        else
            QCOMPARE(folder_->Keys(false), folder_->Keys(true));
        QCOMPARE(dialog.OKBtn->text(), QString("Закрыть"));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    // Another program holding the database is an error of the database step, never done, and the
    // server the run stopped is started again.
    void ABusyDatabaseIsAnErrorAndTheServerComesBack()
    {
        const std::vector<std::string> all = folder_->Keys(false);
        db::Database other = db::Database::Open(folder_->DatabaseFile());
        // BEGIN IMMEDIATE takes SQLite's write lock at once. Other connections can still read, but
        // the database step cannot write until this transaction ends.
        other.Session() << "BEGIN IMMEDIATE";
        other.Session() << "INSERT INTO Groops (GRNAME) VALUES ('чужая')";

        TOptimizeDlg dialog;
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        QVERIFY(dialog.Prepare(folder_->Manager(), folder_->Paths(), std::chrono::milliseconds(200)));
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        dialog.show();
        QVERIFY(Pumped([&] { return !dialog.Working(); }));
        // Released only after the window has finished, so the lock covers the whole run. The
        // rollback also drops the inserted group, which lets the key list match the one read at
        // the start.
        other.Session() << "ROLLBACK";

        // The failed database step stops the storage cleaning behind it but not the restart, so
        // the first and last rows are Done.
        QCOMPARE(RowImages(dialog), Images({Image::Done, Image::NotDone, Image::NotDone, Image::Done}));
        QCOMPARE(TDialogs::Instance().AskedMessages(),
                 (QStringList{"Оптимизация хранилища тестов: Удалить неиспользуемые файлы из хранилища тестов?",
                              "Оптимизация БД: База данных занята другой программой.\r\n"
                              "Попробуйте повторить операцию позже"}));
        QVERIFY(folder_->Serving());
        QCOMPARE(folder_->Keys(false), all);
        QVERIFY(dialog.isVisible());
        desktop::testing::SaveWindowPng(dialog, "console-optimize-busy");
    }
};

}  // namespace zelmora::console

ZELMORA_QT_TEST_MAIN(zelmora::console::OptimizeWindowTest)
#include "OptimizeWindowTest.moc"
