/*
 * Drives editor windows by selecting rows and triggering named actions, then checks the list, the
 * document model and the saved archive. Before each test init writes a fresh three-question
 * archive, which the test opens in a window or hands to a separate program. Three tests run inside
 * this process; the last starts two peer programs under a virtual display. After a copy or cut the
 * tests poll a paste action with QTRY_VERIFY, which keeps the event loop running until the action
 * is enabled.
 */
#include "editor/clipboard/tests/EditorWindowFixture.h"

#include "editor/main/TestFile.h"
#include "model/TestDoc.h"
#include "model/archive/tests/ZipFixture.h"
#include "model/tests/TestFileSupport.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"

#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <memory>

namespace zelmora::editor {

namespace fs = std::filesystem;
using testing::TEditorWindow;
using zelmora::testing::TempFolder;

// Cut, copy and paste through the main window's commands, within one editor, between two editors
// of one program and between two programs sharing a display.
class ClipboardWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<zelmora::testing::ScopedTestSchemas> schemas_;
    std::unique_ptr<TempFolder> home_;
    fs::path fixture_;

    // Each name gives the window its own settings folder below home_, so two windows in one test
    // need not share settings.
    std::unique_ptr<TEditorWindow> OpenFixture(const char* name)
    {
        auto window = std::make_unique<TEditorWindow>(home_->Path() / name);
        window->Frm().OpenTest(fixture_);
        return window;
    }

    // Whatever is not content.xml counts as a picture, so a stray entry of another sort also fails
    // the comparisons. The map keeps the names sorted.
    static std::vector<std::string> Pictures(const std::map<std::string, std::string>& entries)
    {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : entries)
            if (name != "content.xml")
                names.push_back(name);
        return names;
    }

private slots:
    void init()
    {
        schemas_ = std::make_unique<zelmora::testing::ScopedTestSchemas>();
        home_ = std::make_unique<TempFolder>();
        fixture_ = home_->Path() / "буфер.xtf";
        testing::WriteClipboardFixture(fixture_);
        desktop::TDialogs::Instance().ClearRecord();
    }

    void cleanup()
    {
        // SaveAs queues its file name as such an answer, so a save command that asked for no name
        // is caught here.
        QVERIFY2(!desktop::TDialogs::Instance().HasPendingAnswers(), "an answer given in advance was never asked for");
        home_.reset();
        schemas_.reset();
    }

    void EachKindPastedInTheSameEditorKeepsItsPicturesAndReferences()
    {
        auto editor = OpenFixture("one");
        TTestDoc& doc = editor->Frm().Document();
        // Taken before any paste and as serialized XML, so a later match covers the picture
        // reference along with the text.
        const std::string first = editor->Written(0), third = editor->Written(2);

        // Questions 1 and 3 pasted before the second: the rows pasted are selected.
        editor->Select({});
        QVERIFY(!editor->Action("CopyActn").isEnabled());
        editor->Select({0, 2});
        QVERIFY(editor->Action("CopyActn").isEnabled());
        QVERIFY(editor->Action("CutActn").isEnabled());
        editor->Action("CopyActn").trigger();
        QTRY_VERIFY(editor->Action("PasteActn").isEnabled());
        editor->Select({1});
        editor->Action("PasteActn").trigger();
        QCOMPARE(editor->Rows(), 5);
        QCOMPARE(editor->SelectedRows(), (std::vector<int>{1, 2}));
        QCOMPARE(editor->Written(1), first);
        QCOMPARE(editor->Written(2), third);
        // Pasting before row 1 gives the order first, copy of first, copy of third, second, third.
        // The pool {0, 1} named the first and second questions, and the second now stands at 3.
        // The pasted copies do not join the pool.
        QCOMPARE(doc.Sections.Items(0).BasePool.Indexes, (TIntegerList{0, 3}));
        QVERIFY(editor->Frm().File().Changed());

        // A section with its pool: pasted alone it draws on the same questions, with its questions
        // it draws on copies appended to the questions.
        editor->Action("SwitchSectActn").trigger();
        editor->Select({0});
        editor->Action("CopyActn").trigger();
        QTRY_VERIFY(editor->Action("PasteAdwancedActn").isEnabled());
        // With no row selected the paste goes to the end: the list held two sections, so the new
        // one becomes row 2.
        editor->Select({});
        QVERIFY(editor->Action("PasteActn").isEnabled());
        editor->Action("PasteActn").trigger();
        QCOMPARE(editor->Rows(), 3);
        QCOMPARE(editor->SelectedRows(), std::vector<int>{2});
        QCOMPARE(doc.Sections.Items(2).BasePool.Indexes, (TIntegerList{0, 3}));
        editor->Select({});
        editor->Action("PasteAdwancedActn").trigger();
        QCOMPARE(editor->Rows(), 4);
        // Five questions plus copies of the two in the pool make seven. The copies land at 5 and
        // 6, and the new section must name those instead of 0 and 3.
        QCOMPARE(doc.Questions.Count(), 7);
        QCOMPARE(doc.Sections.Items(3).BasePool.Indexes, (TIntegerList{5, 6}));
        QCOMPARE(editor->Written(5), first);
        desktop::testing::SaveWindowPng(editor->Frm(), "ClipboardSectionsPasted");

        // Sections with questions paste their questions into the questions list, nothing into the
        // messages list.
        editor->Action("SwitchQuestActn").trigger();
        // No Select follows the switch, so the enabled states are refreshed by hand before they
        // are read.
        editor->Frm().UpdateCommands();
        QVERIFY(editor->Action("PasteActn").isEnabled());
        QVERIFY(!editor->Action("PasteAdwancedActn").isEnabled());
        editor->Action("SwitchMsgActn").trigger();
        editor->Frm().UpdateCommands();
        QVERIFY(!editor->Action("PasteActn").isEnabled());

        editor->Select({0, 1});
        editor->Action("CopyActn").trigger();
        QTRY_VERIFY(editor->Action("PasteActn").isEnabled());
        editor->Select({1});
        editor->Action("PasteActn").trigger();
        // Both messages go in before row 1, so the order is first, copy of first, copy of second,
        // second.
        QCOMPARE(doc.Messages.Count(), 4);
        const char* texts[] = {"Отлично", "Отлично", "Повторите", "Повторите"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(doc.Messages.Items(i).Text, std::string(texts[i]));
        // The third question moved down by the two pasted before it; the copy names it too.
        QCOMPARE(doc.Messages.Items(3).Targets, (TIntegerList{4}));
        // The two questions appended with the section stand at 5 and 6, behind the target, and so
        // leave it at 4.
        QCOMPARE(doc.Messages.Items(2).Targets, (TIntegerList{4}));

        // Every paste came from this test: no picture was added.
        const auto saved = editor->SaveAs(home_->Path() / "saved.xtf");
        QCOMPARE(Pictures(saved), std::vector<std::string>{"used.gif"});
    }

    void CutRowsGoAndComeBackWithTheirPicture()
    {
        auto editor = OpenFixture("cut");
        const std::string first = editor->Written(0);
        editor->Select({0, 2});
        editor->Action("CutActn").trigger();
        QCOMPARE(editor->Rows(), 1);
        // Cutting questions 0 and 2 drops index 0 from the pool {0, 1} and moves index 1 down to
        // 0: the pool keeps the second question under its new number.
        QCOMPARE(editor->Frm().Document().Sections.Items(0).BasePool.Indexes, (TIntegerList{0}));
        QTRY_VERIFY(editor->Action("PasteActn").isEnabled());
        editor->Select({});
        editor->Action("PasteActn").trigger();
        QCOMPARE(editor->Rows(), 3);
        QCOMPARE(editor->SelectedRows(), (std::vector<int>{1, 2}));
        // The one question showing used.gif was cut, yet the pasted copy must name the picture as
        // before and the saved archive must still contain it.
        QCOMPARE(editor->Written(1), first);
        QCOMPARE(Pictures(editor->SaveAs(home_->Path() / "cut.xtf")), std::vector<std::string>{"used.gif"});
    }

    void PicturesPastedIntoAnotherTestAreRenamed()
    {
        auto source = OpenFixture("source");
        TEditorWindow target(home_->Path() / "target");
        // The renaming expected below belongs to a paste from another test, so the two windows
        // must first prove to hold different projects.
        QVERIFY(source->Frm().ProjectId() != target.Frm().ProjectId());
        source->Select({0});
        source->Action("CopyActn").trigger();
        target.Select({});
        QTRY_VERIFY(target.Action("PasteActn").isEnabled());
        target.Action("PasteActn").trigger();
        QCOMPARE(target.Rows(), 1);

        const auto saved = target.SaveAs(home_->Path() / "target.xtf");
        const std::vector<std::string> pictures = Pictures(saved);
        // The new name is not known in advance, so the picture is taken as the sole entry; its
        // bytes and the src attribute are then checked through that name.
        QCOMPARE(pictures.size(), std::size_t(1));
        QVERIFY(pictures.front() != "used.gif");
        QCOMPARE(saved.at(pictures.front()), testing::kUsedPicture);
        QVERIFY(saved.at("content.xml").find("src=\"" + pictures.front() + "\"") != std::string::npos);
        desktop::testing::SaveWindowPng(target.Frm(), "ClipboardPastedElsewhere");
    }

    void PastesBetweenTwoEditorProgramsOnOneDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
        if (xvfb.isEmpty())
            QSKIP("xvfb-run is not installed: two programs share a clipboard only on a display");
        const fs::path ready = home_->Path() / "copied";
        const fs::path pasted = home_->Path() / "pasted.xtf";
        // The copying program keeps running until the paste is done: the clipboard's data lives in it.
        const QString script =
            "\"$0\" copy \"$1\" \"$2\" & owner=$!; i=0; "
            "while [ ! -f \"$2\" ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done; "
            "\"$0\" paste \"$3\"; result=$?; touch \"$2.done\"; wait $owner; exit $result";
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set for the child programs alone: they must talk to the X server to share its clipboard,
        // whatever platform plugin this test itself runs on.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(environment);
        // With -a xvfb-run looks for a free display number, so a display already in use does not
        // stop the run.
        process.start(xvfb, {"-a", "sh", "-c", script, ZELMORA_CLIPBOARD_PEER, QString::fromStdString(fixture_.string()),
                             QString::fromStdString(ready.string()), QString::fromStdString(pasted.string())});
        // 120 s leaves room for the 60 s that the script may spend waiting for the copy.
        QVERIFY(process.waitForFinished(120000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

        const auto saved = zelmora::testing::ReadZip(pasted);
        const std::vector<std::string> pictures = Pictures(saved);
        QCOMPARE(pictures.size(), std::size_t(1));
        QVERIFY(pictures.front() != "used.gif");
        QCOMPARE(saved.at(pictures.front()), testing::kUsedPicture);
        const std::string& content = saved.at("content.xml");
        QVERIFY(content.find("Сколько будет 2 + 2?") != std::string::npos);
        QVERIFY(content.find("src=\"" + pictures.front() + "\"") != std::string::npos);
    }
};

}  // namespace zelmora::editor

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included here, after
// the class.
ZELMORA_QT_TEST_MAIN(zelmora::editor::ClipboardWindowTest)
#include "ClipboardWindowTest.moc"
