// The console while others change the same database: another console removes a record the list
// shows, another program removes or replaces the database file, a second group of one name.

#include "console/main/tests/ConsoleDriving.h"
#include "console/main/tests/SeededConsole.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeView>

#include <filesystem>

namespace zelmora::console {

namespace fs = std::filesystem;
using desktop::TDialogs;
using desktop::testing::Find;
using desktop::testing::SaveWindowPng;
using desktop::testing::Type;
using testing::Press;
using testing::TAnswer;
using testing::TConsoleDriver;

// Two connections work on one database: seed_ plays the other console, while the started program
// keeps its own. A change made through seed_ does not show in the program's list until it
// refreshes or opens the record, and that gap is what the tests use.
class SharedDatabaseTest : public QObject, private TSeededConsole {
    Q_OBJECT

private:
    // Takes the database as an argument because the last test counts in files opened separately,
    // after seed_ is closed. The query must yield a single number.
    long long Count(db::Database& database, const std::string& sql)
    {
        long long count = 0;
        database.Session() << sql, soci::into(count);
        return count;
    }
    // Goes through seed_, so it cannot be used once seed_ has been reset.
    long long Count(const std::string& sql) { return Count(seed_->Connection(), sql); }
    // Joins everything asked since the last ClearRecord. The steps clear the record first, or a
    // message from an earlier step could satisfy a later check.
    QString Messages() const { return TDialogs::Instance().AskedMessages().join("\n"); }

private slots:
    void init()
    {
        MakeFolder();
        AddPerson(*seed_, "ivanov", "Иванов", "Иван", "по умолчанию");
        seed_->AddGroup({"7А класс", "", true});
        StartConsole(nullptr);
    }
    void cleanup() { EndConsole(); }

    void ARecordAnotherConsoleRemovedIsToldAndTheListShownAnew()
    {
        TConsoleDriver admin(Frm(), "shared");
        admin.Open("Группы");
        QVERIFY(admin.Column(0).contains("7А класс"));
        // The group added in init is taken as the last one filled.
        const int group = seed_->FillGroups().back().Id;

        // Removed before the dialog opens: no empty form, the list without the row.
        seed_->DeleteGroup(group);
        // The row is still there to click, because the list has not been refreshed since the group
        // was deleted.
        admin.ClickRow("7А класс");
        // The answer is set before the trigger, as the message comes up while the action runs.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        bool opened = false;
        {
            // The handler only notes that a dialog appeared; the check below expects it never to
            // run.
            TAnswer answer("EditGroopDlg", [&](QDialog&) { opened = true; });
            admin.Action("EditActn").trigger();
        }
        QVERIFY(!opened);
        QVERIFY2(Messages().contains("Эта группа удалена из базы данных"), qPrintable(Messages()));
        QVERIFY(!admin.Column(0).contains("7А класс"));

        // Removed while the dialog is open: OK closes it, says so, and writes no row.
        seed_->AddGroup({"8Б класс", "", false});
        // The list learns of the new group only through a refresh, and the row must be shown
        // before it can be clicked.
        admin.Action("RefreshActn").trigger();
        admin.ClickRow("8Б класс");
        TDialogs::Instance().ClearRecord();
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        const long long before = Count("SELECT count(*) FROM Groops");
        admin.Run("EditActn", "EditGroopDlg", [&](QDialog& dialog) {
            // Deleted inside the handler, so the dialog has already opened on a record that still
            // existed.
            seed_->DeleteGroup(seed_->FillGroups().back().Id);
            Type(Find<QLineEdit>(dialog, "NotesEdt"), "переименована");
            Press(dialog, "OKBtn");
            QVERIFY(!dialog.isVisible());
        });
        QVERIFY2(Messages().contains("Эта группа удалена из базы данных"), qPrintable(Messages()));
        // The count was taken with the group present, so one less means that only the deletion
        // took effect; had OK written the record again, the count would equal before.
        QCOMPARE(Count("SELECT count(*) FROM Groops"), before - 1);
        QVERIFY(!admin.Column(0).contains("8Б класс"));
        // Nor may a row with an empty name be left in place of the removed one.
        QVERIFY(!admin.Column(0).contains(""));

        // A user removed by the other console.
        admin.Open("Пользователи");
        admin.ClickRow("ivanov");
        // init added a single user, so the first one filled is the row just clicked, and the list
        // must end up empty.
        seed_->DeleteUser(seed_->FillUsers(false).front().Id);
        TDialogs::Instance().ClearRecord();
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        admin.Action("EditActn").trigger();
        QVERIFY2(Messages().contains("Этот пользователь удален из базы данных"), qPrintable(Messages()));
        QCOMPARE(Frm().ListModel().rowCount(), 0);
    }

    void AGroupNameTakenAlreadyIsRefusedAsALoginIs()
    {
        TConsoleDriver admin(Frm(), "shared");
        admin.Open("Группы");
        const long long before = Count("SELECT count(*) FROM Groops");
        // The same name, then one differing in letter case and outer blanks, then the group of the
        // seeded user in capitals. All three count as taken.
        for (const QString& name : {QString("7А класс"), QString("  7а КЛАСС "), QString("ПО УМОЛЧАНИЮ")}) {
            TDialogs::Instance().ClearRecord();
            TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
            admin.Run("AddActn", "EditGroopDlg", [&](QDialog& dialog) {
                Type(Find<QLineEdit>(dialog, "NameEdt"), name);
                Press(dialog, "OKBtn");
                // A refusal leaves the dialog open, so the name can be corrected; that is why it
                // has to be cancelled below.
                QVERIFY2(dialog.isVisible(), qPrintable(name));
                if (name.startsWith(' '))
                    SaveWindowPng(dialog, "shared-duplicate-group");
                Press(dialog, "CancelBtn");
            });
            QVERIFY2(Messages().contains("Группа с таким именем уже существует"), qPrintable(Messages()));
        }
        QCOMPARE(Count("SELECT count(*) FROM Groops"), before);
        // One letter apart from "7А класс" is a different name, so this group is added and the
        // count grows by one.
        admin.AddGroup("7Б класс", "", false);
        QCOMPARE(Count("SELECT count(*) FROM Groops"), before + 1);
    }

    // The file removed, as `rm data/tsdat.db*` does, or replaced by another: the list and every
    // change say so, naming the file, and nothing reaches either file.
    void ADatabaseFileRemovedOrReplacedIsToldAndNothingIsWritten_data()
    {
        // Qt Test runs init and cleanup around each data row, so both cases start from an
        // undamaged folder.
        QTest::addColumn<bool>("replaced");
        QTest::newRow("removed") << false;
        QTest::newRow("replaced") << true;
    }
    void ADatabaseFileRemovedOrReplacedIsToldAndNothingIsWritten()
    {
        QFETCH(bool, replaced);
        TConsoleDriver admin(Frm(), "shared");
        admin.Open("Пользователи");
        QCOMPARE(admin.Column(0), QStringList({"ivanov"}));
        const fs::path file = seed_->Paths().DatabaseFile;
        // Moves everything from the write-ahead log into the main file. The link and the copy
        // below take only that file and would otherwise miss recent rows.
        seed_->Connection().Session() << "PRAGMA wal_checkpoint(TRUNCATE)";
        seed_.reset();
        const fs::path kept = file.parent_path() / "kept.db";
        // A second name for the same file: after the original name is removed or taken over, the
        // data the console had open can still be read through this one.
        fs::create_hard_link(file, kept);
        if (replaced) {
            // The replacement has the same content, so the program cannot tell it by its rows,
            // only by its being another file. The rename puts it in place in one step.
            fs::copy_file(file, file.string() + ".new");
            fs::rename(file.string() + ".new", file);
        } else {
            db::Database::RemoveFiles(file);
        }
        const QString cause = replaced ? "заменен другим файлом" : "удален или перемещен";
        const QString named = QString::fromStdString("\"" + file.string() + "\"");

        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        admin.Action("RefreshActn").trigger();
        QVERIFY2(Messages().contains(cause) && Messages().contains(named), qPrintable(Messages()));
        // Rows read earlier must not stay on show once the database is lost.
        QCOMPARE(Frm().ListModel().rowCount(), 0);
        SaveWindowPng(Frm(), replaced ? "shared-database-replaced" : "shared-database-removed");

        TDialogs::Instance().ClearRecord();
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        bool opened = false;
        {
            // Should the dialog open after all, Cancel closes it, so the test fails at the check
            // below instead of waiting in the modal loop.
            TAnswer answer("EditUserDlg", [&](QDialog& dialog) {
                opened = true;
                Press(dialog, "CancelBtn");
            });
            admin.Action("AddActn").trigger();
        }
        QVERIFY(!opened);
        QVERIFY2(Messages().contains(cause), qPrintable(Messages()));

        db::Database old = db::Database::Open(kept);
        // The first count shows that the old record is untouched, the second that nothing was
        // added beside it.
        QCOMPARE(Count(old, "SELECT count(*) FROM Users WHERE SYSLOGIN='ivanov'"), 1LL);
        QCOMPARE(Count(old, "SELECT count(*) FROM Users"), 1LL);
        if (replaced) {
            db::Database now = db::Database::Open(file);
            // The replacement was copied with one user in it, so one is also the number that
            // proves nothing was written there.
            QCOMPARE(Count(now, "SELECT count(*) FROM Users"), 1LL);
        }
    }
};

}  // namespace zelmora::console

ZELMORA_QT_TEST_MAIN(zelmora::console::SharedDatabaseTest)
#include "SharedDatabaseTest.moc"
