/*
 * Makes the application between two steps: the environment variable is set before it exists, and
 * the translators, which it owns as their parent, are installed after.
 */
#include "desktop/DesktopProgram.h"

#include "desktop/DesktopApp.h"

#include <QApplication>

#include <cstdlib>
#include <unistd.h>

namespace zelmora::desktop {

void PrepareWebViews()
{
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

std::unique_ptr<QApplication> MakeDesktopApplication(int& argc, char** argv)
{
    PrepareWebViews();
    auto application = std::make_unique<QApplication>(argc, argv);
    InstallRussianTranslations(*application);
    return application;
}

}  // namespace zelmora::desktop
