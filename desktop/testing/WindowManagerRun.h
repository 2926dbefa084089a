#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace zelmora::desktop::testing {

// What a program printed and how it ended on a display of its own.
struct TDisplayRun {
    int ExitCode = -1;
    QStringList Lines;  // its standard output, one entry a line
    QString Errors;
};

// Runs `program` with `arguments` on a virtual X display of 1280x800 with the openbox window manager
// up before its first window maps, through the xcb platform; nothing when xvfb-run, openbox or xprop
// is not installed. Window managers frame windows: offscreen, a window has no title bar.
std::optional<TDisplayRun> RunUnderWindowManager(const QString& program, const QStringList& arguments);

// A check for the end of a test function: runs a placement program under a window manager and checks
// that it showed `windows` windows, each printing "frame X Y client X Y ...", each with its frame at
// `stood` and its client area below a title bar. Skips the test when no such display can be run.
void CheckFramesStandAt(const QString& program, const QStringList& arguments, int windows, QPoint stood);

// In such a program: waits, with the events running, until the window manager has framed the window
// and keeps it still; false after ten seconds.
bool WaitUntilFramedAndStill(const QWidget& window);

}  // namespace zelmora::desktop::testing
