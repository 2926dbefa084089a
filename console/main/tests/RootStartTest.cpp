/*
 * Starts the whole console as root on a seeded folder and opens the two places that show web
 * pages, the report viewer and the help window. The seeding comes before the start, so the console
 * finds a user, a test and one result already stored. Each test triggers an action of the main
 * window, waits for the page to load and finally checks that no message was asked.
 */
#include "console/main/Form1.h"
#include "console/main/tests/SeededConsole.h"
#include "console/reports/RepViewDlg.h"

#include "database/ReportRows.h"
#include "desktop/Dialogs.h"
#include "desktop/help/HelpOpener.h"
#include "desktop/help/HelpWindow.h"
#include "desktop/testing/DesktopBrowser.h"
#include "desktop/testing/ProgramStart.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "platform/Clock.h"

#include <QAction>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <filesystem>
#include <unistd.h>

namespace zelmora::console {

namespace fs = std::filesystem;
using desktop::testing::TModalAnswer;

// The console started as the program starts it, under root, with nothing in the environment that
// turns the web views' sandbox off: Chromium refuses its sandbox under root, so without the
// program's own choice the first report would take the whole console down.
class RootStartTest : public QObject, public TSeededConsole {
    Q_OBJECT

private slots:
    void init()
    {
        if (::geteuid() != 0)
            QSKIP("what this checks happens only under root");
        MakeFolder();
        // The seeded folder holds only data, while the report and the help need the program's own
        // files, so these are copied in before the start.
        for (const char* folder : {"XSLStyles", "help"})
            fs::copy(fs::path(ZELMORA_PROGRAM_DIR) / folder, folder_->Path() / folder, fs::copy_options::recursive);
        const int user = AddPerson(*seed_, "ivanov", "Иванов", "Иван", "9А");
        TTestInfo test;
        test.TestName = "Алгебра";
        test.TestFile = "test";
        TResultInfo result;
        result.BEGDATE = FromLocal({2007, 2, 10, 8, 0, 0});
        result.USERID = user;
        result.TESTID = seed_->AddTest(test);
        InsertReportRow(seed_->Connection(), result);
        StartConsole(nullptr);
    }
    void cleanup() { EndConsole(); }

    void AReportOpensInTheViewer()
    {
        Frm().SelectNode("Результаты");
        bool loaded = false;
        QString page;
        // The viewer is modal, so its handler must be in place before the action is triggered:
        // trigger() returns only once the dialog is closed. The handler only collects values,
        // because a failed QVERIFY inside it would leave the lambda and not the test.
        TModalAnswer viewer("RepViewDlg", [&](QDialog& dialog) {
            auto& view = static_cast<TRepViewDlg&>(dialog);
            loaded = QTest::qWaitFor([&] { return view.PageLoaded(); }, 20000);
            // toHtml answers later, through the event loop, so the wait on the next line is needed
            // before page can be read.
            view.Browser().page()->toHtml([&](const QString& html) { page = html; });
            QTest::qWaitFor([&] { return !page.isEmpty(); }, 5000);
            desktop::testing::SaveWindowPng(dialog, "WardenryAsRoot-ResultsTable");
            // Ends the modal loop, which lets the trigger below return.
            dialog.reject();
        });
        Action("PrintResultsActn").trigger();
        QVERIFY(viewer.Answered());
        QVERIFY(loaded);
        QVERIFY2(page.contains("Иванов") && page.contains("Алгебра"), qPrintable(page.left(400)));
        QCOMPARE(desktop::TDialogs::Instance().AskedMessages(), QStringList());
    }

    // The desktop's browser refuses to run under root; the help shows in the program's own window.
    void HelpShowsInTheProgramsOwnWindowWhenTheBrowserRefuses()
    {
        // Must exist before the action is triggered, as it records the address the program tries
        // to open.
        desktop::testing::TDesktopBrowser browser;
        Action("HelpActn").trigger();
        // The window appears only some time after the trigger, so the pointer is polled before it
        // is dereferenced.
        QTRY_VERIFY(Frm().Help().Window() != nullptr);
        desktop::THelpWindow& help = *Frm().Help().Window();
        QTRY_VERIFY_WITH_TIMEOUT(help.PageLoaded(), 20000);
        QVERIFY(help.isVisible());
        // The browser was tried first, with the address of the local help page; the own window is
        // the fallback.
        QCOMPARE(QString::fromStdString(browser.Opened()).trimmed(),
                 QUrl::fromLocalFile(QString::fromStdString((folder_->Path() / "help/wardenry/index.html").string()))
                     .toString());
        QVERIFY2(help.windowTitle().contains("Wardenry"), qPrintable(help.windowTitle()));
        desktop::testing::SaveWindowPng(help, "WardenryAsRoot-Help");
        QCOMPARE(desktop::TDialogs::Instance().AskedMessages(), QStringList());
    }
};

}  // namespace zelmora::console

ZELMORA_QT_PROGRAM_TEST_MAIN(zelmora::console::RootStartTest)
#include "RootStartTest.moc"
