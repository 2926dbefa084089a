#include "editor/app/ItemEditors.h"
#include "editor/itemwindow/tests/EditorWindowFixture.h"

#include "editor/surface/MyCustomWB.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowManagerRun.h"
#include "desktop/testing/WindowPng.h"

#include <QMainWindow>

Q_DECLARE_METATYPE(zelmora::editor::TItemKind)

namespace zelmora::editor {

using desktop::TDialogs;

// What the question, section and message editors do alike, each kind opened from the main window
// through the program's own factory.
class ItemEditFrmTest : public QObject, protected TEditorWindowFixture {
    Q_OBJECT

    static void AddKinds()
    {
        QTest::addColumn<TItemKind>("kind");
        QTest::newRow("question") << TItemKind::Question;
        QTest::newRow("section") << TItemKind::Section;
        QTest::newRow("message") << TItemKind::Message;
    }

private slots:
    void init()
    {
        QVERIFY(StartEditor(MakeItemEditorFactory));
        for (const char* html : {"<p>Сколько будет 7 × 8?</p>", "<p>Назовите столицу Франции</p>"})
            Doc().AddQuestion(kTextKind, -1)->Content.AddText(html);
        Doc().AddSection(-1).Name = "Арифметика";
        Doc().AddSection(-1).Name = "География";
        Doc().AddMessage(-1).Text = "<p>Хорошая работа</p>";
        Doc().AddMessage(-1).Text = "<p>Повторите таблицу умножения</p>";
        TDialogs::Instance().ClearRecord();
    }

    void cleanup()
    {
        QVERIFY2(!TDialogs::Instance().HasPendingAnswers(), "an answer given in advance was never asked for");
        StopEditor();
    }

    void OnlyTheFirstEditorOfAKindComesBackWhereTheLastStood_data() { AddKinds(); }
    void OnlyTheFirstEditorOfAKindComesBackWhereTheLastStood()
    {
        QFETCH(TItemKind, kind);
        const QSize size(960, 640);
        QPoint stood;
        {
            auto& editor = OpenEditorOf<QMainWindow>(kind, 0);
            editor.move(230, 170);
            editor.resize(size);
            // Where the frame stands, title bar and all.
            stood = editor.frameGeometry().topLeft();
            dynamic_cast<IEditFrom&>(editor).CloseEditor();
            QVERIFY(!editor.isVisible());
        }
        // An editor of another kind leaves this kind's first editor its place.
        OpenEditorOf<QMainWindow>(kind == TItemKind::Section ? TItemKind::Message : TItemKind::Section, 1);

        auto& first = OpenEditorOf<QMainWindow>(kind, 0);
        QCOMPARE(first.frameGeometry().topLeft(), stood);
        QCOMPARE(first.size(), size);
        auto& second = OpenEditorOf<QMainWindow>(kind, 1);
        QVERIFY(second.pos() != stood);
        QCOMPARE(second.size(), size);
    }

    // Under a window manager the first editor opens with its frame where the last one's stood, the
    // title bar on the screen, every time.
    void UnderAWindowManagerTheFirstEditorOpensWhereItStood()
    {
        desktop::testing::CheckFramesStandAt(ZELMORA_ITEM_WINDOW_PLACEMENT_PEER, {}, 4, {137, 91});
    }

    // "Размер шрифта" of the options reaches the text of every editor that shows one, when the
    // editor becomes the active window.
    void TheTextSizeOfTheOptionsReachesTheTextWhenTheEditorIsActivated_data()
    {
        QTest::addColumn<TItemKind>("kind");
        QTest::newRow("question") << TItemKind::Question;
        QTest::newRow("message") << TItemKind::Message;
    }
    void TheTextSizeOfTheOptionsReachesTheTextWhenTheEditorIsActivated()
    {
        QFETCH(TItemKind, kind);
        settings_->Values.TextSize = 4;  // "Самый крупный"
        auto& editor = OpenEditorOf<QMainWindow>(kind, 0);
        auto* browser = editor.findChild<TMyCustomWB*>();
        QVERIFY(browser);
        editor.activateWindow();
        QTRY_COMPARE(browser->zoomFactor(), TextSizeZoomFactor(4));
        desktop::testing::SaveWindowPng(editor, QString("TextSize4-%1").arg(QTest::currentDataTag()));

        // A new size reaches the open editor the next time it is activated.
        settings_->Values.TextSize = 0;  // "Самый мелкий"
        frm_->activateWindow();
        QTRY_VERIFY(frm_->isActiveWindow());
        editor.activateWindow();
        QTRY_COMPARE(browser->zoomFactor(), TextSizeZoomFactor(0));
    }
};

}  // namespace zelmora::editor

ZELMORA_QT_TEST_MAIN(zelmora::editor::ItemEditFrmTest)
#include "ItemEditFrmTest.moc"
