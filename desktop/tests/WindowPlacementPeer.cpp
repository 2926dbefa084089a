// A program that opens one window several times in a row, each time where the layout file says and
// saving its placement as it closes, and prints where each window's frame stood:
//   window_placement_peer LAYOUT.ini STARTS
// The first window is moved to 137,91 before it shows. Run on a display with a window manager.
#include "desktop/WindowLayout.h"
#include "desktop/testing/WindowManagerRun.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const zelmora::desktop::TWindowLayout layout(argv[1]);
    const int starts = std::atoi(argv[2]);
    for (int start = 0; start < starts; ++start) {
        QMainWindow window;
        window.setWindowTitle("Окно");
        window.resize(420, 300);
        layout.RestoreFormPlacement(window, "MainFrm", true);
        if (start == 0)
            window.move(137, 91);
        window.show();
        if (!zelmora::desktop::testing::WaitUntilFramedAndStill(window)) {
            std::fprintf(stderr, "no window manager framed the window\n");
            return 3;
        }
        const QRect frame = window.frameGeometry();
        const QRect client = window.geometry();
        std::printf("frame %d %d client %d %d %dx%d\n", frame.x(), frame.y(), client.x(), client.y(), client.width(),
                    client.height());
        layout.SaveFormPlacement(window, "MainFrm");
        window.close();
    }
    return 0;
}
