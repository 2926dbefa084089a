/*
 * Runs a program on a virtual X display with openbox and checks where its windows stand.
 * RunUnderWindowManager starts the display, waits for the window manager, runs the program and
 * gathers its output, which CheckFramesStandAt then reads line by line.
 */
#include "desktop/testing/WindowManagerRun.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

namespace zelmora::desktop::testing {

std::optional<TDisplayRun> RunUnderWindowManager(const QString& program, const QStringList& arguments)
{
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty() || QStandardPaths::findExecutable("openbox").isEmpty() ||
        QStandardPaths::findExecutable("xprop").isEmpty())
        return std::nullopt;
    // The window manager is up once it names its check window on the root, and goes with the display.
    const QString script =
        "openbox --sm-disable >/dev/null 2>&1 & wm=$!; i=0; "
        "until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do "
        "sleep 0.1; i=$((i+1)); [ $i -lt 200 ] || { echo 'openbox did not start' >&2; exit 9; }; done; "
        "\"$@\"; result=$?; kill $wm; exit $result";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    process.setProcessEnvironment(environment);
    // The second "sh" only fills the script's $0; `program` and its arguments become "$@" and
    // reach the program unsplit, spaces included. With -a xvfb-run picks a free display number, so
    // that runs can go side by side.
    process.start(xvfb, QStringList{"-a", "-s", "-screen 0 1280x800x24", "sh", "-c", script, "sh", program} + arguments);
    TDisplayRun run;
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        // ExitCode keeps its -1 here, so a caller that checks for 0 fails and shows this text.
        run.Errors = "the program did not end within three minutes";
        return run;
    }
    run.ExitCode = process.exitCode();
    run.Lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.Errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void CheckFramesStandAt(const QString& program, const QStringList& arguments, int windows, QPoint stood)
{
    const auto run = RunUnderWindowManager(program, arguments);
    if (!run)
        QSKIP("xvfb-run, openbox and xprop are needed for a display with a window manager");
    QVERIFY2(run->ExitCode == 0, qPrintable(run->Errors));
    QCOMPARE(run->Lines.size(), windows);
    const QStringList frame{"frame", QString::number(stood.x()), QString::number(stood.y())};
    for (const QString& line : run->Lines) {
        // For `stood` at 100, 80 the line "frame 100 80 client 101 102" passes: its first three
        // words match, and item 5, the client's Y of 102, is below 80.
        const QStringList figures = line.split(' ');
        QCOMPARE(figures.mid(0, 3), frame);
        // Below a title bar: the positions are a frame's, not a bare window's.
        QVERIFY2(figures.size() > 5 && figures.at(5).toInt() > stood.y(), qPrintable(line));
    }
}

bool WaitUntilFramedAndStill(const QWidget& window)
{
    QDeadlineTimer deadline(10000);
    QRect last;
    int still = 0;
    while (!deadline.hasExpired()) {
        QTest::qWait(50);
        const QRect frame = window.frameGeometry();
        // A frame equal to the bare geometry has no title bar yet, and a moved one starts the
        // count again; six calm looks 50 ms apart make about 300 ms.
        still = frame == last && frame != window.geometry() ? still + 1 : 0;
        last = frame;
        if (still >= 6)
            return true;
    }
    return false;
}

}  // namespace zelmora::desktop::testing
