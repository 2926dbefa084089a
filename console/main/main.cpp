// wardenry: the administration console of the testing server's database.

#include "console/main/WardenryApp.h"

#include "desktop/DesktopApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    zelmora::desktop::InstallRussianTranslations(application);
    zelmora::console::TWardenryApp program;
    program.Start();
    return application.exec();
}
