/*
 * Drives both options windows through their real widgets and checks what they show and what the
 * caller gets back. Edit blocks in a modal loop, so each test first hands WhenShown the steps to
 * run inside the window, then calls Edit. The steps must end by pressing a button that closes the
 * dialog, or Edit would not return. Widgets are looked up by object name, so renaming one in a
 * dialog's constructor breaks these tests.
 */
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "editor/options/PageSettingsDlg.h"
#include "editor/options/TestOptionsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>

namespace zelmora::editor {

namespace {

using desktop::testing::Find;
using desktop::testing::WhenShown;
using desktop::testing::Type;

// Clicks the real button, so the signal connections and the dialog's accept or reject run as they
// do for a user.
void Press(QDialog& dialog, QDialogButtonBox::StandardButton button)
{
    Find<QDialogButtonBox>(dialog, "Buttons")->button(button)->click();
}

// Selecting the old text first makes the first key replace it. Each key is a separate change:
// typing "420" into a size field passes through 4 and 42, and the dialog redraws at each step
// without disturbing the typing.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

}  // namespace

// The test properties and page settings windows as their user drives them.
class OptionsWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function. The dialogs object is a shared instance, so
    // without clearing, messages from one test would be counted in the next.
    void cleanup() { desktop::TDialogs::Instance().ClearRecord(); }

    void TestOptionsShowsTheTestAndTakesBackAnEditedAbstract()
    {
        TTestOptionsDlg dialog;
        TTestProperties test{"Физика", "Иванов", {"Механика", "Оптика"}, "UTF-16"};
        bool modified = false;
        WhenShown(dialog, [&] {
            QCOMPARE(Find<QLineEdit>(dialog, "Edit1")->text(), QString("Физика"));
            QCOMPARE(Find<QLineEdit>(dialog, "Edit2")->text(), QString("Иванов"));
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox1")->currentText(), QString("Юникод (UTF-16)"));
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox1")->count(), 4);
            auto* memo = Find<QPlainTextEdit>(dialog, "Memo1");
            QCOMPARE(memo->toPlainText(), QString("Механика\nОптика"));
            // Filling the four controls must not have counted as an edit.
            QVERIFY(!dialog.Modified());
            // Return at the end of the text starts a third line, so what is typed next becomes a
            // new abstract entry instead of extending "Оптика".
            memo->moveCursor(QTextCursor::End);
            QTest::keyClick(memo, Qt::Key_Return);
            Type(memo, "Термодинамика");
            desktop::testing::SaveWindowPng(dialog, "test-options");
            Press(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(dialog.Edit(test, modified));
        QVERIFY(modified);
        QCOMPARE(test, (TTestProperties{"Физика", "Иванов", {"Механика", "Оптика", "Термодинамика"}, "UTF-16"}));
    }

    void TestOptionsOkWithoutChangesLeavesTheFlagAndCancelDropsEdits()
    {
        // One dialog serves three sessions in a row, which also shows that each Edit starts from
        // the caller's data and a cleared Modified.
        TTestOptionsDlg dialog;
        const TTestProperties original{"Физика", "Иванов", {"Механика"}, "Windows-1251"};
        TTestProperties test = original;
        bool modified = false;
        WhenShown(dialog, [&] { Press(dialog, QDialogButtonBox::Ok); });
        QVERIFY(dialog.Edit(test, modified));
        QVERIFY(!modified);
        QCOMPARE(test, original);

        WhenShown(dialog, [&] {
            Type(Find<QLineEdit>(dialog, "Edit1"), " и химия");
            // Moves from position 3, Windows-1251, to position 2. The edits reach the dialog's own
            // state at once, as the next two checks show, yet Cancel must keep them from the
            // caller.
            Find<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(2);
            QVERIFY(dialog.Modified());
            QCOMPARE(dialog.GetEncoding(), std::string("ISO-8859-1"));
            Press(dialog, QDialogButtonBox::Cancel);
        });
        QVERIFY(!dialog.Edit(test, modified));
        QVERIFY(!modified);
        QCOMPARE(test, original);

        WhenShown(dialog, [&] {
            // Changing the encoding alone is enough to raise the flag: position 0 is UTF-8, while
            // the test still holds Windows-1251 after the cancelled session.
            Find<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(0);
            Press(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(dialog.Edit(test, modified));
        QVERIFY(modified);
        QCOMPARE(test.Encoding, std::string("UTF-8"));
    }

    void PageSettingsLandscapeSwapsTheLabelsAndStoresTheTurnedPage()
    {
        TPageSettingsDlg dialog;
        TPageLayout page;  // A4 portrait
        WhenShown(dialog, [&] {
            auto* label5 = Find<QLabel>(dialog, "Label5");
            auto* label6 = Find<QLabel>(dialog, "Label6");
            QCOMPARE(Find<QSpinBox>(dialog, "UpDown5")->value(), 210);
            QCOMPARE(Find<QSpinBox>(dialog, "UpDown6")->value(), 297);
            QCOMPARE(label5->text(), QString("Ширина:"));
            QCOMPARE(label6->text(), QString("Высота:"));
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox1")->currentText(), QString("A4"));
            QVERIFY(Find<QLabel>(dialog, "Image1")->isVisible());
            QVERIFY(!Find<QLabel>(dialog, "Image2")->isVisible());
            desktop::testing::SaveWindowPng(dialog, "page-settings-portrait");

            // Clicking the second button reaches the dialog through the first one's toggled
            // signal, so this also tests that the two are exclusive.
            QTest::mouseClick(Find<QRadioButton>(dialog, "RadioButton2"), Qt::LeftButton);
            QCOMPARE(label5->text(), QString("Высота:"));
            QCOMPARE(label6->text(), QString("Ширина:"));
            // Turning the page leaves the numbers where they are: 210 was the width and is now the
            // height.
            QCOMPARE(Find<QSpinBox>(dialog, "UpDown5")->value(), 210);
            QVERIFY(!Find<QLabel>(dialog, "Image1")->isVisible());
            QVERIFY(Find<QLabel>(dialog, "Image2")->isVisible());
            Find<QCheckBox>(dialog, "CheckBox1")->click();
            // "Edit1" is the text field inside "UpDown1", the left margin.
            Retype(Find<QLineEdit>(dialog, "Edit1"), "25");
            desktop::testing::SaveWindowPng(dialog, "page-settings-landscape");
            Press(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(dialog.Edit(page));
        // The stored page is the turned one: the second field, 297, comes back as the width and
        // the first, 210, as the height.
        QCOMPARE(page.PageWidth, 297);
        QCOMPARE(page.PageHeight, 210);
        QVERIFY(!page.PagePortrait);
        QVERIFY(page.PageTwo);
        QCOMPARE(page.MarginLeft, 25);
    }

    void PageSettingsPaperFollowsTheTypedSizes()
    {
        TPageSettingsDlg dialog;
        TPageLayout page;
        // In landscape the first size field shows the height, 297, and the second the width, 300.
        // "Edit6" below therefore changes the width.
        page.PagePortrait = false;
        page.PageWidth = 300;
        page.PageHeight = 297;
        WhenShown(dialog, [&] {
            auto* paper = Find<QComboBox>(dialog, "ComboBox1");
            QCOMPARE(paper->currentText(), QString("Другой..."));
            // 297 by 420 matches A3, so the combo box must follow the typed number; 300 matches no
            // paper and sends it back to "other".
            Retype(Find<QLineEdit>(dialog, "Edit6"), "420");
            QCOMPARE(paper->currentText(), QString("A3"));
            Retype(Find<QLineEdit>(dialog, "Edit6"), "300");
            QCOMPARE(paper->currentText(), QString("Другой..."));
            paper->setCurrentIndex(2);  // A5
            QCOMPARE(Find<QSpinBox>(dialog, "UpDown5")->value(), 148);
            QCOMPARE(Find<QSpinBox>(dialog, "UpDown6")->value(), 210);
            Press(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(dialog.Edit(page));
        // A5 chosen while the page lies: the shorter side, 148, is stored as the height.
        QCOMPARE(page.PageHeight, 148);
        QCOMPARE(page.PageWidth, 210);
    }

    void PageSettingsOkRefusesAPageWithoutRoomAndStaysOpen()
    {
        TPageSettingsDlg dialog;
        const TPageLayout original;
        TPageLayout page = original;
        WhenShown(dialog, [&] {
            desktop::TDialogs& dialogs = desktop::TDialogs::Instance();
            // 105 + 105 uses up the whole 210 of the page width, the smallest sum that is refused.
            Retype(Find<QLineEdit>(dialog, "Edit1"), "105");
            Retype(Find<QLineEdit>(dialog, "Edit2"), "105");
            // The answer has to be set before the click, because accept asks its question while
            // the click is being handled.
            dialogs.SetNextAnswer(QMessageBox::Ok);
            Press(dialog, QDialogButtonBox::Ok);
            QVERIFY(dialog.isVisible());
            QVERIFY(dialogs.AskedMessages().last().endsWith(
                "Поля не оставляют места для текста: уменьшите поля или увеличите размер страницы."));

            // The right margin goes back to 10, so the margins would fit the old width. With a
            // width of 0 they don't fit either, and the zero size is expected to be the reason
            // given.
            Retype(Find<QLineEdit>(dialog, "Edit2"), "10");
            Retype(Find<QLineEdit>(dialog, "Edit5"), "0");
            dialogs.SetNextAnswer(QMessageBox::Ok);
            Press(dialog, QDialogButtonBox::Ok);
            QVERIFY(dialog.isVisible());
            QVERIFY(dialogs.AskedMessages().last().endsWith("Размер страницы не может быть нулевым."));
            // Both OK presses were refused, so Cancel is what ends the modal loop.
            Press(dialog, QDialogButtonBox::Cancel);
        });
        QVERIFY(!dialog.Edit(page));
        QCOMPARE(page, original);
        // One message for each refused OK, and none for Cancel.
        QCOMPARE(desktop::TDialogs::Instance().AskedMessages().size(), 2);
    }
};

}  // namespace zelmora::editor

ZELMORA_QT_TEST_MAIN(zelmora::editor::OptionsWindowsTest)
#include "OptionsWindowsTest.moc"
