// quillary [test.xtf]: the test editor.

#include "editor/app/QuillaryApp.h"

#include "desktop/DesktopApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    zelmora::desktop::InstallRussianTranslations(application);
    zelmora::editor::TQuillaryApp program;
    program.Start(application.arguments().mid(1));
    return application.exec();
}
