/*
 * Follows a help page from THelpOpener to whichever place shows it. Open first hands the page to
 * the desktop's opener; if that cannot be started or exits with an error, the program's own
 * THelpWindow shows the page. TDesktopBrowser plays the desktop's side with a chosen exit code and
 * records the address it was given. Launching, loading and title changes finish later than the
 * calls that start them, so the tests wait for each stage before going on to the next.
 */
#include "desktop/Dialogs.h"
#include "desktop/help/HelpOpener.h"
#include "desktop/help/HelpWindow.h"
#include "desktop/testing/DesktopBrowser.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <filesystem>
#include <fstream>

namespace zelmora::desktop {

// Help goes to the desktop's browser and, when that cannot show it, to the program's own window.
class HelpOpenerTest : public QObject {
    Q_OBJECT

private:
    // Shared by the tests of this class, so every page they write needs its own file name.
    QTemporaryDir folder_;

    // Writes a small page and returns its path. The title goes into both the head and the heading,
    // and the link is put into the body as raw HTML. The stream is a temporary, so the file is
    // closed and complete before the path is returned.
    std::filesystem::path Page(const char* name, const char* title, const char* link = "")
    {
        const std::filesystem::path page = std::filesystem::path(folder_.path().toStdString()) / name;
        std::ofstream(page) << "<html><head><meta charset='utf-8'><title>" << title << "</title></head><body><h1>"
                            << title << "</h1>" << link << "</body></html>";
        return page;
    }

    static QString Title(THelpWindow& window)
    {
        QString title;
        bool done = false;
        // The page answers through a callback after this call has returned, so the function waits
        // for the flag, for up to five seconds.
        window.Browser().page()->runJavaScript("document.title", [&](const QVariant& value) {
            title = value.toString();
            done = true;
        });
        QTest::qWaitFor([&] { return done; }, 5000);
        return title;
    }

private slots:
    void TheOwnWindowShowsWhatTheBrowserCannot_data()
    {
        QTest::addColumn<int>("browserExit");
        QTest::addColumn<bool>("noBrowser");
        QTest::addColumn<bool>("ownWindow");
        QTest::newRow("the browser refuses at once") << 1 << false << true;
        // The exit code has no part in this row, as the opener is replaced by a name that cannot
        // be started.
        QTest::newRow("no browser opener at all") << 0 << true << true;
        QTest::newRow("the browser shows it") << 0 << false << false;
    }
    void TheOwnWindowShowsWhatTheBrowserCannot()
    {
        QFETCH(int, browserExit);
        QFETCH(bool, noBrowser);
        QFETCH(bool, ownWindow);
        const std::filesystem::path page = Page("index.html", "Содержание");
        testing::TDesktopBrowser browser(browserExit);
        QMainWindow owner;
        THelpOpener help("Wardenry", &owner);
        if (noBrowser)
            help.SetDesktopOpener("zelmora-no-such-opener");
        // Watching has to begin before Open, or an early signal would go uncounted.
        QSignalSpy own(&help, &THelpOpener::ShownInOwnWindow);

        help.Open(page);
        // The record is the page's file URL with a line end after it, so one matching line also
        // shows that the browser was called once.
        if (!noBrowser)
            QTRY_COMPARE(browser.Opened(), QUrl::fromLocalFile(QString::fromStdString(page.string())).toString().toStdString() + "\n");
        if (!ownWindow) {
            // The opener has ended by now; only a refusal would bring the window up.
            QTest::qWait(300);
            QCOMPARE(own.count(), 0);
            QVERIFY(help.Window() == nullptr);
            return;
        }
        // The signal comes first: until the window has been brought up, Window() may be null and
        // must not be dereferenced.
        QTRY_COMPARE(own.count(), 1);
        THelpWindow& window = *help.Window();
        // Asked before the page has loaded, the script could read the title of an empty document.
        QTRY_VERIFY(window.PageLoaded());
        QVERIFY(window.isVisible());
        QCOMPARE(Title(window), QString("Содержание"));
        QTRY_COMPARE(window.windowTitle(), QString("Содержание — Wardenry"));
        // A page that names the program already keeps its title as it is.
        window.ShowPage(Page("named.html", "Справка Wardenry"));
        QTRY_COMPARE(window.windowTitle(), QString("Справка Wardenry"));
    }

    // The pages lead to each other inside the window, and back to where the reader was.
    void TheOwnWindowFollowsLinksAndGoesBack()
    {
        const std::filesystem::path second = Page("second.html", "Вторая");
        const std::filesystem::path first = Page("first.html", "Первая", "<a id='next' href='second.html'>дальше</a>");
        // Exit code 1 makes the browser refuse, which sends the page to the program's own window.
        testing::TDesktopBrowser browser(1);
        QMainWindow owner;
        THelpOpener help("Quillary", &owner);
        help.Open(first);
        // The null check has to stand first, because the window appears only after the opener has
        // failed.
        QTRY_VERIFY(help.Window() != nullptr && help.Window()->PageLoaded());
        THelpWindow& window = *help.Window();
        // A script's click would make an entry that going back skips; a person clicks.
        window.Browser().load(QUrl::fromLocalFile(QString::fromStdString(second.string())));
        QTRY_COMPARE(window.windowTitle(), QString("Вторая — Quillary"));
        // Triggering a disabled action does nothing, so the test waits until there is a page to go
        // back to.
        QTRY_VERIFY(window.BackActn->isEnabled());
        window.BackActn->trigger();
        QTRY_COMPARE(window.windowTitle(), QString("Первая — Quillary"));
        testing::SaveWindowPng(window, "HelpWindow");
    }

    // A page that cannot be shown is said in the user's words, naming it.
    void APageThatDoesNotLoadIsSaid()
    {
        const std::filesystem::path missing = std::filesystem::path(folder_.path().toStdString()) / "gone.html";
        // This class has no cleanup slot, so the record is emptied here for the count of one below
        // to hold.
        TDialogs::Instance().ClearRecord();
        // Queued before Open, so that the message about the missing page is answered without a
        // user.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        QMainWindow owner;
        THelpOpener help("Wardenry", &owner);
        help.SetDesktopOpener("zelmora-no-such-opener");
        help.Open(missing);
        QTRY_COMPARE(TDialogs::Instance().AskedMessages().size(), 1);
        // The record joins caption and text with a colon, and the message must give the page's
        // full path.
        QCOMPARE(TDialogs::Instance().AskedMessages().first(),
                 "Справка — Wardenry: Не удаётся показать страницу справки «" + QString::fromStdString(missing.string()) +
                     "».\nПроверьте, что папка help программы на месте и читается, или установите программу заново.");
    }
};

}  // namespace zelmora::desktop

ZELMORA_QT_TEST_MAIN(zelmora::desktop::HelpOpenerTest)
#include "HelpOpenerTest.moc"
