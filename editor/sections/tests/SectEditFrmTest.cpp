/*
 * Drives section editors through real widgets on an offscreen main window and checks the list, the
 * captions and the document behind them. init builds a document of four questions and one section,
 * and each test opens editors on it by section index, with -1 for a new one. Modal steps are
 * prepared beforehand: PickNext installs a hook that ticks and accepts the question picker, and
 * SetNextAnswer queues the reply to the next message box, so both must come before the action that
 * needs them. cleanup then checks that no queued reply was left over.
 */
#include "editor/checks/MyToolTip.h"
#include "editor/itemwindow/tests/EditorWindowFixture.h"
#include "editor/main/MainFrm.h"
#include "editor/pickers/SelectQuestDlg.h"
#include "editor/sections/SectEditFrm.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QHelpEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace zelmora::editor {

using desktop::TDialogs;

namespace {

using desktop::testing::Find;

// Reads the rows from top to bottom, so comparing the result checks their order as well as their
// content.
QStringList Column(QTreeWidget& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        texts << list.topLevelItem(row)->text(column);
    return texts;
}

// Sends key events instead of calling setText, because the editor listens to textEdited, which
// only user input fires. The text lands at the cursor, which setText leaves at the end, so typing
// extends the name shown.
void TypeInto(QLineEdit& edit, const QString& text)
{
    // A key press per character: keyClicks takes Latin letters only.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

// Section editors opened from the editor's main window, through the factory the program uses.
class SectEditFrmTest : public QObject, protected TEditorWindowFixture {
    Q_OBJECT

    TSectEditFrm& Editor(int index) { return EditorOf<TSectEditFrm>(TItemKind::Section, index); }
    TSectEditFrm& Open(int index) { return OpenEditorOf<TSectEditFrm>(TItemKind::Section, index); }

    // The picker of the next Add ticks `rows` and answers OK; what it offered is kept in `offered`.
    void PickNext(TSectEditFrm& editor, std::vector<int> rows, QStringList* offered = nullptr)
    {
        // rows is copied into the hook, but offered is a plain pointer: the list behind it must
        // live until the add command has run.
        editor.SetPickerHook([rows, offered](TSelectQuestDlg& picker) {
            for (int row : rows)
                picker.SetChecked(row, true);
            if (offered) {
                auto& list = *Find<QListWidget>(picker, "CheckListBox1");
                for (int i = 0; i < list.count(); ++i)
                    *offered << list.item(i)->text();
            }
            // Queued before exec starts, so it fires inside the dialog's own event loop. Accepting
            // directly here would come before the dialog is shown.
            QTimer::singleShot(0, &picker, [&picker] { picker.accept(); });
        });
    }

private slots:
    void init()
    {
        QVERIFY(StartEditor([](TMainFrm& frm, TEditorSettings& settings) {
            return MakeSectionEditorFactory(frm.Document(), settings, frm.InternalName());
        }));
        // Questions 0 to 3, which the windows show as 1 to 4.
        for (const char* html : {"<p>Решите уравнение <b>x + 2 = 5</b></p>", "<p>Разложите на множители x² − 9</p>",
                                 "<p>Найдите площадь круга радиусом 1 см</p>", "<p>Упростите выражение (a + b)²</p>"})
            Doc().AddQuestion(kSingleKind, -1)->Content.AddText(html);
        TSection& algebra = Doc().AddSection(-1);
        algebra.Id = "S-ALG";
        algebra.Name = "Алгебра";
        // Uses questions 0 and 1, leaving 2 and 3 unused by any section at the start.
        algebra.BasePool.Indexes = {0, 1};
        frm_->SwitchList(TItemKind::Section);
        // Starts the record empty, so a test can count the messages it caused itself.
        TDialogs::Instance().ClearRecord();
    }

    void cleanup()
    {
        // Catches a test that expected a question which the window did not ask.
        QVERIFY2(!TDialogs::Instance().HasPendingAnswers(), "an answer given in advance was never asked for");
        StopEditor();
    }

    void FactoryMakesSectionEditorsOnly()
    {
        auto factory = MakeSectionEditorFactory(Doc(), *settings_, "Quillary");
        // Null tells the caller that this factory has no editor for the kind.
        QVERIFY(factory(TItemKind::Question, *frm_) == nullptr);
        QVERIFY(factory(TItemKind::Message, *frm_) == nullptr);
        auto editor = factory(TItemKind::Section, *frm_);
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->GetKind(), TItemKind::Section);
    }

    void NewSectionWithPoolsIsSavedAndListedInTheMainWindow()
    {
        TSectEditFrm& editor = Open(-1);
        QCOMPARE(editor.windowTitle(), QString("Новая секция"));
        // A section not yet saved has index -1 and so no place among the others; both moves stay
        // disabled although the document holds a section.
        QVERIFY(!editor.PrevSectActn->isEnabled());
        QVERIFY(!editor.NextSectActn->isEnabled());
        TypeInto(*Find<QLineEdit>(editor, "Edit2"), "Квадратные уравнения");
        QVERIFY(editor.IsModified());

        // The base pool: the picker offers every question, the two the other section uses in red.
        QStringList offered;
        // The pool is still empty, so picker rows and question indexes coincide: rows 1 and 3 are
        // questions 1 and 3, listed as 2 and 4.
        PickNext(editor, {1, 3}, &offered);
        editor.AddQLinkActn->trigger();
        QCOMPARE(offered.size(), 4);
        QVERIFY(offered[0].startsWith("1: Решите уравнение x + 2 = 5"));
        auto& list = *Find<QTreeWidget>(editor, "ListView1");
        QCOMPARE(Column(list, 0), QStringList({"2", "4"}));
        QCOMPARE(Column(list, 1), QStringList({"Разложите на множители x² − 9", "Упростите выражение (a + b)²"}));
        auto& tree = *Find<QTreeWidget>(editor, "TreeView1");
        // No limit is set, so the count of 0 shows as the whole pool, 2 of 2.
        QCOMPARE(tree.topLevelItem(0)->text(0), QString("Любой уровень   (2/2)"));
        // The rebuilt list selects its first row, which can move down but not up.
        QVERIFY(editor.DownQLincActn->isEnabled());
        QVERIFY(!editor.UpQLincActn->isEnabled());

        // Limited to the rows there are, then drawn in order.
        QTest::mouseClick(Find<QCheckBox>(editor, "CheckBox1"), Qt::LeftButton);
        // Ticking the limit proposes the number of rows, here 2.
        QCOMPARE(Find<QSpinBox>(editor, "Edit1")->value(), 2);
        // Entry 0 is the fixed order, checked after the save as Shuffle being false.
        Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(0);
        // Moves the selected row 0 below row 1, turning the pool {1, 3} into {3, 1}, shown as 4
        // and 2.
        editor.DownQLincActn->trigger();
        QCOMPARE(Column(list, 0), QStringList({"4", "2"}));

        // The hard level: one question, its count above the pool shows as the whole pool.
        tree.setCurrentItem(tree.topLevelItem(3));
        QCOMPARE(list.topLevelItemCount(), 0);
        // Questions 1 and 3 sit in the base pool but are still offered here, because the picker
        // leaves out only the current pool's own. Row 2 is therefore question 2.
        PickNext(editor, {2});
        editor.AddQLinkActn->trigger();
        Find<QSpinBox>(editor, "Edit1")->setValue(5);
        // The count of 5 exceeds the single question, so the caption shows 1 of 1.
        QCOMPARE(tree.topLevelItem(3)->text(0), QString("Сложный уровень (1/1)"));
        QVERIFY(Find<QCheckBox>(editor, "CheckBox1")->isChecked());
        // Switching back also shows that edits to one pool stay in the editor's copy while another
        // is on show.
        tree.setCurrentItem(tree.topLevelItem(0));
        desktop::testing::SaveWindowPng(editor, "SectEditFrm");

        editor.SaveActn->trigger();
        QVERIFY(!editor.IsModified());
        // The save appended the section at index 1 and the editor took that index, which also
        // makes the previous section reachable.
        QCOMPARE(editor.windowTitle(), QString("Секция №2"));
        QVERIFY(editor.PrevSectActn->isEnabled());
        QCOMPARE(Doc().Sections.Count(), 2);
        const TSection& saved = Doc().Sections.Items(1);
        QCOMPARE(saved.Name, std::string("Квадратные уравнения"));
        // The document keeps zero-based indexes in the order the user arranged.
        QCOMPARE(saved.BasePool.Indexes, TIntegerList({3, 1}));
        QCOMPARE(saved.BasePool.RequestedCount, 2);
        QVERIFY(!saved.BasePool.Shuffle);
        QCOMPARE(saved.GoodPool.Indexes, TIntegerList({2}));
        // The count is stored as entered, not cut to the pool size; only the caption limits it.
        QCOMPARE(saved.GoodPool.RequestedCount, 5);
        QVERIFY(saved.BadPool.Indexes.Empty());
        auto& mainList = *Find<QTreeWidget>(*frm_, "ListView1");
        QCOMPARE(mainList.topLevelItemCount(), 2);
        QCOMPARE(Column(mainList, 1), QStringList({"Алгебра", "Квадратные уравнения"}));
        // The main list shows one-based numbers: {3, 1} becomes 4,2 in the base column, and the
        // hard pool's question 2 becomes 3.
        QCOMPARE(mainList.topLevelItem(1)->text(2), QString("4,2"));
        QCOMPARE(mainList.topLevelItem(1)->text(5), QString("3"));
        // The window that was opened as new is now found under its section's index.
        QCOMPARE(frm_->FindEditor(TItemKind::Section, 1), static_cast<IEditFrom*>(&editor));
    }

    // An empty pool takes a double click as Add; its rows are put in order by dragging one onto another.
    void PoolsTakeDoubleClicksAndDraggedRows()
    {
        TSectEditFrm& editor = Open(0);
        auto& list = *Find<QTreeWidget>(editor, "ListView1");
        auto& tree = *Find<QTreeWidget>(editor, "TreeView1");
        tree.setCurrentItem(tree.topLevelItem(2));
        QCOMPARE(list.topLevelItemCount(), 0);
        PickNext(editor, {0, 1, 2});
        // The list is empty, so the point hits no row and the click is taken by the event filter
        // rather than by the itemDoubleClicked signal.
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(Column(list, 0), QStringList({"1", "2", "3"}));
        // Clears the changed flag, so the later IsModified check can only be met by the drag.
        editor.SaveActn->trigger();
        QVERIFY(!editor.IsModified());

        // Takes question 2 from the end to the front: {0, 1, 2} becomes {2, 0, 1}.
        desktop::testing::DragRow(list, 2, 0);
        QCOMPARE(Column(list, 0), QStringList({"3", "1", "2"}));
        // The selection follows the dragged row to its new place.
        QCOMPARE(list.indexOfTopLevelItem(list.currentItem()), 0);
        QVERIFY(editor.IsModified());
        // A row dropped on itself stays where it is.
        desktop::testing::DragRow(list, 1, 1);
        QCOMPARE(Column(list, 0), QStringList({"3", "1", "2"}));
        editor.SaveActn->trigger();
        QCOMPARE(Doc().Sections.Items(0).MiddlePool.Indexes, TIntegerList({2, 0, 1}));
    }

    void ClosingAChangedEditorAsksAndCancelKeepsIt()
    {
        TSectEditFrm& editor = Open(0);
        QCOMPARE(editor.windowTitle(), QString("Секция №1"));
        QCOMPARE(Find<QLineEdit>(editor, "Edit2")->text(), QString("Алгебра"));
        QVERIFY(!editor.IsModified());
        // Opening selected the first row, so this removes question 0 and leaves question 1 as the
        // only row.
        editor.DelQLinkActn->trigger();
        QVERIFY(editor.IsModified());

        // The hint over a row is its question's own, in the editor's tooltip window.
        auto& list = *Find<QTreeWidget>(editor, "ListView1");
        const QPoint spot = list.visualItemRect(list.topLevelItem(0)).center();
        // A hand-made tooltip event replaces the wait for a hovering pointer. It goes to the
        // viewport, where the editor's filter listens, and carries the point in viewport and in
        // screen coordinates.
        QHelpEvent help(QEvent::ToolTip, spot, list.viewport()->mapToGlobal(spot));
        QCoreApplication::sendEvent(list.viewport(), &help);
        auto* tip = editor.findChild<TMyToolTip*>();
        QVERIFY(tip && tip->Shown());
        QStringList lines;
        for (int i = 0; i < tip->Lines.Count(); ++i)
            lines << tip->Lines.Items(i).Text;
        // Row 0 now holds question 1, so its text must appear, not that of the removed question.
        QVERIFY2(lines.join('\n').contains("Разложите на множители"), qPrintable(lines.join('\n')));
        desktop::testing::SaveWindowPng(*tip, "SectEditFrm-hint");
        tip->Close();

        TDialogs::Instance().SetNextAnswer(QMessageBox::Cancel);
        editor.close();
        // Cancel keeps the window open with its edit, so the second close below has to ask again.
        QVERIFY(editor.IsOpen());
        QCOMPARE(TDialogs::Instance().AskedMessages().size(), 1);
        QVERIFY(TDialogs::Instance().AskedMessages().front().contains("Секция была изменена. Сохранить изменения?"));

        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        editor.close();
        QVERIFY(!editor.IsOpen());
        // The removal lived only in the editor's copy; answering No drops it and the document
        // still has both questions.
        QCOMPARE(Doc().Sections.Items(0).BasePool.Indexes, TIntegerList({0, 1}));
    }

    void MovingAwayFromChangesAsksFirstAndNewOpensAnotherEditor()
    {
        Doc().AddSection(-1).Name = "Геометрия";
        frm_->SwitchList(TItemKind::Section);
        TSectEditFrm& editor = Open(1);
        TypeInto(*Find<QLineEdit>(editor, "Edit2"), "!");
        struct Case {
            QMessageBox::StandardButton answer;
            int index;
            QString name;
            // The name the document holds for section 1 after the answer.
            std::string saved;
        };
        // Cancel stays with the edit, Yes saves it before moving.
        for (const Case& c : {Case{QMessageBox::Cancel, 1, "Геометрия!", "Геометрия"},
                              Case{QMessageBox::Yes, 0, "Алгебра", "Геометрия!"}}) {
            // The cases build on each other: Cancel leaves the edit in the window, and the Yes
            // case then saves that same edit and moves to section 0.
            TDialogs::Instance().SetNextAnswer(c.answer);
            editor.PrevSectActn->trigger();
            QCOMPARE(editor.GetIndex(), c.index);
            QCOMPARE(Find<QLineEdit>(editor, "Edit2")->text(), c.name);
            QCOMPARE(Doc().Sections.Items(1).Name, c.saved);
        }
        // After the move the window holds a freshly loaded section 0, which has no edits.
        QVERIFY(!editor.IsModified());
        QCOMPARE(editor.windowTitle(), QString("Секция №1"));

        editor.NewActn->trigger();
        // The new editor is a second window registered at -1; the first stays open on its own
        // section.
        auto* fresh = dynamic_cast<TSectEditFrm*>(frm_->FindEditor(TItemKind::Section, -1));
        QVERIFY(fresh && fresh != &editor);
        QVERIFY(editor.IsOpen());
    }

    void ToolbarsHideAndResetAndEscapeCloses()
    {
        TSectEditFrm& editor = Open(0);
        auto& mainTool = *Find<QToolBar>(editor, "MainTool");
        auto& questTool = *Find<QToolBar>(editor, "QuestTool");
        // The switches start ticked with both bars visible, so one trigger hides a bar.
        editor.ShowMainToolActn->trigger();
        editor.ShowQuestionToolActn->trigger();
        QVERIFY(!mainTool.isVisible());
        QVERIFY(!questTool.isVisible());
        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        // Resetting the bars asks first, and No has to leave them hidden.
        editor.ShowResetActn->trigger();
        QVERIFY(!mainTool.isVisible());
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        editor.ShowResetActn->trigger();
        QVERIFY(mainTool.isVisible());
        QVERIFY(questTool.isVisible());
        QVERIFY(editor.ShowMainToolActn->isChecked());
        // Checks the layout made by PlaceBars: the main bar lies wholly above the question bar.
        QVERIFY(mainTool.geometry().bottom() < questTool.geometry().top());
        QVERIFY(TDialogs::Instance().AskedMessages().back().contains("Вернуться к первоначальным настройкам вида?"));

        // Unchanged, Esc closes at once without asking.
        QTest::keyClick(Find<QLineEdit>(editor, "Edit2"), Qt::Key_Escape);
        QVERIFY(!editor.IsOpen());
    }

    void NextTakesOverTheOpenEditorOfTheNextSection()
    {
        Doc().AddSection(-1).Name = "Геометрия";
        frm_->SwitchList(TItemKind::Section);
        TSectEditFrm& second = Open(1);
        // Together with the added question this gives the second editor an unsaved name and an
        // unsaved pool, both of which have to move over.
        TypeInto(*Find<QLineEdit>(second, "Edit2"), " и стереометрия");
        PickNext(second, {0});
        second.AddQLinkActn->trigger();
        TSectEditFrm& first = Open(0);
        QVERIFY(first.NextSectActn->isEnabled());
        // Section 1 is already open elsewhere, so the first window takes over that editor's state
        // and the second one closes. No answer is queued, as neither window should ask.
        first.NextSectActn->trigger();
        QVERIFY(!second.IsOpen());
        QCOMPARE(first.GetIndex(), 1);
        // The first window had no edits of its own; the flag came over with the second editor's
        // unsaved ones.
        QVERIFY(first.IsModified());
        QCOMPARE(Find<QLineEdit>(first, "Edit2")->text(), QString("Геометрия и стереометрия"));
        QCOMPARE(Column(*Find<QTreeWidget>(first, "ListView1"), 0), QStringList({"1"}));
        // Index 1 is the last of two sections.
        QVERIFY(!first.NextSectActn->isEnabled());
        QCOMPARE(frm_->FindEditor(TItemKind::Section, 1), static_cast<IEditFrom*>(&first));
    }

    // With the options as a first run leaves them, the picker describes the question under the pointer
    // in the program's tooltip window.
    void ThePickerDescribesTheQuestionUnderThePointer()
    {
        TSectEditFrm& editor = Open(0);
        QStringList hint;
        editor.SetPickerHook([&hint](TSelectQuestDlg& picker) {
            // Runs inside the dialog's event loop, while AddQuestions is blocked in exec, so both
            // the picker and hint are still alive when the references are used.
            QTimer::singleShot(0, &picker, [&] {
                hint = HintOverRow(picker, *Find<QListWidget>(picker, "CheckListBox1"), 0);
                desktop::testing::SaveWindowPng(picker, "SectionPickerOpened");
                // Rejecting makes AddQuestions return before it changes the pool.
                picker.reject();
            });
        });
        editor.AddQLinkActn->trigger();
        // The base pool already holds questions 0 and 1, so the picker's first row is question 2,
        // numbered 3.
        QCOMPARE(hint, QStringList({"Вопрос№3", "Единичный выбор ответа", "К-во баллов: 0",
                                    "Найдите площадь круга радиусом 1 см"}));
    }

    void DeletingFromTheEditorKeepsTheLaterEditorsOnTheirSections()
    {
        Doc().AddSection(-1).Name = "Геометрия";
        Doc().AddSection(-1).Name = "Тригонометрия";
        frm_->SwitchList(TItemKind::Section);
        TSectEditFrm& last = Open(2);
        TSectEditFrm& first = Open(0);
        // Removes section 0, so the sections at 1 and 2 move down to 0 and 1.
        first.DelActn->trigger();
        QVERIFY(!first.IsOpen());
        QCOMPARE(Doc().Sections.Count(), 2);
        QCOMPARE(Column(*Find<QTreeWidget>(*frm_, "ListView1"), 1), QStringList({"Геометрия", "Тригонометрия"}));
        // The open editor was on index 2 and has to follow its section to 1, title included.
        QCOMPARE(last.GetIndex(), 1);
        QCOMPARE(last.windowTitle(), QString("Секция №2"));
        TypeInto(*Find<QLineEdit>(last, "Edit2"), " и стереометрия");
        // Saving proves that the new index is really used: with the old one the edit would not
        // reach the section now at 1.
        last.SaveActn->trigger();
        QCOMPARE(Doc().Sections.Items(1).Name, std::string("Тригонометрия и стереометрия"));
        QCOMPARE(Doc().Sections.Items(0).Name, std::string("Геометрия"));
    }
};

}  // namespace zelmora::editor

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included at the
// end of it.
ZELMORA_QT_TEST_MAIN(zelmora::editor::SectEditFrmTest)
#include "SectEditFrmTest.moc"
