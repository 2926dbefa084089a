/*
 * Drives the mark and view profile dialogs with key presses and clicks on a real program folder,
 * then checks the files they leave. Each scenario registers a handler with WhenShown and then
 * calls LoadProfile, which shows the dialog and returns the saved file name, or nothing when the
 * dialog ended without a save. Inside the handler the widgets are found by object name. Message
 * boxes go through the shared TDialogs, which is given its answer beforehand and records what was
 * asked, so its record has to be cleared between tests.
 */
#include "console/core/tests/ConsoleFixture.h"
#include "console/profiledlgs/EditMarkDlg.h"
#include "console/profiledlgs/EditViewProfDlg.h"
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "model/MarkProfileFile.h"
#include "platform/FileNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <functional>

namespace zelmora::console {

namespace {

using desktop::testing::Find;
using desktop::testing::WhenShown;

namespace fs = std::filesystem;

// A program folder whose database the server made, with the console's layer on it.
class ProgramFolder : public testing::ConsoleFixture {
public:
    // Opens the fixture's protected module to the Qt tests, which hold the folder as a local
    // object and do not derive from it.
    TDataModule2& Module() { return module_; }
    fs::path Mark(const std::string& name) const { return module_.Paths().MarkProfilesFolder / name; }
    fs::path View(const std::string& name) const { return module_.Paths().ViewProfilesFolder / name; }

private:
    // The fixture is a GoogleTest test class, whose TestBody is pure virtual; without this empty
    // body no object of it could be made here. GoogleTest does not run the object, so SetUp and
    // TearDown are not called for it.
    void TestBody() override {}
};

// Types any text, Cyrillic included, a key press per character, over what the field held.
void Retype(QLineEdit* edit, const QString& text)
{
    // The old text has to go first, also when the new text is empty, as then no key follows to
    // replace the selection.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Each event carries its character as text under an unknown key code, since Cyrillic letters
    // have no key codes of their own in Qt.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void PressOk(QDialog& dialog)
{
    // Clicking the real button takes the dialog's own path to accept, with its checks and saving.
    Find<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok)->click();
}

// Answers the threshold dialog that `open` brings up with a percentage and a mark.
void SetMark(QDialog& owner, const std::function<void()>& open, int percent, const QString& mark,
             const QString& picture = {})
{
    // The threshold dialog is a child of the editor and exists before it is first shown, so the
    // handler can be attached now.
    auto& setMark = *Find<QDialog>(owner, "SetMarkDlg");
    // The handler must be in place before `open` runs, because the click shows the dialog and it
    // has to be answered while it is up.
    WhenShown(setMark, [&] {
        Retype(Find<QLineEdit>(setMark, "Edit1"), QString::number(percent));
        Retype(Find<QLineEdit>(setMark, "Edit2"), mark);
        // The picture is taken after both fields are filled and before OK closes the dialog.
        if (!picture.isEmpty())
            desktop::testing::SaveWindowPng(setMark, picture);
        PressOk(setMark);
    });
    open();
}

// Copies the elements into a vector so that order and repeats can be compared in one step.
std::vector<TMarkElement> Elements(const TMarkProfile& profile)
{
    return {profile.Elements.begin(), profile.Elements.end()};
}

// Joins the two columns of each row, so {90, "5"} reads "90 5".
QStringList Texts(QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + " " + list->topLevelItem(i)->text(1);
    return rows;
}

QList<bool> Checks(QListWidget* list)
{
    QList<bool> checks;
    // One flag per option in list order; a partly checked box would count as off.
    for (int i = 0; i < list->count(); ++i)
        checks << (list->item(i)->checkState() == Qt::Checked);
    return checks;
}

}  // namespace

// The mark and view profile editors as an administrator drives them, on a real program folder.
class ProfileWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function. TDialogs is one object for the whole program,
    // so messages left in it would be counted by the next test.
    void cleanup() { desktop::TDialogs::Instance().ClearRecord(); }

    void ANewMarkProfileIsBuiltRowByRowAndSavedUnderItsName()
    {
        ProgramFolder program;
        TEditMarkDlg dialog(program.Module());
        // Nothing in this block runs yet; it waits for the LoadProfile call below to show the
        // dialog.
        WhenShown(dialog, [&] {
            auto* name = Find<QLineEdit>(dialog, "Edit2");
            auto* list = Find<QTreeWidget>(dialog, "ListView1");
            auto* remove = Find<QPushButton>(dialog, "Button2");
            QCOMPARE(name->text(), QString("markProfile1"));
            QVERIFY(name->isEnabled());
            // With no row selected there is nothing to remove.
            QVERIFY(!remove->isEnabled());
            Retype(name, "Пятибалльная");
            Retype(Find<QLineEdit>(dialog, "Edit1"), "2");
            auto* add = Find<QPushButton>(dialog, "Button1");
            SetMark(dialog, [&] { add->click(); }, 90, "5", "set-mark");
            SetMark(dialog, [&] { add->click(); }, 50, "3");
            SetMark(dialog, [&] { add->click(); }, 70, "4");
            SetMark(dialog, [&] { add->click(); }, 30, "лишняя");
            // The rows stay in the order they were entered, not sorted by percentage.
            QCOMPARE(Texts(list), (QStringList{"90 5", "50 3", "70 4", "30 лишняя"}));
            list->setCurrentItem(list->topLevelItem(3));
            QVERIFY(remove->isEnabled());
            remove->click();
            // Removing the row must also leave none selected, or a second click would delete a
            // neighbour.
            QVERIFY(!remove->isEnabled());
            // A double click on a row rewrites it; below the rows it adds one.
            const QRect second = list->visualItemRect(list->topLevelItem(1));
            // Row 1 turns from "50 3" into "55 3" and keeps its place between 90 and 70.
            SetMark(dialog, [&] { QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center()); }, 55,
                    "3");
            // The point lies five pixels above the bottom of the list, below its three rows, so
            // the double click hits no row and adds "50 3" at the end.
            SetMark(dialog, [&] {
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 5));
            }, 50, "3");
            QCOMPARE(Texts(list), (QStringList{"90 5", "55 3", "70 4", "50 3"}));
            desktop::testing::SaveWindowPng(dialog, "edit-mark-profile");
            PressOk(dialog);
        });
        QCOMPARE(dialog.LoadProfile("", false), std::optional<std::string>("Пятибалльная.XML"));
        QCOMPARE(dialog.FileName(), std::string("Пятибалльная.XML"));
        const auto saved = LoadMarkProfile(program.Mark("Пятибалльная.XML"));
        QVERIFY(saved);
        QCOMPARE(saved->DefaultMark, std::string("2"));
        QVERIFY(Elements(*saved) == (std::vector<TMarkElement>{{90, "5"}, {55, "3"}, {70, "4"}, {50, "3"}}));
        // A save that goes through must not ask or tell the user anything.
        QVERIFY(desktop::TDialogs::Instance().AskedMessages().isEmpty());
    }

    void AMarkProfileIsChangedInItsFileOrCopiedUnderAFreeName()
    {
        ProgramFolder program;
        TMarkProfile stored;
        stored.DefaultMark = "неуд";
        stored.Elements.Add(60, "уд");
        // Mark("") ends in a separator, so its parent path is the profile folder itself, not the
        // folder above it.
        fs::create_directories(program.Mark("").parent_path());
        SaveMarkProfile(stored, program.Mark("Зачёт3.XML"));
        TEditMarkDlg dialog(program.Module());

        WhenShown(dialog, [&] {
            auto* name = Find<QLineEdit>(dialog, "Edit2");
            QCOMPARE(name->text(), QString("Зачёт3"));
            // A stored profile keeps its file name, so the name field is locked.
            QVERIFY(!name->isEnabled());
            QCOMPARE(Find<QLineEdit>(dialog, "Edit1")->text(), QString("неуд"));
            auto* list = Find<QTreeWidget>(dialog, "ListView1");
            QCOMPARE(Texts(list), (QStringList{"60 уд"}));
            SetMark(dialog, [&] { Find<QPushButton>(dialog, "Button1")->click(); }, 85, "отл");
            PressOk(dialog);
        });
        QCOMPARE(dialog.LoadProfile("Зачёт3.XML", false), std::optional<std::string>("Зачёт3.XML"));
        QVERIFY(Elements(*LoadMarkProfile(program.Mark("Зачёт3.XML"))) ==
                (std::vector<TMarkElement>{{60, "уд"}, {85, "отл"}}));

        // Taken after the first change, so the file now holds the rows 60 and 85. The copy and the
        // cancelled edit below must both leave these bytes alone.
        const std::string original = ReadFileBytes(program.Mark("Зачёт3.XML"));
        WhenShown(dialog, [&] {
            auto* name = Find<QLineEdit>(dialog, "Edit2");
            // The number at the end of "Зачёт3" is counted on, giving "Зачёт4" rather than
            // "Зачёт31".
            QCOMPARE(name->text(), QString("Зачёт4"));
            QVERIFY(name->isEnabled());
            QCOMPARE(Find<QTreeWidget>(dialog, "ListView1")->topLevelItemCount(), 2);
            Retype(Find<QLineEdit>(dialog, "Edit1"), "два");
            PressOk(dialog);
        });
        QCOMPARE(dialog.LoadProfile("Зачёт3.XML", true), std::optional<std::string>("Зачёт4.XML"));
        QCOMPARE(LoadMarkProfile(program.Mark("Зачёт4.XML"))->DefaultMark, std::string("два"));
        QCOMPARE(ReadFileBytes(program.Mark("Зачёт3.XML")), original);

        // Cancel must drop the typed mark: no file name comes back and the file stays the same.
        WhenShown(dialog, [&] {
            Retype(Find<QLineEdit>(dialog, "Edit1"), "x");
            Find<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Cancel)->click();
        });
        QCOMPARE(dialog.LoadProfile("Зачёт3.XML", false), std::optional<std::string>());
        QCOMPARE(ReadFileBytes(program.Mark("Зачёт3.XML")), original);
    }

    // Another console saves the profile while this one has it open: OK writes nothing, "Да" shows
    // the file as it is now and the next OK saves onto it. A file removed meanwhile closes the
    // dialog, and nothing brings it back.
    void AProfileChangedOrRemovedMeanwhileIsNeverOverwritten()
    {
        ProgramFolder program;
        TMarkProfile stored;
        stored.DefaultMark = "неуд";
        stored.Elements.Add(60, "уд");
        fs::create_directories(program.Mark("").parent_path());
        const fs::path file = program.Mark("Зачёт.XML");
        SaveMarkProfile(stored, file);
        // The other console's version differs in the default mark, so the text on screen tells
        // which version is shown.
        TMarkProfile other = stored;
        other.DefaultMark = "два";
        TEditMarkDlg dialog(program.Module());
        auto& dialogs = desktop::TDialogs::Instance();

        // Set inside the handler and checked after LoadProfile returns, as a failed Qt check in
        // the handler would only leave the handler.
        bool offered = false;
        WhenShown(dialog, [&] {
            Retype(Find<QLineEdit>(dialog, "Edit1"), "плохо");
            // Written behind the open dialog's back, after it has read the file and before OK,
            // just as another console would do it.
            SaveMarkProfile(other, file);
            // The question comes up during the click on OK, so its answer has to be set before.
            dialogs.SetNextAnswer(QMessageBox::Yes);
            PressOk(dialog);
            // After "Да" the dialog is still open and shows "два" from the file in place of the
            // typed "плохо".
            offered = dialog.isVisible() && Find<QLineEdit>(dialog, "Edit1")->text() == "два";
            SetMark(dialog, [&] { Find<QPushButton>(dialog, "Button1")->click(); }, 85, "отл");
            PressOk(dialog);
        });
        QCOMPARE(dialog.LoadProfile("Зачёт.XML", false), std::optional<std::string>("Зачёт.XML"));
        QVERIFY(offered);
        // One question for two clicks on OK: reloading took the changed file as the new starting
        // point, so the second save finds nothing to object to.
        QCOMPARE(dialogs.AskedMessages().size(), 1);
        const QString asked = dialogs.AskedMessages().front();
        QVERIFY2(asked.contains("в другой консоли"), qPrintable(asked));
        const auto saved = LoadMarkProfile(file);
        QCOMPARE(saved->DefaultMark, std::string("два"));
        // The result joins the other console's default mark with the row added here after the
        // reload.
        QVERIFY(Elements(*saved) == (std::vector<TMarkElement>{{60, "уд"}, {85, "отл"}}));

        // The file vanishes while the dialog is open. SaveProfile then rejects the dialog and
        // keeps the exception, which reaches the caller of LoadProfile once the dialog has closed.
        WhenShown(dialog, [&] {
            fs::remove(file);
            PressOk(dialog);
        });
        QVERIFY_THROWS_EXCEPTION(ERecordGone, dialog.LoadProfile("Зачёт.XML", false));
        // Saving must not make the removed file again.
        QVERIFY(!fs::exists(file));
    }

    void ARefusedNameKeepsTheDialogOpenWithItsInputAndTheMessage()
    {
        ProgramFolder program;
        TEditMarkDlg mark(program.Module());
        TEditViewProfDlg view(program.Module());
        const QString forbidden = QString::fromStdString(TProfileFolders::kForbiddenCharacters);
        // The refusals themselves are tested on the logic classes; here the point is that the
        // dialog stays open, keeps its input and shows the message once.
        const struct {
            QString name;
            QString defaultMark;
            QString message;
        } cases[] = {
            {"", "2", "Имя профиля не задано"},
            {"5?", "2", forbidden},
            {".профиль", "2", "Имя профиля не должно начинаться с точки"},
            {"Норма", "", "Минимальная оценка не задана"},
        };
        for (const auto& c : cases) {
            // Both dialogs go through the same cases, the mark dialog first.
            for (QDialog* dialog : {static_cast<QDialog*>(&mark), static_cast<QDialog*>(&view)}) {
                const bool isMark = dialog == &mark;
                // The view dialog has no default mark, so the name "Норма" would simply be saved
                // there.
                if (!isMark && c.defaultMark.isEmpty())
                    continue;
                auto& dialogs = desktop::TDialogs::Instance();
                // The record is cleared for each dialog and case, so the comparison below sees the
                // messages of this round alone.
                dialogs.ClearRecord();
                bool stayed = false;
                WhenShown(*dialog, [&] {
                    // The two dialogs number their fields differently: the name is Edit2 in the
                    // mark dialog and Edit1 in the view dialog.
                    auto* name = Find<QLineEdit>(*dialog, isMark ? "Edit2" : "Edit1");
                    Retype(name, c.name);
                    if (isMark)
                        Retype(Find<QLineEdit>(*dialog, "Edit1"), c.defaultMark);
                    // Answers the warning that the click on OK is about to raise.
                    dialogs.SetNextAnswer(QMessageBox::Ok);
                    if (isMark)
                        PressOk(*dialog);
                    else
                        Find<QPushButton>(*dialog, "Button2")->click();
                    // Read right after the refusal, while the handler still runs; once LoadProfile
                    // has returned the dialog is closed in either case.
                    stayed = dialog->isVisible() && name->text() == c.name;
                    if (c.name == "5?")
                        desktop::testing::SaveWindowPng(*dialog, isMark ? "edit-mark-refused" : "edit-view-refused");
                });
                const auto saved = isMark ? mark.LoadProfile("", false) : view.LoadProfile("", false);
                QVERIFY2(stayed, qPrintable(c.name));
                QCOMPARE(saved, std::optional<std::string>());
                // The record puts the caption before the text, which also shows that the warning
                // carries the dialog's own title.
                QCOMPARE(dialogs.AskedMessages(),
                         QStringList{dialog->windowTitle() + ": " + c.message});
            }
        }
        // is_empty throws for a path that does not exist, so the mark folder, which may not have
        // been made, is tested for existence first.
        QVERIFY(!fs::exists(program.Mark("")) || fs::is_empty(program.Mark("")));
        QVERIFY(fs::is_empty(program.View("")));
    }

    void AViewProfileIsSetOnBothPagesAndSavedExactly()
    {
        ProgramFolder program;
        TEditViewProfDlg dialog(program.Module());
        WhenShown(dialog, [&] {
            auto* name = Find<QLineEdit>(dialog, "Edit1");
            QCOMPARE(name->text(), QString("viewProfile1"));
            QVERIFY(name->isEnabled());
            auto* mode = Find<QComboBox>(dialog, "TntComboBox1");
            QCOMPARE(mode->count(), 3);
            QCOMPARE(mode->currentText(), QString("Пошаговый"));
            auto* results = Find<QCheckBox>(dialog, "CheckBox2");
            auto* report = Find<QCheckBox>(dialog, "CheckBox3");
            // A new profile shows results and protocol; the clicks below start from this state.
            QVERIFY(results->isChecked() && report->isChecked() && report->isEnabled());
            QCOMPARE(Find<QTabWidget>(dialog, "PageControl1")->currentIndex(), 0);
            desktop::testing::SaveWindowPng(dialog, "edit-view-profile-main");

            Retype(name, "Экзамен 9 «Б»");
            mode->setCurrentIndex(2);
            Find<QCheckBox>(dialog, "CheckBox1")->click();
            // Turning the results off clears and disables the protocol box. Turning them on again
            // enables the box but leaves it unchecked, so one more click is needed to get the
            // protocol back.
            results->click();
            QVERIFY(!report->isChecked() && !report->isEnabled());
            results->click();
            QVERIFY(!report->isChecked() && report->isEnabled());
            report->click();

            Find<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(1);
            auto* tree = Find<QTreeWidget>(dialog, "TreeView1");
            auto* options = Find<QListWidget>(dialog, "CheckListBox3");
            // The first group is already selected, so the check list is filled without a click in
            // the tree.
            QCOMPARE(tree->currentItem()->text(0), QString("Тестирование"));
            QCOMPARE(Checks(options), (QList<bool>{false, true, false, true, true}));
            options->item(0)->setCheckState(Qt::Checked);
            options->item(4)->setCheckState(Qt::Unchecked);
            // One check list serves all three groups, and selecting another group refills it.
            // Changes therefore have to reach the edit before the switch, or they would be lost.
            tree->setCurrentItem(tree->topLevelItem(2));
            QCOMPARE(options->count(), 11);
            QCOMPARE(options->item(10)->text(), QString("Маркер результата в заголовке вопроса"));
            options->item(10)->setCheckState(Qt::Unchecked);
            tree->setCurrentItem(tree->topLevelItem(0));
            // Back on the first group, options 0 and 4 show the changes made before the switch:
            // the first is now on and the last is off.
            QCOMPARE(Checks(options), (QList<bool>{true, true, false, true, false}));
            tree->setCurrentItem(tree->topLevelItem(1));
            options->item(4)->setCheckState(Qt::Unchecked);
            desktop::testing::SaveWindowPng(dialog, "edit-view-profile-options");
            Find<QPushButton>(dialog, "Button2")->click();
        });
        QCOMPARE(dialog.LoadProfile("", false), std::optional<std::string>("Экзамен 9 «Б».XML"));
        TViewProfile read;
        read.LoadFromFile(program.View("Экзамен 9 «Б».XML"));
        // Starts from the defaults and repeats each change made in the window, so an option
        // changed by mistake shows up as a difference.
        TViewProfile expected;
        expected.RunMode = TViewRunMode::StepWithMessages;
        expected.AllowQuestionSkip = true;
        expected.ShowReport = true;
        expected.RunSettings.Elements[0].Selected = true;
        expected.RunSettings.Elements[4].Selected = false;
        expected.EndSettings.Elements[4].Selected = false;
        expected.ReportSettings.Elements[10].Selected = false;
        QCOMPARE(read.RunMode, expected.RunMode);
        QCOMPARE(read.ShowResults, true);
        QCOMPARE(read.ShowReport, true);
        QVERIFY(read.GetXslParams() == expected.GetXslParams());

        // A change keeps the file and shows what it holds; a copy gets the next free name.
        WhenShown(dialog, [&] {
            // The dialog is the one used before, so this also checks that it returns to the first
            // group and shows the stored state.
            QVERIFY(!Find<QLineEdit>(dialog, "Edit1")->isEnabled());
            QCOMPARE(Find<QComboBox>(dialog, "TntComboBox1")->currentIndex(), 2);
            QVERIFY(Find<QCheckBox>(dialog, "CheckBox1")->isChecked());
            QCOMPARE(Find<QTreeWidget>(dialog, "TreeView1")->currentItem()->text(0), QString("Тестирование"));
            QCOMPARE(Checks(Find<QListWidget>(dialog, "CheckListBox3")), (QList<bool>{true, true, false, true, false}));
            // The box was checked, so one click turns skipping off, which the file must then show.
            Find<QCheckBox>(dialog, "CheckBox1")->click();
            Find<QPushButton>(dialog, "Button2")->click();
        });
        QCOMPARE(dialog.LoadProfile("Экзамен 9 «Б».XML", false), std::optional<std::string>("Экзамен 9 «Б».XML"));
        read.LoadFromFile(program.View("Экзамен 9 «Б».XML"));
        QVERIFY(!read.AllowQuestionSkip);

        WhenShown(dialog, [&] {
            // The name ends in a quotation mark, so 1 is added at the end; the 9 inside the name
            // is not counted on.
            QCOMPARE(Find<QLineEdit>(dialog, "Edit1")->text(), QString("Экзамен 9 «Б»1"));
            Find<QPushButton>(dialog, "Button2")->click();
        });
        QCOMPARE(dialog.LoadProfile("Экзамен 9 «Б».XML", true), std::optional<std::string>("Экзамен 9 «Б»1.XML"));
        read.LoadFromFile(program.View("Экзамен 9 «Б»1.XML"));
        QCOMPARE(read.RunMode, TViewRunMode::StepWithMessages);
    }

    void AViewProfileFileOfAnotherRootIsNotOpenedNorOverwritten()
    {
        ProgramFolder program;
        // A valid mark profile placed in the view profile folder: it is readable XML, but its root
        // is wrong for this dialog.
        const std::string foreign = "<mark-profile><for-minimum>2</for-minimum></mark-profile>";
        std::ofstream(program.View("Чужой.XML")) << foreign;
        TEditViewProfDlg dialog(program.Module());
        bool shown = false;
        // Registered just to notice whether the dialog appears; it is not expected to run.
        WhenShown(dialog, [&] { shown = dialog.isVisible(); });
        // The refusal is told in a message box even though the dialog itself is not shown, so it
        // needs an answer too.
        desktop::TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        QCOMPARE(dialog.LoadProfile("Чужой.XML", false), std::optional<std::string>());
        QCOMPARE(desktop::TDialogs::Instance().AskedMessages(),
                 QStringList{"Профиль отображения: " + QString::fromStdString(NotAProfileMessage("Чужой.XML", true))});
        // Gives a handler still waiting in the event queue its chance to run; without this the
        // check below could pass too early.
        QCoreApplication::processEvents();
        QVERIFY(!shown);
        QCOMPARE(ReadFileBytes(program.View("Чужой.XML")), foreign);
    }
};

}  // namespace zelmora::console

// The test class declares Q_OBJECT in a source file, not in a header, so the moc file has to be
// included after the class, as the next line does.
ZELMORA_QT_TEST_MAIN(zelmora::console::ProfileWindowsTest)
#include "ProfileWindowsTest.moc"
