// wardenry: the administration console of the testing server's database.

#include "console/main/WardenryApp.h"

#include "desktop/DesktopProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const auto application = zelmora::desktop::MakeDesktopApplication(argc, argv);
    zelmora::console::TWardenryApp program;
    program.Start();
    return application->exec();
}
