/*
 * Drives the search dialog and the question picker as real widgets: key presses, clicks and
 * triggered actions go in, and the selection, the widget contents and the geometry are checked.
 * QtTest runs init() and cleanup() around each test, so each one gets a new main window with an
 * empty document over a temporary folder. The search tests trigger an action to open the dialog,
 * type through TypePhrase() and press through FindNext(), which turns one press into a row number
 * or an end mark. The picker tests build TSelectQuestDlg themselves and fill it with pointers into
 * the window's document.
 */
#include "editor/checks/MyToolTip.h"
#include "editor/main/MainFrm.h"
#include "editor/pickers/SearchDlg.h"
#include "editor/pickers/SelectQuestDlg.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/Tools.h"
#include "model/kinds/QuestionKinds.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <memory>
#include <optional>

namespace zelmora::editor {

using desktop::TDialogs;

namespace {

using desktop::testing::Find;

// Keeps the box's order, so a comparison with a QStringList checks the number and order of the
// entries as well as their texts.
QStringList Items(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

// Compared whole with the recorded message, so the part before the colon has to match too.
const QString kDone = "Quillary: Поиск завершен";

}  // namespace

// The question selection and the search, alone and over the editor's main window.
class PickerWindowsTest : public QObject {
    Q_OBJECT

private:
    // Declared in the order init() builds them. Members are destroyed in reverse, the same order
    // cleanup() uses: the window goes before the parser and settings it was built from, and the
    // folder goes last.
    std::unique_ptr<testing::TempFolder> home_;
    std::unique_ptr<TEditorSettings> settings_;
    std::unique_ptr<TTestParserObj> parser_;
    std::unique_ptr<TMainFrm> frm_;
    int ends_ = 0;  // how often "Поиск завершен" was reported

    // Looked up at each call rather than kept, so no pointer outlives the window that init()
    // replaces.
    QTreeWidget& List() { return *Find<QTreeWidget>(*frm_, "ListView1"); }
    QAction& Action(const char* name) { return *frm_->findChild<QAction*>(name); }
    // findChild() searches below the main window, so the dialog has to exist as its descendant;
    // the tests call this only after triggering SearchActn.
    TSearchDlg& SearchDlg() { return *frm_->findChild<TSearchDlg*>("SearchDlg"); }
    // No selection and several selected rows both give -1, so a match with a row number also
    // proves that no other row is selected.
    int Selected()
    {
        const auto rows = List().selectedItems();
        return rows.size() == 1 ? List().indexOfTopLevelItem(rows.front()) : -1;
    }
    // Clears explicitly, so that the new row is the only one selected whatever the list's
    // selection mode does with earlier ones; Selected() needs exactly one.
    void Select(int row)
    {
        List().clearSelection();
        List().setCurrentItem(List().topLevelItem(row));
    }
    // One "Найти далее": the row selected after it, or -1 when it reported the end. An answer waits for
    // the message box so that an unexpected end cannot block the test.
    int FindNext()
    {
        TDialogs& dialogs = TDialogs::Instance();
        dialogs.SetNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(Find<QPushButton>(SearchDlg(), "Button1"), Qt::LeftButton);
        // Only a message box uses up the answer. If it is still pending after the click, no box
        // came up and the selection is the result. ClearRecord() must then drop it, or cleanup()
        // would fail a test whose last press found a row.
        if (dialogs.HasPendingAnswers()) {
            dialogs.ClearRecord();
            return Selected();
        }
        // The text is copied out before the record is cleared.
        const QString asked = dialogs.AskedMessages().back();
        dialogs.ClearRecord();
        // No test expects -2, so an unexpected message fails the comparison instead of passing for
        // the end.
        if (asked != kDone)
            return -2;
        ++ends_;
        return -1;
    }
    void TypePhrase(const QString& phrase)
    {
        // The characters travel as the text of the key events, which is what a line edit inserts;
        // the key code itself stays unknown.
        QLineEdit* edit = Find<QComboBox>(SearchDlg(), "ComboBox2")->lineEdit();
        // Without this the new phrase would be appended to the one typed before.
        edit->clear();
        // A key press per character: keyClicks takes Latin letters only.
        for (const QChar c : phrase)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Four questions of a geometry test; "площадь" stands in the first and the last.
    void FillQuestions()
    {
        TTestDoc& doc = frm_->Document();
        for (const char* html : {"<p>Найдите площадь круга радиусом 1 см</p>", "<p>Отметьте чётные числа</p>",
                                 "<p>Как называется сторона прямоугольного треугольника против прямого угла?</p>",
                                 "<p>Вычислите <b>площадь</b> квадрата со стороной 7 см</p>"})
            doc.AddQuestion(kSingleKind, -1)->Content.AddText(html);
        TSection& section = doc.AddSection(-1);
        section.Name = "Планиметрия";
        // The pool refers to questions by index from 0: the first and the last of the four.
        section.BasePool.Indexes = {0, 3};
        // Comes last, when the document is complete, so that the list shows all four rows.
        frm_->SwitchList(TItemKind::Question);
    }

    // The dialog as it stands over the main window, in one picture.
    void SaveOverMainWindow(QWidget& dialog, const QString& name)
    {
        QPixmap picture = frm_->grab();
        QPainter painter(&picture);
        // For top-level windows both geometries are screen coordinates without the frame, so their
        // difference is the place inside the grabbed picture: a dialog at (300, 200) over a window
        // at (100, 50) is drawn at (200, 150).
        painter.drawPixmap(dialog.geometry().topLeft() - frm_->geometry().topLeft(), dialog.grab());
        // The painter has to finish with the pixmap before the label takes it.
        painter.end();
        // SaveWindowPng() works on a widget, so a label of exactly the picture's size carries it.
        QLabel shot;
        shot.setPixmap(picture);
        shot.resize(picture.size());
        desktop::testing::SaveWindowPng(shot, name);
    }

private slots:
    void init()
    {
        // Runs before each test, so the registration has to bear being repeated.
        RegisterQuestionKinds();
        home_ = std::make_unique<testing::TempFolder>();
        settings_ = std::make_unique<TEditorSettings>(home_->Path() / "config", home_->Path() / "data");
        parser_ = std::make_unique<TTestParserObj>();
        frm_ = std::make_unique<TMainFrm>(*settings_, *parser_);
        frm_->resize(900, 560);
        frm_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm_.get()));
        // The dialog recorder is one instance for the whole process, and QtTest runs all slots on
        // one test object, so both the record and the count of ends would carry over from the
        // previous test.
        TDialogs::Instance().ClearRecord();
        ends_ = 0;
    }

    void cleanup()
    {
        // A leftover answer means that a message box the test counted on never came up.
        QVERIFY2(!TDialogs::Instance().HasPendingAnswers(), "an answer given in advance was never asked for");
        frm_.reset();
        parser_.reset();
        settings_.reset();
        home_.reset();
    }

    // One long session in which each step starts from the row the step before left selected. Rows
    // 0 and 3 match; from row 2 the first pass runs 3, 0, 1, 2.
    void SearchFindsAPhraseRoundTheQuestionsAndReportsTheEnd()
    {
        QVERIFY(!Action("SearchActn").isEnabled());
        FillQuestions();
        QVERIFY(Action("SearchActn").isEnabled());
        Select(2);
        Action("SearchActn").trigger();
        // Polled, since the dialog need not be visible at the moment trigger() returns.
        QTRY_VERIFY(SearchDlg().isVisible());
        // Modeless, so the main window stays usable under it; the deletion test depends on that.
        QVERIFY(!SearchDlg().isModal());
        QVERIFY(SearchDlg().windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(SearchDlg().windowTitle(), QString("Поиск"));
        QCOMPARE(SearchDlg().ListView(), &List());
        QCOMPARE(SearchDlg().ItemKind(), TItemKind::Question);
        QCOMPARE(Items(*Find<QComboBox>(SearchDlg(), "ComboBox1")),
                 QStringList({"Вопрос целиком", "Текст вопроса", "Описание ответа", "Правильный ответ"}));
        QVERIFY(frm_->frameGeometry().contains(SearchDlg().geometry().center()));

        // The phrase in capitals finds the small letters of rows 3 and 0 (after wrapping), then the
        // rest of the pass is examined and the end is reported, again at every further press.
        TypePhrase("ПЛОЩАДЬ");
        QCOMPARE(FindNext(), 3);
        SaveOverMainWindow(SearchDlg(), "SearchDlg-over-MainFrm");
        QCOMPARE(FindNext(), 0);
        QCOMPARE(FindNext(), -1);
        QCOMPARE(FindNext(), -1);
        // Reporting the end leaves the selection alone: row 0, found last, is where the next pass
        // starts.
        QCOMPARE(Selected(), 0);
        QCOMPARE(Items(*Find<QComboBox>(SearchDlg(), "ComboBox2")), QStringList({"ПЛОЩАДЬ"}));

        // A changed option starts a new pass from the selection: with the case kept nothing matches.
        QTest::mouseClick(Find<QCheckBox>(SearchDlg(), "CheckBox2"), Qt::LeftButton);
        QCOMPARE(FindNext(), -1);
        QTest::mouseClick(Find<QCheckBox>(SearchDlg(), "CheckBox2"), Qt::LeftButton);
        // Row 0 is still selected, so the pass examines 1 and 2 and then finds 3.
        QCOMPARE(FindNext(), 3);

        // One field only: the answers hold no "площадь".
        Find<QComboBox>(SearchDlg(), "ComboBox1")->setCurrentIndex(2);
        QCOMPARE(FindNext(), -1);
        Find<QComboBox>(SearchDlg(), "ComboBox1")->setCurrentIndex(1);

        // Searching again for a phrase already searched, in other letters, keeps one entry.
        TypePhrase("Площадь");
        // The fruitless search of the answers left row 3 selected, so this pass wraps at once and
        // meets row 0 first.
        QCOMPARE(FindNext(), 0);
        QCOMPARE(Items(*Find<QComboBox>(SearchDlg(), "ComboBox2")), QStringList({"ПЛОЩАДЬ"}));
        // Two ends after the first pass, one with the case kept and one in the answers: 2 + 1 + 1.
        QCOMPARE(ends_, 4);

        QTest::mouseClick(Find<QPushButton>(SearchDlg(), "Button2"), Qt::LeftButton);
        QVERIFY(!SearchDlg().isVisible());
    }

    void SearchGoesOnOverTheRowsLeftAfterADeletion()
    {
        FillQuestions();
        Select(0);
        Action("SearchActn").trigger();
        QTRY_VERIFY(SearchDlg().isVisible());
        TypePhrase("площадь");
        // From row 0 the pass runs 1, 2, 3, 0: the starting row comes last and is found as well.
        QCOMPARE(FindNext(), 3);
        QCOMPARE(FindNext(), 0);
        QCOMPARE(FindNext(), -1);

        // Rows 2 and 3 go while the dialog stays open; the selection moves to the last row left.
        List().clearSelection();
        List().topLevelItem(2)->setSelected(true);
        List().topLevelItem(3)->setSelected(true);
        // The deletion asks for confirmation; the answer is given in advance so that the box
        // cannot block the test.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Action("DeleteItemActn").trigger();
        QCOMPARE(List().topLevelItemCount(), 2);
        QCOMPARE(Selected(), 1);
        QVERIFY(SearchDlg().isVisible());
        // The old pass had ended, but the shorter list starts a new one from row 1. It wraps to
        // row 0, where the word still stands; the next press examines row 1 and reports the end.
        QCOMPARE(FindNext(), 0);
        QCOMPARE(FindNext(), -1);
    }

    void SwitchingTheListHidesTheSearch()
    {
        FillQuestions();
        Action("SearchActn").trigger();
        QTRY_VERIFY(SearchDlg().isVisible());
        Action("SwitchSectActn").trigger();
        QVERIFY(!SearchDlg().isVisible());

        Action("SearchActn").trigger();
        QTRY_VERIFY(SearchDlg().isVisible());
        // Opened again, the dialog follows the list now shown, and the fields on offer are those
        // of a section.
        QCOMPARE(SearchDlg().ItemKind(), TItemKind::Section);
        QCOMPARE(Items(*Find<QComboBox>(SearchDlg(), "ComboBox1")),
                 QStringList({"Секция целиком", "Любой уровень", "Легкий уровень", "Средний уровень",
                              "Сложный уровень"}));
        // The section's pool holds the indexes 0 and 3, which its searched text counts from 1.
        TypePhrase("1,4");
        QCOMPARE(FindNext(), 0);

        // An empty list leaves nothing to search.
        Action("SwitchMsgActn").trigger();
        QVERIFY(!SearchDlg().isVisible());
        QVERIFY(!Action("SearchActn").isEnabled());
    }

    void TheDialogMovesOffTheRowItFound()
    {
        // Numbers run from 1 to 30, so the phrase "Вопрос 3" matches just numbers 3 and 30, rows 2
        // and 29: one near the top of the list and one at its end.
        for (int i = 0; i < 30; ++i)
            frm_->Document().AddQuestion(kSingleKind, -1)->Content.AddText("<p>Вопрос " + std::to_string(i + 1) + "</p>");
        frm_->SwitchList(TItemKind::Question);
        Select(0);
        Action("SearchActn").trigger();
        QTRY_VERIFY(SearchDlg().isVisible());
        TypePhrase("Вопрос 3");
        for (int expected : {2, 29}) {
            // Lay the dialog over the row it is about to find.
            QTreeWidgetItem* item = List().topLevelItem(expected);
            // Scrolled before measuring, since the row's rectangle is relative to the viewport and
            // shifts with the scroll position.
            List().scrollToItem(item);
            const QRect rect = List().visualItemRect(item);
            // Turned into screen coordinates to be comparable with the dialog's position.
            const int rowTop = List().viewport()->mapToGlobal(rect.topLeft()).y();
            SearchDlg().move(SearchDlg().frameGeometry().left(), rowTop - 10);
            // A move may take effect later, so the position is awaited; otherwise the search could
            // start with the dialog still elsewhere.
            QTRY_COMPARE(SearchDlg().frameGeometry().top(), rowTop - 10);
            QCOMPARE(FindNext(), expected);
            const int top = SearchDlg().frameGeometry().top();
            const bool upper = rect.top() < List().viewport()->height() / 2;
            // In the upper half of the list the dialog goes below the row's top, otherwise it ends
            // 5 pixels above the row: with the row at 500 and a dialog 200 high, its top is 500 -
            // 200 - 5 = 295.
            QCOMPARE(top, upper ? rowTop + 30 : rowTop - SearchDlg().frameGeometry().height() - 5);
        }
    }

    void SelectQuestShowsRowsAndReturnsTheTicks()
    {
        FillQuestions();
        TTestDoc& doc = frm_->Document();
        TSelectQuestDlg dlg(frm_.get());
        dlg.setWindowTitle("Вопросы секции");
        // The rows point at the document's own questions and sections, so the document has to
        // outlive their use.
        dlg.AddItem("1. Найдите площадь круга радиусом 1 см", &doc.Questions.Items(0), kBlackColor);
        dlg.AddItem("2. Отметьте чётные числа", &doc.Questions.Items(1), kRedColor);
        dlg.AddItem("3. Как называется сторона прямоугольного треугольника против прямого угла?",
                    &doc.Questions.Items(2), kBlackColor);
        dlg.AddItem("Планиметрия", &doc.Sections.Items(0), kBlackColor);
        // The empty braces give a row without an object.
        dlg.AddItem("Отлично", {}, kRedColor);
        dlg.SetChecked(0, true);
        QCOMPARE(dlg.Count(), 5);

        auto& list = *Find<QListWidget>(dlg, "CheckListBox1");
        QCOMPARE(list.item(1)->foreground().color(), QColor(Qt::red));
        QCOMPARE(list.item(0)->foreground().color(), QColor(Qt::black));
        QCOMPARE(list.item(0)->checkState(), Qt::Checked);

        // exec() blocks in its own event loop, so the input is queued beforehand; the zero timer
        // fires once that loop runs.
        QTimer::singleShot(0, &dlg, [&] {
            // The author ticks row 2 with the space key and unticks row 0.
            list.setFocus();
            for (int row : {1, 0}) {
                // Space toggles the current row: row 1 becomes ticked, and row 0, ticked by
                // SetChecked() above, becomes unticked.
                list.setCurrentRow(row);
                QTest::keyClick(&list, Qt::Key_Space);
            }
            desktop::testing::SaveWindowPng(dlg, "SelectQuestDlg");
            QTest::mouseClick(Find<QPushButton>(dlg, "OKBtn"), Qt::LeftButton);
        });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        // Read after the dialog has closed, so the ticks made in the list must still be available
        // then.
        QCOMPARE((QList<bool>{dlg.Checked(0), dlg.Checked(1), dlg.Checked(2), dlg.Checked(3), dlg.Checked(4)}),
                 (QList<bool>{false, true, false, false, false}));
        QCOMPARE(std::get<const TQuestion*>(dlg.ItemData(1)), &doc.Questions.Items(1));
        // Indexes on either side of 0 to 4 give the empty alternative instead of an error.
        QVERIFY(std::holds_alternative<std::monostate>(dlg.ItemData(-1)));
        QVERIFY(std::holds_alternative<std::monostate>(dlg.ItemData(5)));

        // The same dialog runs a second time, so its result has to come from this run and not from
        // the accepted one.
        QTimer::singleShot(0, &dlg, [&] { QTest::mouseClick(Find<QPushButton>(dlg, "CancelBtn"), Qt::LeftButton); });
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    }

    // The rows' hints are the program's own tooltip window: the description of the question or
    // section at level 2, else the full text of a row the list cuts off; rows without an object none.
    void SelectQuestTooltipsFollowTheLevels()
    {
        FillQuestions();
        TTestDoc& doc = frm_->Document();
        TSelectQuestDlg dlg(frm_.get());
        // The row order differs from the document's: row 0 is question 2 and row 1 is question 0.
        dlg.AddItem("3. Как называется сторона прямоугольного треугольника против прямого угла?",
                    &doc.Questions.Items(2), kBlackColor);
        dlg.AddItem("1. Площадь", &doc.Questions.Items(0), kBlackColor);
        dlg.AddItem("Планиметрия", &doc.Sections.Items(0), kBlackColor);
        // A long text without an object: it must stay without a hint at both pairs of levels.
        dlg.AddItem("Ни одна секция не пройдена, все результаты теста ниже среднего уровня", {}, kBlackColor);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Narrowed by the author, so that the first row is cut off.
        dlg.resize(311, 212);
        auto& list = *Find<QListWidget>(dlg, "CheckListBox1");
        // Waits until the layout has passed the new size on, and makes sure that row 0 really is
        // wider than the list; otherwise no full-text hint would be due.
        QTRY_VERIFY(list.viewport()->width() < list.fontMetrics().horizontalAdvance(list.item(0)->text()));
        auto* tip = dlg.findChild<TMyToolTip*>();
        QVERIFY(tip);
        // Closes the tip first, so that Shown() speaks for this row alone, then sends the tooltip
        // event straight to the viewport without the usual hover delay. An empty list means that
        // no tip came up.
        const auto hover = [&](int row) {
            tip->Close();
            const QPoint pos = list.visualItemRect(list.item(row)).center();
            QHelpEvent event(QEvent::ToolTip, pos, list.viewport()->mapToGlobal(pos));
            QCoreApplication::sendEvent(list.viewport(), &event);
            QStringList lines;
            if (tip->Shown())
                for (int i = 0; i < tip->Lines.Count(); ++i)
                    lines << tip->Lines.Items(i).Text;
            return lines;
        };

        // The first level is for questions, the second for sections. Question row 0 is below level
        // 2 and cut off, so its own text shows; row 1 fits and gets nothing.
        dlg.SetHintLevels(0, 2);
        QCOMPARE(hover(0), QStringList({list.item(0)->text()}));
        QVERIFY(tip->isVisible());
        desktop::testing::SaveWindowPng(*tip, "SelectQuestFullTextTip");
        QCOMPARE(hover(1), QStringList());
        // value(0) gives an empty string if no tip came up, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(hover(2).value(0), QString("Секция№1: \"Планиметрия\""));
        QCOMPARE(hover(3), QStringList());

        // With the levels swapped, the question is described although its text fits, and the
        // section, short and now below level 2, gets nothing.
        dlg.SetHintLevels(2, 0);
        QCOMPARE(hover(1), QStringList({"Вопрос№1", "Единичный выбор ответа", "К-во баллов: 0",
                                        "Найдите площадь круга радиусом 1 см"}));
        QCOMPARE(hover(2), QStringList());
        QCOMPARE(hover(3), QStringList());
    }

    // Every row's text shows when the dialog opens, as far as the screen allows.
    void SelectQuestOpensAtASizeThatShowsItsRows()
    {
        FillQuestions();
        TTestDoc& doc = frm_->Document();
        TSelectQuestDlg dlg(frm_.get());
        dlg.setWindowTitle("Вопросы секции");
        for (int i = 0; i < doc.Questions.Count(); ++i)
            dlg.AddItem(std::to_string(i + 1) + ": " + HtmlToPlainText(doc.Questions.Items(i).Content.GetText()),
                        &doc.Questions.Items(i), kBlackColor);
        // The test sets no size itself, so what is measured below is the size the dialog chose.
        dlg.CentreOn(*frm_);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto& list = *Find<QListWidget>(dlg, "CheckListBox1");
        desktop::testing::SaveWindowPng(dlg, "SelectQuestOpened");
        // In an unscrolled list, room for the bottom of the last row means room for all rows above
        // it.
        QVERIFY(list.viewport()->height() >= list.visualItemRect(list.item(list.count() - 1)).bottom());
        // The check keeps 20 pixels beyond the text's width: a text 200 wide in a row starting at
        // 0 needs a viewport of at least 221.
        for (int row = 0; row < list.count(); ++row)
            QVERIFY2(list.visualItemRect(list.item(row)).left() + list.fontMetrics().horizontalAdvance(list.item(row)->text()) + 20 <
                         list.viewport()->width(),
                     qPrintable(list.item(row)->text()));
    }
};

}  // namespace zelmora::editor

// The .moc include has to follow the class: it holds the meta-object code of a Q_OBJECT class
// defined in a .cpp file, through which QtTest finds the slots to run.
ZELMORA_QT_TEST_MAIN(zelmora::editor::PickerWindowsTest)
#include "PickerWindowsTest.moc"
