/*
 * Drives the console's main window and its dialogs in tests with simulated clicks and keys,
 * finding widgets by their object names and checking the outcome with Qt Test macros. Commands go
 * through Run, which prepares the answer to a dialog before triggering the action, because the
 * trigger returns only after the dialog has been dealt with. Dialogs opened from within another
 * are prepared in the same way, just before the button that opens them is pressed. The Add methods
 * all trigger the same action and differ in the dialog they expect, so the matching section must
 * be open beforehand.
 */
#include "console/main/tests/ConsoleDriving.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <utility>

namespace zelmora::console::testing {

using desktop::TDialogs;
using desktop::testing::Find;
using desktop::testing::SaveWindowPng;
using desktop::testing::Type;
using desktop::testing::WhenShown;

// This is a real mouse event at the middle of the button, so a disabled button does not react to
// it.
void Press(QWidget& window, const char* button) { QTest::mouseClick(Find<QAbstractButton>(window, button), Qt::LeftButton); }

void PressOk(QDialog& dialog) { Find<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok)->click(); }

void Retype(QLineEdit* edit, const QString& text)
{
    // Fields that may already hold a value are emptied first, so that the typed text replaces it.
    // In an empty field the Delete key simply does nothing.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    Type(edit, text);
}

QStringList Captions(QTreeWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(0);
    return texts;
}

void SelectOnly(QTreeWidget& list, const QString& caption)
{
    // The old selection is dropped before the search, so a caption that is not in the list leaves
    // nothing selected.
    list.clearSelection();
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        if (list.topLevelItem(i)->text(0) == caption) {
            list.setCurrentItem(list.topLevelItem(i));
            list.topLevelItem(i)->setSelected(true);
        }
    }
}

TConsoleDriver::TConsoleDriver(TForm1& form, QString picturePrefix) : form_(form), prefix_(std::move(picturePrefix)) {}

QTreeView& TConsoleDriver::List() { return *Find<QTreeView>(form_, "ListView1"); }

QAction& TConsoleDriver::Action(const char* name) { return *Find<QAction>(form_, name); }

QStringList TConsoleDriver::Column(int column)
{
    QStringList texts;
    // The texts come from the model in its row order, so an index in the result is also a model
    // row; ClickRow relies on this.
    for (int row = 0; row < form_.ListModel().rowCount(); ++row)
        texts << form_.ListModel().index(row, column).data().toString();
    return texts;
}

void TConsoleDriver::Open(const QString& node)
{
    auto* tree = Find<QTreeWidget>(form_, "TreeView1");
    const QList<QTreeWidgetItem*> found = tree->findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!found.isEmpty(), qPrintable(node));
    // The click needs a position inside the viewport, and visualItemRect gives a usable one only
    // for an item in view. Scrolling also expands collapsed parents. If several nodes bear the
    // text, the first one found is used.
    tree->scrollToItem(found.front());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.front()).center());
    QCOMPARE(tree->currentItem()->text(0), node);
}

void TConsoleDriver::ClickRow(const QString& caption)
{
    // The first row with exactly this caption is taken; indexOf gives -1 when there is none, and
    // the check then fails with the caption as its message.
    const int row = Column(0).indexOf(caption);
    QVERIFY2(row >= 0, qPrintable(caption));
    const QModelIndex index = form_.ListModel().index(row, 0);
    List().scrollTo(index);
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().visualRect(index).center());
    // The current row is compared by its first cell, so a click that landed on another row is
    // noticed here.
    QCOMPARE(List().currentIndex().siblingAtColumn(0).data().toString(), caption);
}

void TConsoleDriver::Run(const char* action, const char* dialog, std::function<void(QDialog&)> user)
{
    // The answer has to exist before the trigger, since the dialog opens and closes inside that
    // call. Answered then tells a command that showed the expected dialog from one that never
    // opened it.
    TAnswer answer(dialog, std::move(user));
    Action(action).trigger();
    QVERIFY2(answer.Answered(), dialog);
}

void TConsoleDriver::DeleteRow(const QString& caption)
{
    ClickRow(caption);
    // The reply is set ahead because the question comes up during the trigger, when the test has
    // no chance to step in.
    TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
    Action("DeleteActn").trigger();
    QVERIFY2(!Column(0).contains(caption), qPrintable(caption));
}

void TConsoleDriver::ExpectReadableColumns()
{
    // The stretched column takes what the others leave.
    const QHeaderView& header = *List().header();
    for (int column = 0; column < header.count(); ++column) {
        if (header.sectionResizeMode(column) == QHeaderView::Stretch)
            continue;
        // The cast is needed because QTreeView makes this method protected while its base class
        // has it public; the call is virtual, so the tree's own version still runs. It measures
        // the cells, not the header captions.
        const int needed = static_cast<QAbstractItemView&>(List()).sizeHintForColumn(column);
        QVERIFY2(header.sectionSize(column) >= needed,
                 qPrintable(form_.ListModel().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
    }
}

void TConsoleDriver::Picture(const QString& name)
{
    ExpectReadableColumns();
    // The tool bar lays out its shown commands on the next turn of the event loop.
    QCoreApplication::processEvents();
    SaveWindowPng(form_, PictureName(name));
}

void TConsoleDriver::AddGroup(const QString& name, const QString& notes, bool picture)
{
    Run("AddActn", "EditGroopDlg", [&](QDialog& dialog) {
        Type(Find<QLineEdit>(dialog, "NameEdt"), name);
        Type(Find<QLineEdit>(dialog, "NotesEdt"), notes);
        if (picture)
            SaveWindowPng(dialog, PictureName("group"));
        Press(dialog, "OKBtn");
    });
}

void TConsoleDriver::AddUser(const QString& last, const QString& first, const QString& login, const QString& group,
                             const QString& password, bool picture)
{
    Run("AddActn", "EditUserDlg", [&](QDialog& dialog) {
        Type(Find<QLineEdit>(dialog, "Edit1"), last);
        Type(Find<QLineEdit>(dialog, "Edit2"), first);
        Type(Find<QLineEdit>(dialog, "Edit5"), login);
        Find<QComboBox>(dialog, "ComboBox3")->setCurrentText(group);
        // The password dialog is looked up inside the user dialog, before it is shown.
        auto& passwordDlg = *Find<QDialog>(dialog, "SetPasswordDlg");
        WhenShown(passwordDlg, [&] {
            Type(Find<QLineEdit>(passwordDlg, "PasswoedEd"), password);
            Type(Find<QLineEdit>(passwordDlg, "PasswordAgainEd"), password);
            if (picture)
                SaveWindowPng(passwordDlg, PictureName("password"));
            Press(passwordDlg, "OKBtn");
        });
        Press(dialog, "Button1");
        // By now the nested dialog is closed, and the label shows whether the password was taken
        // over.
        QCOMPARE(Find<QLabel>(dialog, "PasswordLbl")->text(), QString("Пароль будет изменен"));
        if (picture)
            SaveWindowPng(dialog, PictureName("user"));
        Press(dialog, "OKBtn");
    });
}

void TConsoleDriver::AddMarkProfile(const QString& name, const QString& lowest, bool picture)
{
    Run("AddActn", "EditMarkDlg", [&](QDialog& dialog) {
        Retype(Find<QLineEdit>(dialog, "Edit2"), name);
        Retype(Find<QLineEdit>(dialog, "Edit1"), lowest);
        // Each pair is entered through its own opening of the small dialog: 85 gives "5", 70 gives
        // "4" and 50 gives "3". The handler is therefore set up anew on each turn, and the picture
        // is taken on the last one, when percent is 50. The count of 3 after the loop confirms
        // that no entry was lost.
        for (const auto& [percent, mark] : {std::pair{85, "5"}, std::pair{70, "4"}, std::pair{50, "3"}}) {
            auto& setMark = *Find<QDialog>(dialog, "SetMarkDlg");
            WhenShown(setMark, [&] {
                Retype(Find<QLineEdit>(setMark, "Edit1"), QString::number(percent));
                Retype(Find<QLineEdit>(setMark, "Edit2"), mark);
                if (picture && percent == 50)
                    SaveWindowPng(setMark, PictureName("set-mark"));
                PressOk(setMark);
            });
            Press(dialog, "Button1");
        }
        QCOMPARE(Find<QTreeWidget>(dialog, "ListView1")->topLevelItemCount(), 3);
        if (picture)
            SaveWindowPng(dialog, PictureName("mark-profile"));
        PressOk(dialog);
    });
}

void TConsoleDriver::AddViewProfile(const QString& name, int runMode, bool picture)
{
    Run("AddActn", "EditViewProfDlg", [&](QDialog& dialog) {
        Retype(Find<QLineEdit>(dialog, "Edit1"), name);
        Find<QComboBox>(dialog, "TntComboBox1")->setCurrentIndex(runMode);
        if (picture) {
            SaveWindowPng(dialog, PictureName("view-profile"));
            // The second tab is brought up just for its picture; no option on it is changed.
            Find<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(1);
            SaveWindowPng(dialog, PictureName("view-profile-options"));
        }
        Press(dialog, "Button2");
    });
}

void TConsoleDriver::AddTest(const TTestEntry& test, bool picture)
{
    Run("AddActn", "EditTestDlg", [&](QDialog& dialog) {
        TAnswer chooseFile("SetTestFileDlg", [&](QDialog& files) {
            // The file name is queued before the press, so the file question raised by the button
            // gets its reply from the test.
            TDialogs::Instance().SetNextFileName(QString::fromStdString(test.File.string()));
            Press(files, "Button1");
            auto* list = Find<QTreeWidget>(files, "ListView1");
            QVERIFY(list->currentItem() != nullptr && list->currentItem()->isSelected());
            if (picture)
                SaveWindowPng(files, PictureName("test-file"));
            Press(files, "OKBtn");
        });
        Press(dialog, "SpeedButton1");
        QVERIFY(chooseFile.Answered());
        // The dialog first takes the name stored in the file. Checking it before retyping proves
        // that the file was really read, as the next line overwrites it.
        QCOMPARE(Find<QLineEdit>(dialog, "Edit1")->text(), test.NameInFile);
        Retype(Find<QLineEdit>(dialog, "Edit1"), test.Name);
        // An entry without participants skips the profiles too and goes straight to OK.
        if (!test.Participants.isEmpty()) {
            Find<QComboBox>(dialog, "ComboBox2")->setCurrentText(test.MarkProfile);
            Find<QComboBox>(dialog, "ComboBox3")->setCurrentText(test.ViewProfile);
            // In a combo box that is not editable, setCurrentText changes nothing when no entry
            // matches, so a missing profile would go unnoticed without these two comparisons.
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox2")->currentText(), test.MarkProfile);
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox3")->currentText(), test.ViewProfile);
            if (picture)
                SaveWindowPng(dialog, PictureName("test"));
            // The participants are on the second tab, which must be in front before its button can
            // be clicked.
            Find<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(1);
            // This chooser is searched for under the main window, not under the test dialog,
            // because it is shared between dialogs and has the main window as its parent.
            auto& appoint = *Find<QDialog>(form_, "SetAppointDlg");
            WhenShown(appoint, [&] {
                auto& list = *Find<QTreeWidget>(appoint, "ListView1");
                SelectOnly(list, test.Participants);
                if (picture)
                    SaveWindowPng(appoint, PictureName("participants"));
                Press(appoint, "OKBtn");
            });
            Press(dialog, "Button1");
            // The list must hold exactly the one chosen group, so an extra participant fails the
            // test as surely as a missing one.
            QCOMPARE(Captions(*Find<QTreeWidget>(dialog, "ListView1")), QStringList{test.Participants});
            if (picture)
                SaveWindowPng(dialog, PictureName("test-participants"));
        }
        Press(dialog, "OKBtn");
    });
}

}  // namespace zelmora::console::testing
