// quillary [test.xtf]: the test editor.

#include "editor/app/QuillaryApp.h"

#include "desktop/DesktopProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const auto application = zelmora::desktop::MakeDesktopApplication(argc, argv);
    // Declared after the application, so it is destroyed first: widgets must be gone before the
    // QApplication is.
    zelmora::editor::TQuillaryApp program;
    program.Start(application->arguments().mid(1));
    return application->exec();
}
