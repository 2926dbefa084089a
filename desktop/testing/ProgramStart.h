#pragma once

#include "desktop/DesktopProgram.h"

#include <QApplication>
#include <QTest>

namespace zelmora::desktop::testing {

// The offscreen windows of PrepareOffscreenEnvironment, but with nothing that switches WebEngine's
// sandbox off: that is left to the programs' own start, as for a user.
void PrepareOffscreenEnvironmentLeavingTheSandbox();

}  // namespace zelmora::desktop::testing

// The main of a Qt Test program whose application is made as the programs make theirs
// (MakeDesktopApplication), the web views' sandbox left to that start.
#define ZELMORA_QT_PROGRAM_TEST_MAIN(TestClass)                                          \
    int main(int argc, char** argv)                                                      \
    {                                                                                    \
        zelmora::desktop::testing::PrepareOffscreenEnvironmentLeavingTheSandbox();       \
        const auto application = zelmora::desktop::MakeDesktopApplication(argc, argv);   \
        TestClass test;                                                                  \
        return QTest::qExec(&test, argc, argv);                                          \
    }
