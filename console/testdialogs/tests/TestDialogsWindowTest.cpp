/*
 * Drives the dialogs that import, edit, appoint and choose tests through their own widgets, and
 * checks both what they show and what reaches the database. Each test builds its own Console,
 * which makes a program folder and database and holds the file and appoint dialogs that the edit
 * and appointment dialogs borrow by reference. The file chooser and message boxes go through the
 * shared TDialogs instance: a test sets the next file name or answer there and afterwards reads
 * back what was asked. Such answers, and the work for a modal dialog, must be set up before the
 * click that opens it, because that click returns only when the dialog has closed.
 */
#include "console/core/DataModule2.h"
#include "console/storage/tests/StorageFixture.h"
#include "console/testdialogs/AppointedTestsDlg.h"
#include "console/testdialogs/EditTestDlg.h"
#include "console/testdialogs/SetAppointDlg.h"
#include "console/testdialogs/SetTestDlg.h"
#include "console/testdialogs/SetTestFileDlg.h"
#include "console/testdialogs/ShowResultDlg.h"
#include "database/DatabaseCreator.h"
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"
#include "model/tests/TestFileSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <fstream>
#include <functional>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;
using desktop::TDialogs;

// Looks the widget up by its object name and type, at any depth below the window. A wrong name or
// type ends the whole run through qFatal, so callers can use the reference without a null check.
template <class Widget>
Widget& Child(QWidget& window, const char* name)
{
    Widget* widget = window.findChild<Widget*>(name);
    if (!widget)
        qFatal("no widget %s in %s", name, qPrintable(window.objectName()));
    return *widget;
}

// The click is delivered synchronously: the button's handler has finished when this returns. When
// the handler opens a modal dialog, the call therefore blocks until that dialog is closed.
void Click(QWidget& window, const char* name) { QTest::mouseClick(&Child<QAbstractButton>(window, name), Qt::LeftButton); }

// Reads the top-level rows in display order, so comparing the result with a list checks the order
// and the number of rows as well as their texts. Child rows are not visited.
QStringList Texts(QTreeWidget& list, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

// Makes the selection exactly the rows whose first column is among the captions; a caption that
// matches no row is passed over silently. Selecting several rows needs a list that allows multiple
// selection.
void Select(QTreeWidget& list, const QStringList& captions)
{
    list.clearSelection();
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        list.topLevelItem(i)->setSelected(captions.contains(list.topLevelItem(i)->text(0)));
}

// Runs `work` inside the modal loop that the next click opens.
void WhileModal(std::function<void()> work) { QTimer::singleShot(0, std::move(work)); }

// A program folder with its database, the schemas, two profiles of each kind, a group with a user,
// and the console's long-lived choosers.
struct Console {
    // The order matters: the data folder must exist before the database file can be made in it,
    // and the database before the module connects. The database object returned by Create is a
    // temporary, gone before Connect runs.
    Console()
    {
        fs::create_directories(schemas.ProgramFile("data"));
        TDatabaseCreator().Create(schemas.ProgramFile("data/tsdat.db"));
        for (const fs::path& folder : {paths.StoreFolder, paths.MarkProfilesFolder, paths.ViewProfilesFolder})
            fs::create_directories(folder);
        module.Connect();
        module.ProfileFolders().AddMarkProfile("Зачёт.xml", TMarkProfile());
        module.ProfileFolders().AddMarkProfile("Пятибалльная.xml", TMarkProfile());
        module.ProfileFolders().AddViewProfile("Обычный.xml", TViewProfile());
        group = module.AddGroup({"9 «Б»", "", false});
        // The local variable hides the member of the same name, hence the this-> where the new key
        // is stored.
        TUserInfo user;
        user.SysLogin = "smirnova";
        user.GroupName = "9 «Б»";
        user.LastName = "Смирнова";
        user.FirstName = "Анна";
        user.Patronymic = "Сергеевна";
        this->user = module.AddUser(user);
        // TDialogs is shared by all tests in the process. Clearing its record here lets a test
        // count the asked messages from zero.
        TDialogs::Instance().ClearRecord();
    }

    // Writes a test archive into the program folder and returns its path. The title goes inside
    // the archive and is independent of the file name, which is how a test can tell the two apart
    // on screen.
    fs::path Archive(const std::string& fileName, const std::string& title)
    {
        const fs::path archive = schemas.ProgramFile(fileName);
        testing::WriteTestArchive(archive, title, "Иванова А. П.");
        return archive;
    }

    // Takes the same route as real data: builds an archive, imports it into the test storage, then
    // stores a row whose TestFile is the folder name the import returned. The callback answers yes
    // to whatever the import asks. The import must succeed, as its result is dereferenced
    // unchecked. Returns the key of the new test.
    int AddTest(const std::string& name, const std::string& file)
    {
        const std::string folder =
            *module.TestStore().ImportTestFile(Archive(file + ".xtf", name), [](const std::string&) { return true; });
        TTestInfo test;
        test.TestName = name;
        test.TestFile = folder;
        return module.AddTest(test);
    }

    // Members are initialised in this order and destroyed in reverse. The paths are computed from
    // schemas, the module takes the paths and fileDlg takes the module, so moving one above what
    // it uses would hand it an unbuilt object.
    zelmora::testing::ScopedTestSchemas schemas;
    TDataPaths paths = TDataPaths::InProgramFolder(schemas.ProgramFile(""));
    TDataModule2 module{paths};
    // Keys of the group and the user; both are 0 until the constructor body has added the rows.
    int group = 0, user = 0;
    TSetTestFileDlg fileDlg{module};
    TSetAppointDlg appointDlg;
    // The caption the dialogs give the user added above: last name, first name, patronymic, then
    // the login in brackets.
    const QString userCaption = "Смирнова Анна Сергеевна (smirnova)";
};

class TestDialogsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The refusal keeps its first line and says on the second what is wrong with the file.
    void aTestFileThatIsNotATestIsRefusedSayingWhy()
    {
        Console c;
        const fs::path broken = c.schemas.ProgramFile("Сломанный.xtf");
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before the dialog reads it.
        std::ofstream(broken) << "это не архив теста";
        TDialogs::Instance().SetNextFileName(QString::fromStdString(broken.string()));
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        // Queued before exec(), which does not return until the dialog closes. The cancel click
        // has to come last, as it ends the loop this work runs in.
        WhileModal([&] {
            Click(c.fileDlg, "Button1");
            QCOMPARE(Texts(Child<QTreeWidget>(c.fileDlg, "ListView1")), QStringList{});
            Click(c.fileDlg, "CancelBtn");
        });
        c.fileDlg.exec();
        const QStringList asked = TDialogs::Instance().AskedMessages();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("Не удалось импортировать тест из файла «" + QString::fromStdString(broken.string()) +
                                   "»: файл не является архивом теста.\r\n"
                                   "Выберите файл теста (.xtf), сохраненный редактором тестов.\r\n"),
                 qPrintable(asked[0]));
        // A refused import leaves no folder behind in the storage, under the name it would have
        // taken from the file.
        QVERIFY(!fs::exists(c.paths.StoreFolder / "Сломанный"));
    }

    void aTestIsImportedNamedProfiledAppointedAndStored()
    {
        Console c;
        TEditTestDlg dlg(c.module, c.fileDlg, c.appointDlg);
        // Key -1 opens the dialog for a new test, so the two combo boxes below show their
        // defaults.
        dlg.LoadTest(-1, false);
        dlg.show();
        QCOMPARE(Child<QComboBox>(dlg, "ComboBox1").currentText(), QString("Авто"));
        QCOMPARE(Child<QComboBox>(dlg, "ComboBox2").currentText(), QString("Зачёт.xml"));

        // File name and title differ on purpose: the first column and Edit2 must show "Физика"
        // from the file name, the second column and Edit1 "Физика, 9 класс" from the archive.
        TDialogs::Instance().SetNextFileName(QString::fromStdString(c.Archive("Физика.xtf", "Физика, 9 класс").string()));
        WhileModal([&] {
            Click(c.fileDlg, "Button1");
            QTreeWidget& list = Child<QTreeWidget>(c.fileDlg, "ListView1");
            QCOMPARE(Texts(list), QStringList{"Физика"});
            QCOMPARE(list.topLevelItem(0)->text(1), QString("Физика, 9 класс"));
            // The freshly imported test is already selected, so OK can be clicked without choosing
            // a row.
            QVERIFY(list.topLevelItem(0)->isSelected());
            desktop::testing::SaveWindowPng(c.fileDlg, "console-set-test-file");
            Click(c.fileDlg, "OKBtn");
        });
        Click(dlg, "SpeedButton1");
        QCOMPARE(TDialogs::Instance().LastFileRequest()->filter, QString("Файл теста (*.xtf)"));
        QCOMPARE(Child<QLineEdit>(dlg, "Edit2").text(), QString("Физика"));
        QCOMPARE(Child<QLineEdit>(dlg, "Edit1").text(), QString("Физика, 9 класс"));

        // Edit4 takes minutes while the database keeps seconds: 90 here is expected back as 90 *
        // 60 = 5400. Edit3 is the number of runs.
        Child<QSpinBox>(dlg, "Edit4").setValue(90);
        Child<QSpinBox>(dlg, "Edit3").setValue(2);
        Child<QComboBox>(dlg, "ComboBox1").setCurrentText("Средний");
        Child<QComboBox>(dlg, "ComboBox2").setCurrentText("Пятибалльная.xml");
        desktop::testing::SaveWindowPng(dlg, "console-edit-test");

        Child<QTabWidget>(dlg, "PageControl1").setCurrentIndex(1);
        // Button2 removes participants, so it stays disabled until a row is selected.
        QVERIFY(!Child<QPushButton>(dlg, "Button2").isEnabled());
        WhileModal([&] {
            QTreeWidget& list = Child<QTreeWidget>(c.appointDlg, "ListView1");
            // "по умолчанию" is the group that a new database already contains. The "(НЕТ)" group
            // row is not offered as a participant.
            QCOMPARE(Texts(list), (QStringList{"Все", "по умолчанию", "9 «Б»", c.userCaption}));
            Select(list, {"Все", "9 «Б»", c.userCaption});
            desktop::testing::SaveWindowPng(c.appointDlg, "console-set-appoint");
            Click(c.appointDlg, "OKBtn");
        });
        Click(dlg, "Button1");
        QTreeWidget& participants = Child<QTreeWidget>(dlg, "ListView1");
        QCOMPARE(Texts(participants), (QStringList{"Все", "9 «Б»", c.userCaption}));
        // While "Все" is among the participants the summary reads "Всем", even though a group and
        // a user are listed too. Removing that row below turns it into "Индивидуально".
        QCOMPARE(dlg.GetAppointText(), std::string("Всем"));
        desktop::testing::SaveWindowPng(dlg, "console-edit-test-participants");

        Select(participants, {"Все"});
        QVERIFY(Child<QPushButton>(dlg, "Button2").isEnabled());
        Click(dlg, "Button2");
        QCOMPARE(dlg.GetAppointText(), std::string("Индивидуально"));

        Click(dlg, "OKBtn");
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const TTestInfo stored = c.module.GetTest(dlg.Key());
        QCOMPARE(stored.TestName, std::string("Физика, 9 класс"));
        QCOMPARE(stored.TestTime.count(), 90 * 60);
        QCOMPARE(stored.RunCount, 2);
        QCOMPARE(stored.Level, std::string("Средний"));
        QCOMPARE(stored.MarkProf, std::string("Пятибалльная.xml"));
        QCOMPARE(c.module.FillTests(false).at(0).Appointed, std::string("Индивидуально"));
        // GetAppointments also returns participants who do not have the test, so only the flagged
        // ones are counted. Three were chosen and "Все" was removed, which leaves the group and
        // the user.
        int appointed = 0;
        for (const TAppointInfo& item : c.module.GetAppointments(dlg.Key()))
            appointed += item.Appointed ? 1 : 0;
        QCOMPARE(appointed, 2);
    }

    void aRefusedWriteLeavesTheDialogOpenWithItsInput()
    {
        Console c;
        TEditTestDlg dlg(c.module, c.fileDlg, c.appointDlg);
        dlg.LoadTest(-1, false);
        dlg.show();
        // Only the name is filled in. With no test file chosen, the write must be refused and the
        // typed name kept.
        Child<QLineEdit>(dlg, "Edit1").setText("Без файла");
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Click(dlg, "OKBtn");
        QVERIFY(dlg.isVisible());
        QCOMPARE(TDialogs::Instance().AskedMessages(), QStringList{"Wardenry: Не указан файл теста"});
        QCOMPARE(Child<QLineEdit>(dlg, "Edit1").text(), QString("Без файла"));
        QVERIFY(c.module.FillTests(true).empty());
        // The refusal left the dialog open, so it is closed by hand before the fixture goes.
        dlg.reject();
    }

    void aCopyIsStoredAsANewTestUnderAFreeName()
    {
        Console c;
        const int original = c.AddTest("Алгебра", "Алгебра");
        TEditTestDlg dlg(c.module, c.fileDlg, c.appointDlg);
        // With true as second argument the test is loaded as a copy: it gets a new name that
        // starts with the old one, but keeps the same storage folder in Edit2.
        dlg.LoadTest(original, true);
        dlg.show();
        const QString name = Child<QLineEdit>(dlg, "Edit1").text();
        QVERIFY(name != "Алгебра" && name.startsWith("Алгебра"));
        QCOMPARE(Child<QLineEdit>(dlg, "Edit2").text(), QString("Алгебра"));
        Click(dlg, "OKBtn");
        QVERIFY(!dlg.isVisible());
        // The original row must survive: the copy has its own key and the list now holds two
        // tests.
        QVERIFY(dlg.Key() != original);
        QCOMPARE(c.module.FillTests(false).size(), std::size_t(2));
        QCOMPARE(c.module.GetTest(dlg.Key()).TestName, name.toStdString());
    }

    void aUsersAndAGroupsAppointedTestsAreSaved()
    {
        Console c;
        const int algebra = c.AddTest("Алгебра", "Алгебра");
        const int geometry = c.AddTest("Геометрия", "Геометрия");
        c.AddTest("История", "История");
        // The list is changed in place and saved back whole. The group stands at index 2, the same
        // position it has in the appoint dialog after "Все" and "по умолчанию".
        TAppointsList participants = c.module.GetAppointments(algebra);
        participants.at(2).Appointed = true;  // the group 9 «Б»
        c.module.SaveAppointments(algebra, participants);

        TAppointedTestsDlg dlg(c.module, c.appointDlg);
        dlg.LoadFor(c.user, true);
        dlg.show();
        QCOMPARE(Child<QGroupBox>(dlg, "GroupBox1").title(), QString("Смирнова Анна Сергеевна (smirnova):"));
        QTreeWidget& list = Child<QTreeWidget>(dlg, "ListView1");
        QCOMPARE(Texts(list), QStringList{"Алгебра"});
        // The user has the test only through the group, and the second column names that source.
        QCOMPARE(Texts(list, 1), QStringList{"Группе"});

        Select(list, {"Алгебра"});
        // Taking away a test that comes from the group asks first. Answering No must leave the
        // list as it was.
        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        Click(dlg, "Button2");
        QCOMPARE(TDialogs::Instance().AskedMessages().size(), 1);
        QVERIFY(TDialogs::Instance().AskedMessages().at(0).startsWith("Wardenry: Некоторые тесты будут отменены"));
        QCOMPARE(Texts(list), QStringList{"Алгебра"});

        WhileModal([&] {
            QTreeWidget& tests = Child<QTreeWidget>(c.appointDlg, "ListView1");
            QCOMPARE(c.appointDlg.windowTitle(), QString("Тесты"));
            // The same appoint dialog now offers tests instead of participants, without "Алгебра",
            // which the user already has.
            QCOMPARE(Texts(tests), (QStringList{"Геометрия", "История"}));
            Select(tests, {"Геометрия"});
            Click(c.appointDlg, "OKBtn");
        });
        Click(dlg, "Button1");
        QCOMPARE(Texts(list, 1), (QStringList{"Группе", "Пользователю"}));
        desktop::testing::SaveWindowPng(dlg, "console-appointed-tests-user");
        Click(dlg, "OKBtn");
        QVERIFY(!dlg.isVisible());
        const TAppointsList mine = c.module.GetUserTests(c.user);
        // The new appointment must be stored as the user's own and not as the group's.
        QVERIFY(std::any_of(mine.begin(), mine.end(), [&](const TAppointInfo& item) {
            return item.Id == geometry && item.Appointed && item.Kind == TAppointKind::User;
        }));

        // The same dialog object is loaded again, now for the group; false as second argument
        // means the key is a group's.
        dlg.LoadFor(c.group, false);
        dlg.show();
        QCOMPARE(Child<QGroupBox>(dlg, "GroupBox1").title(), QString("9 «Б»:"));
        Select(list, {"Алгебра"});
        // Drops the question recorded for the user, so the check below proves that removing a
        // group's own test asks nothing.
        TDialogs::Instance().ClearRecord();
        Click(dlg, "Button2");
        QVERIFY(TDialogs::Instance().AskedMessages().isEmpty());
        QVERIFY(Texts(list).isEmpty());
        Click(dlg, "OKBtn");
        QVERIFY(c.module.GetGroupTests(c.group).at(0).Appointed == false);
        // Index 1 is "Геометрия", still appointed to the user. "Алгебра" at index 0 had only the
        // group's appointment, so nothing is left of it.
        QCOMPARE(c.module.FillTests(false).at(1).Appointed, std::string("Индивидуально"));
        QCOMPARE(c.module.FillTests(false).at(0).Appointed, std::string("Нет"));
    }

    void aStoredResultIsShownAndATestIsChosen()
    {
        Console c;
        const int test = c.AddTest("Алгебра", "Алгебра");
        // The row is written directly, without a test run. It is the first in a fresh Reports
        // table, so its REP_ID is the 1 passed to LoadResult below.
        c.module.Connection().Session()
            << "INSERT INTO Reports (BEGDATE,USERID,TESTID,QUESTCOUNT,QANSWERED,SECTCOUNT,SANSWERED,TIMESPEND,"
               "MAXRATING,RATING,RPERCENT,MARK,REPFILE,TESTFILE,TESTTIME) VALUES ('2007-03-01 09:05:03'," +
                   std::to_string(c.user) + "," + std::to_string(test) +
                   ",20,18,2,2,93784,40,35,87,'хорошо','r.xml','Алгебра',0)";
        TShowResultDlg dlg(c.module);
        dlg.LoadResult(1);
        QTableWidget& list = Child<QTableWidget>(dlg, "ListView1");
        QCOMPARE(list.rowCount(), 8);
        QCOMPARE(list.item(0, 1)->text(), QString("01.03.2007 09:05:03"));
        QCOMPARE(list.item(2, 1)->text(), QString("Смирнова Анна Сергеевна"));
        QCOMPARE(list.item(5, 0)->text(), QString("Затрачено времени"));
        // Hours are not wrapped at a day: 93784 s is 26 * 3600 = 93600 plus 184, and 184 s is 3
        // minutes 4 seconds.
        QCOMPARE(list.item(5, 1)->text(), QString("26:03:04"));
        QCOMPARE(list.item(6, 1)->text(), QString("35 из 40"));
        desktop::testing::SaveWindowPng(dlg, "console-show-result");
        // Key -1 stands for no result and must clear the rows of the one shown before.
        dlg.LoadResult(-1);
        QCOMPARE(list.rowCount(), 0);

        TSetTestDlg choose(c.module);
        choose.show();
        // The only test is selected as soon as the dialog is shown, with no click.
        QCOMPARE(choose.SelectedTestId(), test);
        QCOMPARE(choose.SelectedTestName(), std::string("Алгебра"));
        desktop::testing::SaveWindowPng(choose, "console-set-test");
    }
};

}  // namespace
}  // namespace zelmora::console

// The Q_OBJECT class is defined in a .cpp, so the .moc include below has to bring in its
// meta-object code, after the class itself.
ZELMORA_QT_TEST_MAIN(zelmora::console::TestDialogsWindowTest)
#include "TestDialogsWindowTest.moc"
