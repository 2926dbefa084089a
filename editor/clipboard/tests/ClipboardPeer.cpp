// One of two editor programs that exchange questions through the display's clipboard:
//   clipboard_peer copy TEST.xtf READY   copies the first question, creates READY and keeps the
//                                        clipboard's data until READY.done appears;
//   clipboard_peer paste OUT.xtf         pastes into a new test and saves it as OUT.xtf.
#include "editor/clipboard/tests/EditorWindowFixture.h"

#include "desktop/Dialogs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

#include <filesystem>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using zelmora::editor::testing::TEditorWindow;

// Waits, with the events running, until `condition` holds or a minute has gone.
template <class Condition>
bool WaitFor(Condition condition)
{
    QDeadlineTimer deadline(60000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

int Copy(const fs::path& home, const fs::path& test, const QString& ready)
{
    TEditorWindow editor(home / "copy");
    editor.Frm().OpenTest(test);
    editor.Select({0});
    if (!WaitFor([&] { return editor.Action("CopyActn").isEnabled(); })) {
        std::cerr << "the copy command stayed off\n";
        return 2;
    }
    editor.Action("CopyActn").trigger();
    QFile(ready).open(QIODevice::WriteOnly);
    return WaitFor([&] { return QFile::exists(ready + ".done"); }) ? 0 : 3;
}

int Paste(const fs::path& home, const fs::path& out)
{
    TEditorWindow editor(home / "paste");
    editor.Select({});
    if (!WaitFor([&] {
            editor.Frm().UpdateCommands();
            return editor.Action("PasteActn").isEnabled();
        })) {
        std::cerr << "the paste command stayed off\n";
        return 4;
    }
    editor.Action("PasteActn").trigger();
    if (editor.Rows() != 1) {
        std::cerr << "pasted rows: " << editor.Rows() << "\n";
        return 5;
    }
    editor.SaveAs(out);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const fs::path home = fs::temp_directory_path() / ("zelmora-clipboard-peer-" + std::to_string(application.applicationPid()));
    fs::create_directories(home);
    int result = 1;
    try {
        if (arguments.size() == 4 && arguments[1] == "copy")
            result = Copy(home, fs::u8path(arguments[2].toStdString()), arguments[3]);
        else if (arguments.size() == 3 && arguments[1] == "paste")
            result = Paste(home, fs::u8path(arguments[2].toStdString()));
        else
            std::cerr << "usage: clipboard_peer copy TEST.xtf READY | paste OUT.xtf\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        result = 6;
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return result;
}
