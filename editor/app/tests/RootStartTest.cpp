#include "editor/app/QuillaryApp.h"
#include "editor/app/tests/EditorDriving.h"
#include "editor/main/MainFrm.h"
#include "editor/questions/QuestEditFrm.h"
#include "editor/settings/EditorSettings.h"
#include "editor/surface/EditingSurface.h"
#include "editor/surface/MyCustomWB.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include "desktop/Dialogs.h"
#include "desktop/help/HelpOpener.h"
#include "desktop/help/HelpWindow.h"
#include "desktop/testing/DesktopBrowser.h"
#include "desktop/testing/ProgramStart.h"
#include "desktop/testing/WindowPng.h"
#include "platform/ProgramFolder.h"

#include <QAction>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace zelmora::editor {

namespace fs = std::filesystem;

// The editor started as the program starts it, under root, with nothing in the environment that
// turns the web views' sandbox off: Chromium refuses its sandbox under root, so without the
// program's own choice the first editing surface would take the editor and its unsaved test down.
class RootStartTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<zelmora::testing::ScopedTestSchemas> schemas_;
    std::unique_ptr<zelmora::testing::TempFolder> home_;
    std::unique_ptr<TQuillaryApp> app_;

    TMainFrm& Frm() { return app_->MainFrm(); }

private slots:
    void init()
    {
        if (::geteuid() != 0)
            QSKIP("what this checks happens only under root");
        RegisterQuestionKinds();
        schemas_ = std::make_unique<zelmora::testing::ScopedTestSchemas>();
        home_ = std::make_unique<zelmora::testing::TempFolder>();
        desktop::TDialogs::Instance().ClearRecord();
        app_ = std::make_unique<TQuillaryApp>(
            std::make_unique<TEditorSettings>(home_->Path() / "config", home_->Path() / "data"));
        app_->Start({});
        QVERIFY(QTest::qWaitForWindowExposed(&Frm()));
    }
    void cleanup()
    {
        app_.reset();
        home_.reset();
        schemas_.reset();
    }

    void AddingAQuestionOpensItsEditingSurface()
    {
        Frm().AddItemActn->trigger();
        auto* editor = dynamic_cast<TQuestEditFrm*>(Frm().FindEditor(TItemKind::Question, -1));
        QVERIFY(editor != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        testing::TypeInSurface(editor->Surface(), "Сколько будет 2 + 2?");
        // The view shows what it holds some moments after it holds it.
        QTest::qWait(300);
        desktop::testing::SaveWindowPng(*editor, "QuillaryAsRoot-NewQuestion");
        QCOMPARE(desktop::TDialogs::Instance().AskedMessages(), QStringList());
    }

    // The desktop's browser refuses to run under root; the help shows in the program's own window.
    void HelpShowsInTheProgramsOwnWindowWhenTheBrowserRefuses()
    {
        fs::copy(fs::path(ZELMORA_PROGRAM_DIR) / "help", ProgramFolder() / "help", fs::copy_options::recursive);
        desktop::testing::TDesktopBrowser browser;
        Frm().HelpContActn->trigger();
        QTRY_VERIFY(Frm().Help().Window() != nullptr);
        desktop::THelpWindow& help = *Frm().Help().Window();
        QTRY_VERIFY_WITH_TIMEOUT(help.PageLoaded(), 20000);
        QVERIFY(help.isVisible());
        QVERIFY(!browser.Opened().empty());
        QTest::qWait(300);
        desktop::testing::SaveWindowPng(help, "QuillaryAsRoot-Help");
        QCOMPARE(desktop::TDialogs::Instance().AskedMessages(), QStringList());
    }
};

}  // namespace zelmora::editor

ZELMORA_QT_PROGRAM_TEST_MAIN(zelmora::editor::RootStartTest)
#include "RootStartTest.moc"
