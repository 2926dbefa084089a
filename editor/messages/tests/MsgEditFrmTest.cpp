/*
 * Drives message editor windows through the main window and checks both what their fields show and
 * what reaches the document. Before each test init builds a new document with three questions, two
 * sections and one message, and starts the editor with a factory tied to that test's profile and
 * work folder. A test opens a window by message index, acts through its widgets, actions or keys,
 * then reads Doc(). Dialog answers are queued in the shared TDialogs instance before the action
 * that asks. Typing into the page and keys handled there take effect later, so those checks poll
 * with the QTRY macros.
 */
#include "editor/itemwindow/tests/EditorWindowFixture.h"
#include "editor/main/MainFrm.h"
#include "editor/messages/MsgEditFrm.h"
#include "editor/pickers/SelectQuestDlg.h"
#include "editor/settings/EditorSettings.h"
#include "editor/surface/EditingSurface.h"
#include "editor/surface/MyCustomWB.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "platform/Errors.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEngineProfile>

#include <memory>
#include <vector>

namespace zelmora::editor {

using desktop::TDialogs;

namespace {

using desktop::testing::Find;

// The view paints a while after the page has its content: waits until two pictures of it agree.
void WaitUntilPainted(QWidget& view)
{
    // Starts as a null image, which differs from any real picture, so the view can count as
    // settled only from the second grab on.
    QImage last;
    const bool settled = QTest::qWaitFor(
        [&] {
            // Runs the event loop between grabs; a plain sleep would stop the painting this
            // function waits for.
            QTest::qWait(100);
            const QImage now = view.grab().toImage();
            const bool same = now == last;
            last = now;
            return same;
        },
        5000);
    // Running out of the 5000 ms only logs a warning, so a page that keeps repainting does not
    // fail the test by itself.
    if (!settled)
        qWarning("the view did not settle before its picture");
}

}  // namespace

// Message editors opened from the editor's main window through the factory the program uses, each on
// a real editing surface offscreen.
class MsgEditFrmTest : public QObject, protected TEditorWindowFixture {
    Q_OBJECT

    // Cleared after the editor's windows: their pages go before their profile.
    std::unique_ptr<QTemporaryDir> work_;
    std::unique_ptr<QWebEngineProfile> profile_;

    // The index counts from zero, while captions and fields count from one: Open(0) shows
    // "Сообщение №1". -1 opens a window for a new message.
    TMsgEditFrm& Open(int index) { return OpenEditorOf<TMsgEditFrm>(TItemKind::Message, index); }

    // The next picker ticks exactly `rows` and answers OK; its caption and rows are kept.
    void PickNext(TMsgEditFrm& editor, std::vector<int> rows, QString* caption = nullptr,
                  QStringList* offered = nullptr)
    {
        // `rows` is copied into the hook, but the two pointers are not followed until the picker
        // opens, so what they point to must live until then.
        editor.SetPickerHook([rows, caption, offered](TSelectQuestDlg& picker) {
            // Unticks every row first, so the answer is exactly `rows` whatever the picker had
            // ticked when it opened.
            for (int row = 0; row < picker.Count(); ++row)
                picker.SetChecked(row, false);
            for (int row : rows)
                picker.SetChecked(row, true);
            if (caption)
                *caption = picker.windowTitle();
            // Texts are appended to `offered`, so a list passed to a second picker would hold the
            // rows of both.
            if (offered) {
                auto& list = *Find<QListWidget>(picker, "CheckListBox1");
                for (int i = 0; i < list.count(); ++i)
                    *offered << list.item(i)->text();
            }
            // The hook runs before the picker is shown modally, so OK is posted to the picker's
            // own event loop. Accepting at once would come before that loop starts and leave it
            // waiting for an answer.
            QTimer::singleShot(0, &picker, [&picker] { picker.accept(); });
        });
    }

    // A failed check in here leaves only this helper, and the calling test goes on.
    void TypeText(TMsgEditFrm& editor, const QString& text)
    {
        editor.Surface().Focus();
        // Focus reaches the page asynchronously; keys sent before the page reports it could be
        // lost.
        QTRY_VERIFY(editor.Surface().Call("document.hasFocus()").toBool());
        // The web view takes keyboard input through its focus proxy, so keys sent to the view
        // itself would not reach the page.
        QWidget* keyboard = editor.Surface().Browser().focusProxy();
        QVERIFY(keyboard);
        desktop::testing::Type(keyboard, text);
        // Waits for the text to arrive in the page, so that a following IsModified or save already
        // sees it.
        QTRY_VERIFY(editor.Surface().Call("document.body.textContent").toString().contains(text));
    }

private slots:
    void init()
    {
        work_ = std::make_unique<QTemporaryDir>();
        profile_ = std::make_unique<QWebEngineProfile>();
        // The factory lambda reads profile_ and work_ whenever it is called, so both are made
        // before the editor starts.
        QVERIFY(StartEditor([this](TMainFrm& frm, TEditorSettings& settings) {
            return MakeMessageEditorFactory(frm.Document(), settings, frm.InternalName(), profile_.get(),
                                            work_->path().toStdString());
        }));
        // The first question has bold markup, which lets the picker test show that rows carry
        // plain text: "1:Решите уравнение x + 2 = 5".
        for (const char* html : {"<p>Решите уравнение <b>x + 2 = 5</b></p>", "<p>Столица Франции</p>",
                                 "<p>Найдите площадь круга радиусом 1 см</p>"})
            Doc().AddQuestion(kSingleKind, -1)->Content.AddText(html);
        Doc().AddSection(-1).Name = "Алгебра";
        Doc().AddSection(-1).Name = "География";
        // Targets {0, 1} with result {0} appear in the window as "1,2" and "максимальный". The
        // kind is left at its default, sections.
        TTestMessage& message = Doc().AddMessage(-1);
        message.Text = "<p>Хорошая работа</p>";
        message.Targets = {0, 1};
        message.Results = {0};
        // ListView1 shows one kind of item at a time, so messages must be the current list for a
        // test to count its rows as messages.
        frm_->SwitchList(TItemKind::Message);
        // The record is shared by all tests in the process; clearing it lets each test count its
        // questions from zero.
        TDialogs::Instance().ClearRecord();
    }

    void cleanup()
    {
        // The TDialogs instance outlives the test, so a leftover answer could be given to a
        // question of the next one.
        QVERIFY2(!TDialogs::Instance().HasPendingAnswers(), "an answer given in advance was never asked for");
        // The windows use the profile through a raw pointer, so they have to be gone before it is
        // reset.
        StopEditor();
        profile_.reset();
        work_.reset();
    }

    void FactoryMakesMessageEditorsOnly()
    {
        auto factory =
            MakeMessageEditorFactory(Doc(), *settings_, "Quillary", profile_.get(), work_->path().toStdString());
        QVERIFY(factory(TItemKind::Question, *frm_) == nullptr);
        QVERIFY(factory(TItemKind::Section, *frm_) == nullptr);
        auto editor = factory(TItemKind::Message, *frm_);
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->GetKind(), TItemKind::Message);
    }

    // With the options as a first run leaves them, the target picker describes the section under the
    // pointer in the program's tooltip window.
    void ThePickerDescribesTheSectionUnderThePointer()
    {
        TMsgEditFrm& editor = Open(0);
        QStringList hint;
        editor.SetPickerHook([&hint](TSelectQuestDlg& picker) {
            // The click on Button1 returns only after the picker closes, so the hint has to be
            // read from inside the picker's event loop. Rejecting then ends the picker without a
            // choice.
            QTimer::singleShot(0, &picker, [&] {
                hint = HintOverRow(picker, *Find<QListWidget>(picker, "CheckListBox1"), 1);
                picker.reject();
            });
        });
        QTest::mouseClick(Find<QPushButton>(editor, "Button1"), Qt::LeftButton);
        // value(0) gives an empty string when no hint came up, so the comparison fails instead of
        // reading past the end of the list.
        QCOMPARE(hint.value(0), QString("Секция№2: \"География\""));
        QCOMPARE(hint.size(), 9);
    }

    void NewMessageWithTextTargetsAndResultsIsSavedAsShown()
    {
        TMsgEditFrm& editor = Open(-1);
        QCOMPARE(editor.windowTitle(), QString("Новое сообщение"));
        auto& edit1 = *Find<QLineEdit>(editor, "Edit1");
        auto& edit2 = *Find<QLineEdit>(editor, "Edit2");
        // A new message has no targets and no results, and an empty list stands for all of them:
        // "Все" and "Любой".
        QCOMPARE(edit1.text(), QString("Все"));
        QCOMPARE(edit2.text(), QString("Любой"));
        QVERIFY(!editor.IsModified());

        TypeText(editor, "Вы справились с вопросом!");
        QVERIFY(editor.IsModified());

        // For questions: the picker lists every question by number, a colon and its plain text.
        Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(1);
        QString caption;
        QStringList offered;
        PickNext(editor, {0, 2}, &caption, &offered);
        QTest::mouseClick(Find<QPushButton>(editor, "Button1"), Qt::LeftButton);
        QCOMPARE(caption, QString("Выбор вопросов"));
        QCOMPARE(offered, QStringList({"1:Решите уравнение x + 2 = 5", "2:Столица Франции",
                                       "3:Найдите площадь круга радиусом 1 см"}));
        // Ticked rows 0 and 2 are shown as question numbers 1 and 3, while the saved targets stay
        // {0, 2}.
        QCOMPARE(edit1.text(), QString("1,3"));

        PickNext(editor, {0, 2}, &caption);
        // Return in Edit2 opens the result picker, as Button2 does, so the keyboard path is
        // covered here and the button in other tests.
        QTest::keyClick(&edit2, Qt::Key_Return);
        QCOMPARE(caption, QString("Выбор результата"));
        QCOMPARE(edit2.text(), QString("максимальный,минимальный"));
        WaitUntilPainted(editor.Surface().Browser());
        desktop::testing::SaveWindowPng(editor, "MsgEditFrm");

        editor.SaveActn->trigger();
        QVERIFY(TDialogs::Instance().AskedMessages().isEmpty());
        QVERIFY(!editor.IsModified());
        // The save appended the message at index 1, and the window now edits that one instead of a
        // new message.
        QCOMPARE(editor.windowTitle(), QString("Сообщение №2"));
        QCOMPARE(Doc().Messages.Count(), 2);
        const TTestMessage& saved = Doc().Messages.Items(1);
        QCOMPARE(saved.TargetKind, TMessageTarget::Questions);
        // The stored text is what the surface gives when read back: the typed line without
        // paragraph tags, ended by CR LF.
        QCOMPARE(saved.Text, std::string("Вы справились с вопросом!\r\n"));
        QCOMPARE(saved.Targets, TIntegerList({0, 2}));
        QCOMPARE(saved.Results, TIntegerList({0, 2}));
        QCOMPARE(Doc().Messages.Items(0).Text, std::string("<p>Хорошая работа</p>"));
        QCOMPARE(Find<QTreeWidget>(*frm_, "ListView1")->topLevelItemCount(), 2);
        // The main window must find this editor under its new index, although it was opened with
        // -1.
        QCOMPARE(frm_->FindEditor(TItemKind::Message, 1), static_cast<IEditFrom*>(&editor));
    }

    void FailedReadBackKeepsTheStoredMessage()
    {
        TMsgEditFrm& editor = Open(0);
        QCOMPARE(Find<QLineEdit>(editor, "Edit1")->text(), QString("1,2"));
        QCOMPARE(Find<QLineEdit>(editor, "Edit2")->text(), QString("максимальный"));
        Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(1);
        // Indices of sections mean nothing as indices of questions, so changing the kind empties
        // the targets and the field goes from "1,2" to "Все".
        QCOMPARE(Find<QLineEdit>(editor, "Edit1")->text(), QString("Все"));
        // Makes reading the text back throw, after the kind was already changed in the window. The
        // save must fail before any of the message is written.
        editor.Surface().SetFilter([](const std::string&) -> TSXContentList { throw Error("Текст не читается"); });

        // Answers the message box that reports the error.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        editor.SaveActn->trigger();
        QCOMPARE(TDialogs::Instance().AskedMessages().size(), 1);
        QVERIFY(TDialogs::Instance().AskedMessages().front().contains("Текст не читается"));
        QCOMPARE(Doc().Messages.Count(), 1);
        const TTestMessage& kept = Doc().Messages.Items(0);
        QCOMPARE(kept.TargetKind, TMessageTarget::Sections);
        QCOMPARE(kept.Text, std::string("<p>Хорошая работа</p>"));
        QCOMPARE(kept.Targets, TIntegerList({0, 1}));
        QCOMPARE(kept.Results, TIntegerList({0}));
        // The edits stay marked as unsaved, so the user can try the save again.
        QVERIFY(editor.IsModified());

        // The window still has unsaved edits and no answer is queued: CloseEditor is expected to
        // close it all the same, where close() asks first.
        editor.CloseEditor();
        QVERIFY(!editor.IsOpen());
    }

    void TargetsDeletedInTheMainWindowAreDroppedOnSave()
    {
        TMsgEditFrm& editor = Open(0);
        frm_->SwitchList(TItemKind::Section);
        auto& list = *Find<QTreeWidget>(*frm_, "ListView1");
        list.setCurrentItem(list.topLevelItem(1));
        // Confirms the deletion of the second section, which the open editor still holds as target
        // 1.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        frm_->DeleteItemActn->trigger();
        QCOMPARE(Doc().Sections.Count(), 1);

        editor.SaveActn->trigger();
        QCOMPARE(Doc().Messages.Count(), 1);
        // Targets {0, 1} meet a document with one section left, so only 0 is valid and is written.
        // The field follows the save and shows "1".
        QCOMPARE(Doc().Messages.Items(0).Targets, TIntegerList({0}));
        QCOMPARE(Find<QLineEdit>(editor, "Edit1")->text(), QString("1"));
    }

    void ClosingAChangedEditorAsksAndCancelKeepsIt()
    {
        TMsgEditFrm& editor = Open(0);
        QCOMPARE(editor.windowTitle(), QString("Сообщение №1"));
        QVERIFY(!editor.IsModified());
        TypeText(editor, "Браво");
        QVERIFY(editor.IsModified());

        TDialogs::Instance().SetNextAnswer(QMessageBox::Cancel);
        // close() asks about unsaved edits, and Cancel must leave both the window and the stored
        // text alone.
        editor.close();
        QVERIFY(editor.IsOpen());
        QCOMPARE(TDialogs::Instance().AskedMessages().size(), 1);
        QVERIFY(TDialogs::Instance().AskedMessages().front().contains("Сообщение было изменено. Сохранить изменения?"));
        QCOMPARE(Doc().Messages.Items(0).Text, std::string("<p>Хорошая работа</p>"));

        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        editor.close();
        QVERIFY(!editor.IsOpen());
        // The typed word joins the existing text at the caret, so the test looks for it inside the
        // text instead of comparing the whole.
        QVERIFY(QString::fromStdString(Doc().Messages.Items(0).Text).contains("Браво"));
        QCOMPARE(Doc().Messages.Items(0).Targets, TIntegerList({0, 1}));
    }

    void KeysTypedInTheTextSaveAndClose()
    {
        TMsgEditFrm& editor = Open(-1);
        TypeText(editor, "Итог");
        QWidget* keyboard = editor.Surface().Browser().focusProxy();
        QTest::keyClick(keyboard, Qt::Key_S, Qt::ControlModifier);
        // The key goes to the web view's widget, not straight to the window, so the save is
        // awaited rather than expected at once.
        QTRY_COMPARE(Doc().Messages.Count(), 2);
        QTRY_COMPARE(editor.GetIndex(), 1);
        QVERIFY(QString::fromStdString(Doc().Messages.Items(1).Text).contains("Итог"));
        QTest::keyClick(keyboard, Qt::Key_Escape);
        QTRY_VERIFY(!editor.IsOpen());
        // The save cleared the modified state, so Escape closes the window without a question.
        QVERIFY(TDialogs::Instance().AskedMessages().isEmpty());
    }

    void DeletingMovesTheLaterEditorsDown()
    {
        TTestMessage& second = Doc().AddMessage(-1);
        second.Text = "<p>Попробуйте ещё раз</p>";
        frm_->SwitchList(TItemKind::Message);
        // Both windows are open before the deletion, so the one on the higher index has to be told
        // that its message moved.
        TMsgEditFrm& later = Open(1);
        TMsgEditFrm& editor = Open(0);
        editor.DelActn->trigger();
        QVERIFY(!editor.IsOpen());
        QCOMPARE(Doc().Messages.Count(), 1);
        // Deleting message 0 moves message 1 to index 0, and the open window's index and caption
        // follow.
        QCOMPARE(later.GetIndex(), 0);
        QCOMPARE(later.windowTitle(), QString("Сообщение №1"));

        // Its save lands on its own message, not past the end of the list.
        PickNext(later, {2});
        QTest::mouseClick(Find<QPushButton>(later, "Button2"), Qt::LeftButton);
        later.SaveActn->trigger();
        QCOMPARE(Doc().Messages.Count(), 1);
        QCOMPARE(Doc().Messages.Items(0).Results, TIntegerList({2}));
        // The text was not edited, yet saving replaces "<p>…</p>" with the surface's read-back
        // form.
        QCOMPARE(Doc().Messages.Items(0).Text, std::string("Попробуйте ещё раз\r\n"));
    }

    void MovingOnTakesOverTheOpenEditorsUnsavedEdits()
    {
        TTestMessage& second = Doc().AddMessage(-1);
        second.TargetKind = TMessageTarget::Questions;
        second.Text = "<p>Попробуйте ещё раз</p>";
        frm_->SwitchList(TItemKind::Message);
        TMsgEditFrm& next = Open(1);
        // Result 1, "средний", is picked but not saved, so it exists only in this window.
        PickNext(next, {1});
        QTest::mouseClick(Find<QPushButton>(next, "Button2"), Qt::LeftButton);
        QCOMPARE(Find<QLineEdit>(next, "Edit2")->text(), QString("средний"));

        TMsgEditFrm& first = Open(0);
        QVERIFY(first.NextActn->isEnabled());
        // Moving on to a message that is open elsewhere takes that window's state, not the
        // document's, and closes that window. Loading from the document would lose the picked
        // result.
        first.NextActn->trigger();
        QCOMPARE(first.GetIndex(), 1);
        QCOMPARE(first.windowTitle(), QString("Сообщение №2"));
        QVERIFY(!next.IsOpen());
        QVERIFY(first.IsModified());
        QCOMPARE(Find<QComboBox>(first, "ComboBox1")->currentIndex(), 1);
        QCOMPARE(Find<QLineEdit>(first, "Edit2")->text(), QString("средний"));
        QVERIFY(first.Surface().Call("document.body.textContent").toString().contains("Попробуйте ещё раз"));
        // Taking over is not saving: the document still has no results for this message, which is
        // why the window reports itself modified.
        QVERIFY(Doc().Messages.Items(1).Results.Empty());
    }
};

}  // namespace zelmora::editor

#include "MsgEditFrmTest.moc"

ZELMORA_QT_TEST_MAIN(zelmora::editor::MsgEditFrmTest)
