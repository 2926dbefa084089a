/*
 * Drives the options dialog with simulated clicks and keys, then checks the widgets, the database
 * rows and the ini file. The steps given to WhenShown run while exec holds the test, so they end
 * by pressing OKBtn or CancelBtn, and the stored results are compared after exec returns. A
 * program folder is made for each test, and the settings object in it is what the dialog reads and
 * changes.
 */
#include "console/optionsdlg/OptionsDlg.h"

#include "console/core/tests/ConsoleFixture.h"
#include "console/settings/AppSettings.h"
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>

namespace zelmora::console {

namespace {

using desktop::testing::Find;
using desktop::testing::Type;
using desktop::testing::WhenShown;

// A program folder with the server's database, the console's layer on it and its settings there.
class TProgram : public testing::ConsoleFixture {
public:
    TProgram() : settings(folder_.Path(), folder_.Path()) {}
    // The fixture is a GoogleTest class whose TestBody is pure virtual; the empty override lets a
    // Qt test create it as a plain object.
    void TestBody() override {}
    // Opens the protected module to the Qt test class, which does not derive from the fixture.
    TDataModule2& Module() { return module_; }
    using ConsoleFixture::FailOn;
    using ConsoleFixture::Snapshot;

    // Returns Qt strings so that QCOMPARE can compare the whole list and report where it differs.
    QStringList Rows(const std::string& sql)
    {
        QStringList rows;
        for (const std::string& row : zelmora::testing::Rows(Sql(), sql))
            rows << QString::fromStdString(row);
        return rows;
    }

    // Public, because some tests change a font here before they build the dialog, which shows the
    // values it is given.
    TAppSettins settings;
};

// Clicks near the left edge, where a check box or a radio button has its indicator whatever its width.
void Press(QWidget& window, const char* name)
{
    // Looking for the common base class lets the same helper press check boxes, radio buttons and
    // plain buttons such as OKBtn.
    auto* button = Find<QAbstractButton>(window, name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Clears the old text first, so the field ends with `text` alone; Edit3, for one, already holds a
// number when it is retyped.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->clear();
    Type(edit, text);
}

// Searches the cells of all columns for the exact text and returns the row of the first match, or
// -1 if there is none. Rows count from 0 without the header, so a number is one less than in the
// grid of TOptions.
int GridRow(QTableWidget* grid, const QString& caption)
{
    const QList<QTableWidgetItem*> found = grid->findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? -1 : found.front()->row();
}

// visualItemRect answers in viewport coordinates, so the click goes to the viewport; sent to the
// grid itself it would be off by the header's size. The cell must have an item.
void ClickCell(QTableWidget* grid, int row, int column)
{
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Brings a page to the front before its widgets are clicked: 0 holds the registration fields, 1
// the results table and 2 the protocol.
void ShowPage(QDialog& dialog, int page)
{
    Find<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(page);
}

// A face the font list offers that is not the one the settings hold.
QString OtherFamily(const QString& current)
{
    for (const QString& family : QFontDatabase::families()) {
        if (family != current)
            return family;
    }
    // With no other face installed the current one is returned. The later checks compare with the
    // returned name, so they still hold.
    return current;
}

}  // namespace

// The options dialog as an administrator drives it, on a real database and a real wardenry.ini.
class OptionsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgram> program_;

private slots:
    // Qt Test calls init before and cleanup after each test function, so no test sees the database
    // or settings of another.
    void init() { program_ = std::make_unique<TProgram>(); }
    void cleanup()
    {
        program_.reset();
        // The dialog record belongs to one shared instance that outlives program_. Left uncleared,
        // it would add to the message count that a later test expects to be 1.
        desktop::TDialogs::Instance().ClearRecord();
    }

    void EverythingChangedIsStoredAndShownAgain()
    {
        TOptionsDlg dialog(program_->Module(), program_->settings);
        // Declared outside the steps because the ini check and the second dialog need the chosen
        // face after exec has returned.
        QString family;
        WhenShown(dialog, [&] {
            QCOMPARE(dialog.windowTitle(), QString("Параметры"));
            QCOMPARE(Find<QTabWidget>(dialog, "PageControl1")->currentIndex(), 0);
            auto* grid = Find<QTableWidget>(dialog, "StringGrid1");
            QCOMPARE(grid->rowCount(), 14);
            QCOMPARE(grid->horizontalHeaderItem(2)->text(), QString("Обязательное"));
            const int patronymic = GridRow(grid, "Отчество");
            const int mail = GridRow(grid, "e-mail");
            ClickCell(grid, patronymic, 2);
            QCOMPARE(grid->item(patronymic, 2)->text(), QString("Да"));
            QCOMPARE(grid->item(patronymic, 2)->checkState(), Qt::Checked);
            // Neither a click on the caption nor one on a column header may toggle anything; the
            // shown flag of the same row must still read "Да".
            ClickCell(grid, patronymic, 0);
            QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                              QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 4, 4));
            QCOMPARE(grid->item(patronymic, 1)->text(), QString("Да"));
            // Space is the keyboard's way to toggle the current cell, so it has to work without a
            // click.
            grid->setCurrentCell(mail, 1);
            QTest::keyClick(grid, Qt::Key_Space);
            QCOMPARE(grid->item(mail, 1)->text(), QString("Да"));
            Press(dialog, "CheckBox8");
            Press(dialog, "CheckBox9");
            desktop::testing::SaveWindowPng(dialog, "console-options-registration");

            ShowPage(dialog, 1);
            Retype(Find<QLineEdit>(dialog, "Edit1"), "Итоги зимней сессии");
            Find<QListWidget>(dialog, "CheckListBox1")->item(5)->setCheckState(Qt::Unchecked);
            // Entry 2 selects the table font, and the face, size and style boxes below then edit
            // that one. This is why TableFont changes in the ini file while TitleFont stays
            // "Arial;12;b".
            Find<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(2);
            auto* names = Find<QComboBox>(dialog, "ComboBox2");
            family = OtherFamily(names->currentText());
            names->setCurrentIndex(names->findText(family));
            // Sizes start at 7, so index 7 is size 14, which the sample label must show.
            Find<QComboBox>(dialog, "ComboBox3")->setCurrentIndex(7);
            Press(dialog, "CheckBox1");
            QCOMPARE(Find<QLabel>(dialog, "Panel1")->font().family(), QFont(family).family());
            QCOMPARE(Find<QLabel>(dialog, "Panel1")->font().pointSize(), 14);
            QVERIFY(Find<QLabel>(dialog, "Panel1")->font().bold());
            // Typing a number above 0 ticks the limit box without a click on it.
            Retype(Find<QLineEdit>(dialog, "Edit3"), "5");
            QVERIFY(Find<QCheckBox>(dialog, "CheckBox7")->isChecked());
            // The sort is still automatic here, so no direction can be chosen until ComboBox8
            // names a column.
            QVERIFY(!Find<QRadioButton>(dialog, "RadioButton1")->isEnabled());
            Find<QComboBox>(dialog, "ComboBox8")->setCurrentIndex(4);
            QVERIFY(Find<QRadioButton>(dialog, "RadioButton2")->isEnabled());
            Press(dialog, "RadioButton2");
            desktop::testing::SaveWindowPng(dialog, "console-options-table");

            ShowPage(dialog, 2);
            Retype(Find<QLineEdit>(dialog, "Edit2"), "Протокол зачёта");
            Find<QListWidget>(dialog, "CheckListBox2")->item(14)->setCheckState(Qt::Unchecked);
            // Entry 4 is the base font, stored as BaseFont; the italic style set next must show up
            // there.
            Find<QComboBox>(dialog, "ComboBox4")->setCurrentIndex(4);
            Press(dialog, "CheckBox5");
            QVERIFY(Find<QLabel>(dialog, "Panel2")->font().italic());
            desktop::testing::SaveWindowPng(dialog, "console-options-protocol");
            Press(dialog, "OKBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));

        QCOMPARE(program_->Rows("SELECT FLNAME,FLREGSHOW,FLREQUIRED,FLAGS FROM SystemRegFields "
                                "WHERE FLNAME IN ('SYSLOGIN','SYSPASSWORD','PATRONYMIC','MAIL') ORDER BY FL_ID"),
                 (QStringList{"SYSLOGIN|1|1|login_select", "SYSPASSWORD|0|0|", "PATRONYMIC|1|1|", "MAIL|1|0|"}));
        const IniFile ini(program_->settings.SettingsPath());
        QCOMPARE(ini.ReadString("RESULTTABLE", "Title", ""), std::string("Итоги зимней сессии"));
        // The field lists hold the indexes of the ticked items. Unticking item 5 leaves a gap
        // between 4 and 6, and unticking item 14 of the protocol ends its list at 13.
        QCOMPARE(ini.ReadString("RESULTTABLE", "Fields", ""), std::string("0;1;2;3;4;6;7;8"));
        QCOMPARE(ini.ReadString("RESULTTABLE", "TableFont", ""), family.toStdString() + ";14;b");
        QCOMPARE(ini.ReadString("RESULTTABLE", "TitleFont", ""), std::string("Arial;12;b"));
        QCOMPARE(ini.ReadInteger("RESULTTABLE", "MarkSymbolCnt", -1), 5);
        // Sort item 4 is column 3. The fallback is -9 because -1 is a real value, the automatic
        // sort, and could not be told from a missing key.
        QCOMPARE(ini.ReadInteger("RESULTTABLE_ORDER", "ColumnIndex", -9), 3);
        // The fallback is the opposite of the expected value, so a missing key fails the check.
        QCOMPARE(ini.ReadBool("RESULTTABLE_ORDER", "SortOrder", true), false);
        QCOMPARE(ini.ReadString("TESTREPORT", "Title", ""), std::string("Протокол зачёта"));
        QCOMPARE(ini.ReadString("TESTREPORT", "Fields", ""), std::string("0;1;2;3;4;5;6;7;8;9;10;11;12;13"));
        QCOMPARE(ini.ReadString("TESTREPORT", "BaseFont", ""), std::string("Arial;12;i"));

        // New settings are read from the same folders, so the second dialog shows what was written
        // to disk and not what the first one left in memory.
        TAppSettins reread(program_->settings.IniFolder, program_->settings.DisplFolder);
        TOptionsDlg again(program_->Module(), reread);
        WhenShown(again, [&] {
            auto* grid = Find<QTableWidget>(again, "StringGrid1");
            QCOMPARE(grid->item(GridRow(grid, "Отчество"), 2)->text(), QString("Да"));
            QVERIFY(Find<QCheckBox>(again, "CheckBox8")->isChecked());
            QVERIFY(Find<QCheckBox>(again, "CheckBox9")->isChecked());
            QCOMPARE(Find<QLineEdit>(again, "Edit1")->text(), QString("Итоги зимней сессии"));
            QCOMPARE(Find<QListWidget>(again, "CheckListBox1")->item(5)->checkState(), Qt::Unchecked);
            QCOMPARE(Find<QLineEdit>(again, "Edit3")->text(), QString("5"));
            QVERIFY(Find<QCheckBox>(again, "CheckBox7")->isChecked());
            QCOMPARE(Find<QComboBox>(again, "ComboBox8")->currentText(), QString("Тест"));
            QVERIFY(Find<QRadioButton>(again, "RadioButton2")->isChecked());
            // The font boxes show one category at a time, so the table font has to be selected
            // again before its face, size and style can be compared.
            Find<QComboBox>(again, "ComboBox1")->setCurrentIndex(2);
            QCOMPARE(Find<QComboBox>(again, "ComboBox2")->currentText(), family);
            QCOMPARE(Find<QComboBox>(again, "ComboBox3")->currentText(), QString("14"));
            QVERIFY(Find<QCheckBox>(again, "CheckBox1")->isChecked());
            QCOMPARE(Find<QLineEdit>(again, "Edit2")->text(), QString("Протокол зачёта"));
            Find<QComboBox>(again, "ComboBox4")->setCurrentIndex(4);
            QVERIFY(Find<QCheckBox>(again, "CheckBox5")->isChecked());
            Press(again, "CancelBtn");
        });
        QCOMPARE(again.exec(), int(QDialog::Rejected));
    }

    void ARefusedWriteKeepsTheDialogOpenWithItsInput()
    {
        // The refusal is set up before the snapshot, so the comparison at the end covers only what
        // the dialog did.
        program_->FailOn("UPDATE ON SystemRegFields", "NEW.FLNAME='SYSLOGIN'");
        const std::vector<std::string> before = program_->Snapshot();
        TOptionsDlg dialog(program_->Module(), program_->settings);
        WhenShown(dialog, [&] {
            auto* grid = Find<QTableWidget>(dialog, "StringGrid1");
            ClickCell(grid, GridRow(grid, "Имя"), 1);
            Press(dialog, "CheckBox8");
            ShowPage(dialog, 1);
            Retype(Find<QLineEdit>(dialog, "Edit1"), "Итоги");
            // The answer has to be waiting before OKBtn is pressed, because the message comes up
            // within that click.
            desktop::TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
            Press(dialog, "OKBtn");
            // A refused write must not close the dialog: the title and the tick typed before it
            // are still there, ready for another try or for Cancel.
            QVERIFY(dialog.isVisible());
            QCOMPARE(desktop::TDialogs::Instance().AskedMessages().size(), 1);
            QVERIFY(desktop::TDialogs::Instance().AskedMessages().back().startsWith("Параметры: "));
            QCOMPARE(Find<QLineEdit>(dialog, "Edit1")->text(), QString("Итоги"));
            QVERIFY(Find<QCheckBox>(dialog, "CheckBox8")->isChecked());
            Press(dialog, "CancelBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(program_->Snapshot() == before);
        // The new title stayed in the dialog's field; the settings object and the disk never
        // received it.
        QCOMPARE(program_->settings.ResultsTable.Title, std::string("Таблица результатов"));
        QVERIFY(!std::filesystem::exists(program_->settings.SettingsPath()));
    }

    // The default fonts name Arial, which few Linux machines have; the boxes show it all the same.
    void AFontTheComputerLacksIsShownByItsNameOnBothPages()
    {
        // Set before the dialog is built, so that the dialog starts from a face the computer
        // cannot offer.
        program_->settings.TestProtocol.UsanswFont.Name = "Гарнитура, которой нет";
        TOptionsDlg dialog(program_->Module(), program_->settings);
        WhenShown(dialog, [&] {
            ShowPage(dialog, 1);
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox2")->currentText(), QString("Arial"));
            ShowPage(dialog, 2);
            auto* names = Find<QComboBox>(dialog, "ComboBox5");
            QCOMPARE(names->currentText(), QString("Arial"));
            // Entry 6 is the font with the missing face. Going to it and back to entry 0 shows
            // that each category brings its own name into the box.
            Find<QComboBox>(dialog, "ComboBox4")->setCurrentIndex(6);
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox4")->currentText(), QString("Ответ пользователя"));
            QCOMPARE(names->currentText(), QString("Гарнитура, которой нет"));
            desktop::testing::SaveWindowPng(dialog, "console-options-protocol-font");
            Find<QComboBox>(dialog, "ComboBox4")->setCurrentIndex(0);
            QCOMPARE(names->currentText(), QString("Arial"));
            Press(dialog, "OKBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // OK with nothing edited must store both names as they were, not a substitute the computer
        // has.
        QCOMPARE(program_->settings.TestProtocol.UsanswFont.Name, std::string("Гарнитура, которой нет"));
        QCOMPARE(program_->settings.TestProtocol.TitleFont.Name, std::string("Arial"));
    }

    void AnOddSizeShowsNoSizeAndAutoSortNoDirection()
    {
        // 40 lies beyond the 24 sizes from 7 to 30, so the box has nothing to select and shows
        // index -1.
        program_->settings.ResultsTable.TitleFont.Size = 40;
        TOptionsDlg dialog(program_->Module(), program_->settings);
        WhenShown(dialog, [&] {
            auto* sizes = Find<QComboBox>(dialog, "ComboBox3");
            QCOMPARE(sizes->count(), 24);
            QCOMPARE(sizes->itemText(0), QString("7"));
            QCOMPARE(sizes->currentIndex(), -1);
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox8")->currentText(), QString("Авто"));
            QVERIFY(!Find<QRadioButton>(dialog, "RadioButton1")->isEnabled());
            QVERIFY(!Find<QRadioButton>(dialog, "RadioButton2")->isEnabled());
            // The limit starts at 0, so two presses give 2 and leave the limit box ticked. The
            // press on CheckBox7 therefore clears it and takes the number back to 0.
            Press(dialog, "UpBtn");
            Press(dialog, "UpBtn");
            QCOMPARE(Find<QLineEdit>(dialog, "Edit3")->text(), QString("2"));
            Press(dialog, "CheckBox7");
            QCOMPARE(Find<QLineEdit>(dialog, "Edit3")->text(), QString("0"));
            Press(dialog, "OKBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // An empty size box must not overwrite the stored size.
        QCOMPARE(program_->settings.ResultsTable.TitleFont.Size, 40);
        QCOMPARE(program_->settings.ResultsTable.TableSort.Column, -1);
        QCOMPARE(program_->settings.ResultsTable.MarkSymbolCnt, 0);
    }
};

}  // namespace zelmora::console

// Supplies the program's main. The moc include after it is needed because the Q_OBJECT class is
// defined in a .cpp, so its generated code has to be compiled here.
ZELMORA_QT_TEST_MAIN(zelmora::console::OptionsWindowTest)
#include "OptionsWindowTest.moc"
