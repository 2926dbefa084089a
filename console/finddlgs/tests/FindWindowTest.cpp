/*
 * Drives the console's main window through its actions and checks the search, the results filter
 * and the question shown before a long list. init() seeds a fresh set of groups, people and
 * results before the console starts, so the expected row counts follow from that data. Modal
 * dialogs block the call that opens them, so a test first registers a TModalAnswer handler or
 * queues a message box answer and then triggers the action. What a handler sees goes back to the
 * test through captured flags, and cleanup() fails a test that leaves a queued answer unused.
 */
#include "console/finddlgs/FilterDlg.h"
#include "console/finddlgs/SearchDlg.h"
#include "console/main/Form1.h"
#include "console/main/WardenryApp.h"
#include "console/main/tests/SeededConsole.h"
#include "console/settings/AppSettings.h"

#include "database/ReportRows.h"
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <memory>

namespace zelmora::console {

using desktop::TDialogs;
using desktop::testing::Find;
using desktop::testing::TModalAnswer;
using desktop::testing::Type;

// The search, the filter and the long-list question as the console's main window opens them.
class FindWindowTest : public QObject, private TSeededConsole {
    Q_OBJECT

private:
    // Keys the seeded database gave out, set again by init() before each test; the filter test
    // compares the stored filter with tenB_.
    int nineA_ = 0, tenB_ = 0, ivanov_ = 0, petrova_ = 0, algebra_ = 0;

    // Gives -1 when nothing is current, because an invalid index has row -1.
    int CurrentRow() { return List().currentIndex().row(); }
    QString Cell(int row, int column) { return Frm().ListModel().index(row, column).data().toString(); }
    // A negative row leaves neither a selection nor a current row. clearSelection() alone would
    // keep the current index, and CurrentRow() would still report the old row.
    void Select(int row)
    {
        List().selectionModel()->clearSelection();
        if (row >= 0)
            List().selectionModel()->setCurrentIndex(Frm().ListModel().index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            List().selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    }
    // Puts a result at 9:00 local time on a January day from 1 to 28, whatever the number: day 1
    // gives the 2nd, day 5 the 6th, day 27 the 28th and day 28 the 1st again.
    int Result(int user, int test, int day)
    {
        TResultInfo info;
        info.BEGDATE = FromLocal({2007, 1, 1 + day % 28, 9, 0, 0});
        info.USERID = user;
        info.TESTID = test;
        return InsertReportRow(seed_->Connection(), info);
    }
    // The search window is not modal, so trigger() returns with it open and it can be looked up as
    // a child of the main window. A missing window ends the run through qFatal, as the QVERIFY
    // macros cannot be used in a function that returns a value.
    TSearchDlg& Search()
    {
        Action("FindActn").trigger();
        auto* dialog = Frm().findChild<TSearchDlg*>("SearchDlg");
        if (!dialog)
            qFatal("no search dialog");
        return *dialog;
    }
    // Presses "Найти далее" and gives the row it selected, -1 after "Поиск завершен".
    int FindNext(TSearchDlg& dialog)
    {
        // Clears earlier messages so that the comparison below sees only what this press brings
        // up.
        TDialogs::Instance().ClearRecord();
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Find<QPushButton>(dialog, "Button1")->click();
        // One answer was queued before the click. If it has been used up, a message box came up
        // and the search is over; if it is still waiting, the press selected a row.
        const bool ended = !TDialogs::Instance().HasPendingAnswers();
        // Copied before the record is cleared, since the text is still checked below.
        const QStringList asked = TDialogs::Instance().AskedMessages();
        TDialogs::Instance().ClearRecord();
        if (ended) {
            // A box with another text also uses up the answer, so the text has to match before the
            // press counts as the end of the search.
            if (asked != QStringList{"Wardenry: Поиск завершен"})
                qFatal("unexpected message %s", qPrintable(asked.join("; ")));
            return -1;
        }
        return CurrentRow();
    }

private slots:
    // The data goes in before StartConsole(), so the lists are filled from a complete database.
    void init()
    {
        MakeFolder();
        nineA_ = seed_->AddGroup({"9А", "", false});
        tenB_ = seed_->AddGroup({"10Б", "", false});
        ivanov_ = AddPerson(*seed_, "ivanov", "Иванов", "Иван", "9А");
        petrova_ = AddPerson(*seed_, "petrova", "Петрова", "Анна", "10Б");
        AddPerson(*seed_, "alexeev", "Алексеев", "Алексей", "10Б");
        TTestInfo test;
        test.TestName = "Алгебра";
        test.TestFile = "test";
        algebra_ = seed_->AddTest(test);
        // Odd days go to ivanov_ of 9А and even days to petrova_ of 10Б: three results against
        // two, and those two fall on 3 and 5 January.
        for (int day : {1, 2, 3, 4, 5})
            Result(day % 2 == 0 ? petrova_ : ivanov_, algebra_, day);

        StartConsole(nullptr);
    }

    void cleanup()
    {
        // The console is closed first, so a message box raised while closing is counted by the
        // check below as well.
        EndConsole();
        QVERIFY(!TDialogs::Instance().HasPendingAnswers());
    }

    void searchWalksTheResultsAndTheUsers()
    {
        Frm().SelectNode("Результаты");
        QCOMPARE(Frm().ListModel().rowCount(), 5);
        // The search goes on from the selected row, so the starting point is fixed before the
        // window opens.
        Select(0);
        TSearchDlg& dialog = Search();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* columns = Find<QComboBox>(dialog, "ColumnCmb");
        QCOMPARE(columns->itemText(0), QString("Все столбцы"));
        // The extra entry is the first one, which stands for the whole row rather than one column.
        QCOMPARE(columns->count(), Frm().ListModel().columnCount() + 1);
        // Typed in lower case while the group is stored as "10Б", so a match shows that case is
        // ignored.
        Type(Find<QComboBox>(dialog, "FindTextCmb")->lineEdit(), "10б");

        // Every column, case ignored: the rows of the group after the selected one, then the end.
        QList<int> found;
        // Each press continues from the row the previous one selected; -1 ends the loop.
        for (int row = FindNext(dialog); row >= 0; row = FindNext(dialog))
            found << row;
        QCOMPARE(found.size(), 2);
        // Column 3 holds the group, so both hits must be results of petrova_.
        for (int row : found)
            QVERIFY2(Cell(row, 3) == "10Б", qPrintable(Cell(row, 3)));
        desktop::testing::SaveWindowPng(dialog, "wardenry-search");

        // A section switch hides the dialog; in the users' list without a selection row 0 comes first.
        Frm().SelectNode("Пользователи");
        QVERIFY(!dialog.isVisible());
        Select(-1);
        TSearchDlg& again = Search();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        auto* phrase = Find<QComboBox>(again, "FindTextCmb");
        // Three presses with the same phrase in the results list have left one entry in the
        // history, not three.
        QCOMPARE(phrase->count(), 1);
        // Takes the text of row 0 itself, so the first hit is known without relying on how the
        // users are sorted.
        phrase->setCurrentText(Cell(0, 0));
        Find<QCheckBox>(again, "CheckBox1")->click();
        Find<QCheckBox>(again, "CheckBox2")->click();
        // With nothing selected the walk starts at row 0 and may return it; the next press finds
        // no second match and reports the end.
        QCOMPARE(FindNext(again), 0);
        QCOMPARE(FindNext(again), -1);
        Find<QPushButton>(again, "Button2")->click();
        QVERIFY(!again.isVisible());
    }

    void filterByAGroupChosenThroughTheChooser()
    {
        Frm().SelectNode("Результаты");
        QCOMPARE(Frm().ListModel().rowCount(), 5);
        // A failed check inside a handler leaves only that handler, so these flags bring the
        // outcome out to the test body, where they are verified after the dialog has closed.
        bool refused = false;
        bool chosen = false;
        // Registered before FilterActn is triggered at the end of the test; the body runs while
        // that trigger is still waiting for the dialog to close.
        TModalAnswer filter("FilterDlg", [&](QDialog& dialog) {
            QCOMPARE(Find<QTabWidget>(dialog, "PageControl1")->currentIndex(), 0);
            QVERIFY(!Find<QSpinBox>(dialog, "Edit1")->isEnabled());
            QVERIFY(!Find<QDateEdit>(dialog, "DateTimePicker1")->isEnabled());
            Find<QRadioButton>(dialog, "RadioButton6")->click();
            QVERIFY(!Find<QSpinBox>(dialog, "Edit1")->isEnabled());
            Find<QDateEdit>(dialog, "DateTimePicker1")->setDate(QDate(2007, 1, 1));
            Find<QTimeEdit>(dialog, "DateTimePicker4")->setTime(QTime(0, 0));
            // The window ends at midnight at the start of 5 January, so a result at 9:00 on that
            // day falls outside it.
            Find<QDateEdit>(dialog, "DateTimePicker2")->setDate(QDate(2007, 1, 5));
            Find<QTimeEdit>(dialog, "DateTimePicker3")->setTime(QTime(0, 0));
            desktop::testing::SaveWindowPng(dialog, "wardenry-filter-dates");
            Find<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(1);
            Find<QRadioButton>(dialog, "RadioButton5")->click();
            QVERIFY(Find<QPushButton>(dialog, "Button1")->isEnabled());

            // Restricted without a choice: refused, the dialog stays.
            auto refuses = [&](const QString& message) {
                // refuses() is called twice, and without this the second call would also see the
                // message of the first.
                TDialogs::Instance().ClearRecord();
                TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
                Find<QPushButton>(dialog, "OKBtn")->click();
                // Both parts matter: the message must be the expected one, and the dialog must
                // still be open for another try.
                return dialog.isVisible() && TDialogs::Instance().AskedMessages() == QStringList{message};
            };
            refused = refuses("Фильтр: Выберите группу.");
            auto chooseGroup = [&](const QString& name) {
                // A second modal dialog on top of the filter. Its handler has to exist before the
                // Button1 click below, which does not return until the chooser is closed.
                TModalAnswer chooser("SetUserGroopDlg", [&](QDialog& groups) {
                    auto* list = Find<QTreeWidget>(groups, "MainLV");
                    const QList<QTreeWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
                    // The choice is made by name, so the name must match exactly one group.
                    QCOMPARE(items.size(), 1);
                    list->setCurrentItem(items.front());
                    groups.accept();
                });
                Find<QPushButton>(dialog, "Button1")->click();
                return chooser.Answered();
            };
            auto* name = Find<QLineEdit>(dialog, "Edit2");
            chosen = chooseGroup("10Б");
            QCOMPARE(name->text(), QString("10Б"));

            // The group's key is no user's: a switch to a user and back forgets it.
            Find<QRadioButton>(dialog, "RadioButton4")->click();
            QCOMPARE(name->text(), QString());
            // The flag gathers both refusals; once one has failed, the second is not tried and the
            // flag stays false.
            refused = refused && refuses("Фильтр: Выберите пользователя.");
            Find<QRadioButton>(dialog, "RadioButton5")->click();
            QCOMPARE(name->text(), QString());
            chosen = chosen && chooseGroup("10Б");
            QCOMPARE(name->text(), QString("10Б"));
            desktop::testing::SaveWindowPng(dialog, "wardenry-filter");
            Find<QPushButton>(dialog, "OKBtn")->click();
        });
        Action("FilterActn").trigger();
        QVERIFY(filter.Answered());
        QVERIFY(refused);
        QVERIFY(chosen);
        // A reference to the live settings, read after the dialog was accepted.
        const TRFilter& stored = app_->Settings().ResultFilter;
        QVERIFY(stored.FilteredByUse);
        QCOMPARE(int(stored.UseMode), 1);
        // The stored key is that of the second choice, as the first was dropped by the switch to a
        // user.
        QCOMPARE(stored.UseID, tenB_);
        QVERIFY(stored.FilteredByDate && stored.DateManual);
        QCOMPARE(stored.DateFrom, FromLocal({2007, 1, 1, 0, 0, 0}));
        QCOMPARE(stored.DateTo, FromLocal({2007, 1, 5, 0, 0, 0}));
        // Of the group's results on the 3rd and the 5th only the first is inside the window.
        QCOMPARE(Frm().ListModel().rowCount(), 1);
        QCOMPARE(Cell(0, 3), QString("10Б"));
    }

    // Above a thousand results the long-list question comes up with its box.
    void longListQuestionRemembersItsBox()
    {
        {
            // The thousand rows go in as one transaction, committed before the console reads the
            // list.
            db::Transaction transaction(seed_->Connection());
            for (int i = 0; i < 1000; ++i)
                Result(ivanov_, algebra_, i);
            transaction.Commit();
        }
        // Ticks the box and answers No: the filter stays off, while the wish not to be asked again
        // must still be kept.
        TModalAnswer offer("AdvancedMsgDlg", [&](QDialog& dialog) {
            QVERIFY(!dialog.windowTitle().isEmpty());
            QVERIFY(!Find<QLabel>(dialog, "Label1")->text().isEmpty());
            Find<QCheckBox>(dialog, "CheckBox1")->click();
            desktop::testing::SaveWindowPng(dialog, "wardenry-filter-offer");
            Find<QPushButton>(dialog, "NoBtn")->click();
        });
        Frm().SelectNode("Результаты");
        QVERIFY(offer.Answered());
        // The 1000 rows added here and the 5 from init(), as no filter was turned on.
        QCOMPARE(Frm().ListModel().rowCount(), 1005);
        QVERIFY(!app_->Settings().ShowFilterMessage);
    }
};

}  // namespace zelmora::console

ZELMORA_QT_TEST_MAIN(zelmora::console::FindWindowTest)
#include "FindWindowTest.moc"
