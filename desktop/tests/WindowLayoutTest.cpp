#include "desktop/WindowLayout.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowManagerRun.h"

#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

#include <QMainWindow>

namespace zelmora::desktop {

// Windows closed and opened again through the layout file stand where they stood, frame and all:
// offscreen, whose windows have a thin frame, and under a real X server with a window manager, whose
// frames add a title bar.
class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void AWindowOpensWhereItWasClosedAtEveryStart()
    {
        const zelmora::testing::TempFolder home;
        const TWindowLayout layout(home.Path() / "displ.ini");
        QRect placed;
        for (int start = 0; start < 4; ++start) {
            QMainWindow window;
            window.resize(420, 300);
            layout.RestoreFormPlacement(window, "MainFrm", true);
            if (start == 0)
                window.move(137, 91);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            if (start == 0) {
                placed = window.frameGeometry();
                QCOMPARE(placed.topLeft(), QPoint(137, 91));
            }
            QCOMPARE(window.frameGeometry(), placed);
            layout.SaveFormPlacement(window, "MainFrm");
            window.close();
        }
        const IniFile ini(home.Path() / "displ.ini");
        QCOMPARE(ini.ReadInteger("MainFrm", "left", -1), 137);
        QCOMPARE(ini.ReadInteger("MainFrm", "top", -1), 91);
    }

    void UnderAWindowManagerTheFrameStaysPut()
    {
        const zelmora::testing::TempFolder home;
        testing::CheckFramesStandAt(ZELMORA_WINDOW_PLACEMENT_PEER,
                                    {QString::fromStdString((home.Path() / "displ.ini").string()), "4"}, 4, {137, 91});
    }
};

}  // namespace zelmora::desktop

ZELMORA_QT_TEST_MAIN(zelmora::desktop::WindowLayoutTest)
#include "WindowLayoutTest.moc"
