// Opens the first section editor four times in a row from the editor's main window, closing it each
// time, and prints where its frame stood; the first one is moved to 137,91 once it is framed. Run on
// a display with a window manager.
#include "editor/app/ItemEditors.h"
#include "editor/itemwindow/tests/EditorWindowFixture.h"

#include "desktop/testing/WindowManagerRun.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>

#include <cstdio>

namespace zelmora::editor {

class TItemWindowPlacementPeer : public TEditorWindowFixture {
public:
    int Run()
    {
        if (!StartEditor(MakeItemEditorFactory))
            return 3;
        Doc().AddSection(-1).Name = "Арифметика";
        for (int start = 0; start < 4; ++start) {
            auto& editor = OpenEditorOf<QMainWindow>(TItemKind::Section, 0);
            if (!desktop::testing::WaitUntilFramedAndStill(editor))
                return 4;
            if (start == 0) {
                editor.move(137, 91);
                QDeadlineTimer deadline(10000);
                while (editor.frameGeometry().topLeft() != QPoint(137, 91) && !deadline.hasExpired())
                    QTest::qWait(50);
                if (!desktop::testing::WaitUntilFramedAndStill(editor))
                    return 4;
            }
            const QRect frame = editor.frameGeometry();
            const QRect client = editor.geometry();
            std::printf("frame %d %d client %d %d\n", frame.x(), frame.y(), client.x(), client.y());
            std::fflush(stdout);
            dynamic_cast<IEditFrom&>(editor).CloseEditor();
            QTest::qWait(100);
        }
        StopEditor();
        return 0;
    }
};

}  // namespace zelmora::editor

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return zelmora::editor::TItemWindowPlacementPeer().Run();
}
