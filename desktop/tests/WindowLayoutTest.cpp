#include "desktop/WindowLayout.h"
#include "desktop/testing/OffscreenEnvironment.h"

#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>

namespace zelmora::desktop {

// Windows closed and opened again through the layout file stand where they stood, frame and all:
// offscreen, whose windows have a thin frame, and under a real X server with a window manager, whose
// frames add a title bar.
class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void AWindowOpensWhereItWasClosedAtEveryStart()
    {
        const zelmora::testing::TempFolder home;
        const TWindowLayout layout(home.Path() / "displ.ini");
        QRect placed;
        for (int start = 0; start < 4; ++start) {
            QMainWindow window;
            window.resize(420, 300);
            layout.RestoreFormPlacement(window, "MainFrm", true);
            if (start == 0)
                window.move(137, 91);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            if (start == 0) {
                placed = window.frameGeometry();
                QCOMPARE(placed.topLeft(), QPoint(137, 91));
            }
            QCOMPARE(window.frameGeometry(), placed);
            layout.SaveFormPlacement(window, "MainFrm");
            window.close();
        }
        const IniFile ini(home.Path() / "displ.ini");
        QCOMPARE(ini.ReadInteger("MainFrm", "left", -1), 137);
        QCOMPARE(ini.ReadInteger("MainFrm", "top", -1), 91);
    }

    void UnderAWindowManagerTheFrameStaysPut()
    {
        const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
        const QString openbox = QStandardPaths::findExecutable("openbox");
        const QString xprop = QStandardPaths::findExecutable("xprop");
        if (xvfb.isEmpty() || openbox.isEmpty() || xprop.isEmpty())
            QSKIP("xvfb-run, openbox and xprop are needed for a display with a window manager");
        const zelmora::testing::TempFolder home;
        // The window manager is up before the first window maps, and goes with the display.
        const QString script =
            "openbox --sm-disable >/dev/null 2>&1 & wm=$!; i=0; "
            "until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do "
            "sleep 0.1; i=$((i+1)); [ $i -lt 200 ] || { echo 'openbox did not start' >&2; exit 9; }; done; "
            "\"$0\" \"$1\" 4; result=$?; kill $wm; exit $result";
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(environment);
        process.start(xvfb, {"-a", "-s", "-screen 0 1280x800x24", "sh", "-c", script, ZELMORA_WINDOW_PLACEMENT_PEER,
                             QString::fromStdString((home.Path() / "displ.ini").string())});
        QVERIFY(process.waitForFinished(120000));
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        QCOMPARE(lines.size(), 4);
        for (const QString& line : lines) {
            const QStringList figures = line.split(' ');
            QCOMPARE(figures.mid(0, 3), QStringList({"frame", "137", "91"}));
            // The title bar: a frame the peer's positions stand for, not a bare window.
            QVERIFY2(figures.at(5).toInt() > 91, qPrintable(line));
        }
    }
};

}  // namespace zelmora::desktop

ZELMORA_QT_TEST_MAIN(zelmora::desktop::WindowLayoutTest)
#include "WindowLayoutTest.moc"
