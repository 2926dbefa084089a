#pragma once

#include "desktop/DesktopApp.h"

#include <QApplication>
#include <QTest>

namespace zelmora::desktop::testing {

// Windows without a display: the offscreen platform, WebEngine without its sandbox and GPU (tests
// run as root in CI), and HOME and the XDG folders in a fresh temporary folder, removed at exit,
// so that no test reads or writes the real user's settings; a dialog left unanswered ends the program
// after a minute. Call before the application is made.
void PrepareOffscreenEnvironment();

}  // namespace zelmora::desktop::testing

// The main of a Qt Test program of window tests.
#define ZELMORA_QT_TEST_MAIN(TestClass)                                        \
    int main(int argc, char** argv)                                            \
    {                                                                          \
        zelmora::desktop::testing::PrepareOffscreenEnvironment();              \
        QApplication application(argc, argv);                                  \
        zelmora::desktop::InstallRussianTranslations(application);             \
        TestClass test;                                                        \
        return QTest::qExec(&test, argc, argv);                                \
    }
