/*
 * Operates the account dialogs through their widgets, by typing, clicking and triggering actions,
 * and compares what they show, return and store. A test hands WhenShown a script first and then
 * makes the blocking call that opens the dialog; the script runs while that call waits and ends by
 * closing the window. Message boxes take an answer that has to be set before the step that raises
 * them, and their texts are read back from the shared TDialogs record. The database is new for
 * each test function, and that record is cleared after it.
 */
#include "console/accounts/EditDocsDlg.h"
#include "console/accounts/EditGroopDlg.h"
#include "console/accounts/EditUserDlg.h"
#include "console/accounts/SetPasswordDlg.h"
#include "console/accounts/SetUserGroopDlg.h"
#include "console/core/tests/ConsoleFixture.h"
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "platform/PasswordHash.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QFocusEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace zelmora::console {

namespace {

using desktop::testing::Find;
using desktop::testing::OpenRowEditor;
using desktop::testing::WhenShown;
using desktop::testing::Type;

// A program folder with the server's database and the console's layer on it, for one test.
class TDatabase : public testing::ConsoleFixture {
public:
    // The fixture comes from a gtest test, whose body is pure virtual; this empty one lets a Qt
    // test create the fixture as an ordinary object.
    void TestBody() override {}
    TDataModule2& Module() { return module_; }
    using ConsoleFixture::AddGroup;
    using ConsoleFixture::AddUser;
    using ConsoleFixture::FailOn;
    using ConsoleFixture::Snapshot;
    using ConsoleFixture::Sql;
    // A second console on the same database.
    std::unique_ptr<TDataModule2> OtherConsole()
    {
        // Built from the same paths but with a connection of its own, so it sees what the first
        // console has stored and not what its dialogs hold in memory.
        auto other = std::make_unique<TDataModule2>(module_.Paths());
        other->Connect();
        return other;
    }

    // Converts the rows to Qt strings so that QCOMPARE can set them against a QStringList.
    QStringList Rows(const std::string& sql)
    {
        QStringList rows;
        for (const std::string& row : zelmora::testing::Rows(Sql(), sql))
            rows << QString::fromStdString(row);
        return rows;
    }
};

// Clicks by mouse event instead of calling the slot, so a disabled button would ignore it as it
// does for a user.
void Press(QWidget& window, const char* button)
{
    QTest::mouseClick(Find<QPushButton>(window, button), Qt::LeftButton);
}

// Empties the field first, so that the result is the given text alone and not an addition to what
// the dialog loaded.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->clear();
    Type(edit, text);
}

// The next message box is answered with OK instead of waiting for a click.
void AnswerNextMessage()
{
    desktop::TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
}

// The record holds the title and the text joined as "title: text", which is the form the tests
// compare with. Without a message the result is an empty string.
QString LastMessage()
{
    const QStringList& asked = desktop::TDialogs::Instance().AskedMessages();
    return asked.isEmpty() ? QString() : asked.back();
}

// A cancelled dialog yields a marker text, so that a comparison fails with a readable value
// instead of reading an empty optional.
std::vector<std::string> Texts(const std::optional<TAccountRow>& row)
{
    return row ? row->Texts : std::vector<std::string>{"<cancelled>"};
}

}  // namespace

// The account dialogs as an administrator drives them, on a real database.
class AccountsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TDatabase> db_;

private slots:
    // Qt Test runs this before each test function and cleanup after it, so keys and rows left by
    // one test do not reach the next.
    void init() { db_ = std::make_unique<TDatabase>(); }
    void cleanup()
    {
        // The dialogs are locals of the test functions and are gone by now, so nothing uses the
        // module any more when the database goes. Clearing the record then keeps old messages out
        // of LastMessage.
        db_.reset();
        desktop::TDialogs::Instance().ClearRecord();
    }

    void GroupDialogAddsCopiesEditsAndKeepsARefusedInput()
    {
        const int physics = db_->AddGroup("Физики 7", true);
        TEditGroopDlg dialog(db_->Module());

        // This merely registers the script; it runs inside LoadGroup below, which returns after
        // the script has pressed OK.
        WhenShown(dialog, [&] {
            QCOMPARE(dialog.windowTitle(), QString("Параметры группы"));
            QVERIFY(Find<QLineEdit>(dialog, "NameEdt")->text().isEmpty());
            Type(Find<QLineEdit>(dialog, "NameEdt"), "Химики 10 класс");
            Type(Find<QLineEdit>(dialog, "NotesEdt"), "набор 2026 года");
            Find<QCheckBox>(dialog, "CheckBox1")->setChecked(true);
            desktop::testing::SaveWindowPng(dialog, "console-group-dialog");
            Press(dialog, "OKBtn");
        });
        // -1 asks for a new group. The result holds the row for the caller's list, or nothing
        // after cancelling.
        std::optional<TAccountRow> row = dialog.LoadGroup(-1, false);
        QVERIFY(row.has_value());
        QCOMPARE(row->Texts, (std::vector<std::string>{"Химики 10 класс", "Да", "набор 2026 года"}));
        QCOMPARE(row->ImageIndex, 3);
        // Looking the key up by name ties the returned row to the record that was really inserted.
        QCOMPARE(db_->Rows("SELECT GROOP_ID FROM Groops WHERE GRNAME='Химики 10 класс'"),
                 QStringList{QString::number(row->Key)});

        // The second showing is a copy of "Физики 7". No group 8 exists here, so the proposed name
        // is "Физики 8", and the check mark comes from the source group.
        WhenShown(dialog, [&] {
            QCOMPARE(Find<QLineEdit>(dialog, "NameEdt")->text(), QString("Физики 8"));
            QVERIFY(Find<QCheckBox>(dialog, "CheckBox1")->isChecked());
            Press(dialog, "OKBtn");
        });
        row = dialog.LoadGroup(physics, true);
        QVERIFY(row.has_value() && row->Key != physics);

        // A refused write keeps the dialog open with what was typed, and says why.
        WhenShown(dialog, [&] {
            auto* name = Find<QLineEdit>(dialog, "NameEdt");
            name->clear();
            Retype(Find<QLineEdit>(dialog, "NotesEdt"), "без имени");
            // Set before the click, because the refusal raises its message while OK is being
            // handled.
            AnswerNextMessage();
            Press(dialog, "OKBtn");
            QVERIFY(dialog.isVisible());
            QCOMPARE(LastMessage(), QString("Параметры группы: Не указано имя группы"));
            QCOMPARE(Find<QLineEdit>(dialog, "NotesEdt")->text(), QString("без имени"));
            // The name field is still empty from the clearing above, so typing alone is enough.
            // The same showing then saves, without loading the group again.
            Type(name, "Физики 7 А");
            Press(dialog, "OKBtn");
        });
        row = dialog.LoadGroup(physics, false);
        // The auto-registration mark was not touched and stays "Да", and the note typed before the
        // refusal is stored with the mended name.
        QCOMPARE(Texts(row), (std::vector<std::string>{"Физики 7 А", "Да", "без имени"}));
        QCOMPARE(row->Key, physics);

        // Cancelling after typing has to return nothing and leave the name from the previous save
        // in the table.
        WhenShown(dialog, [&] {
            Retype(Find<QLineEdit>(dialog, "NameEdt"), "не сохранится");
            Press(dialog, "CancelBtn");
        });
        QVERIFY(!dialog.LoadGroup(physics, false).has_value());
        QCOMPARE(db_->Rows("SELECT GRNAME FROM Groops WHERE GROOP_ID=" + std::to_string(physics)),
                 QStringList{"Физики 7 А"});
    }

    void UserDialogSavesEveryFieldAndAPasswordItNeverShows()
    {
        db_->AddGroup("Физики 7", false);
        TEditUserDlg dialog(db_->Module());
        // Enters a pair of passwords through the nested dialog. Its script is registered first,
        // and the click at the end opens the window. A pair that differs is expected to be refused
        // once and is then mended, so the first text is what counts in the end. A check that fails
        // in here leaves just the lambda, not the test function.
        const auto password = [&](const QString& first, const QString& again) {
            // The password dialog is a child of the user dialog and exists before it is first
            // shown, so it can be found in advance.
            auto* passwordDlg = dialog.findChild<TSetPasswordDlg*>();
            WhenShown(*passwordDlg, [=] {
                // Empty on the second use as well, which shows that the password typed earlier was
                // not kept in the window.
                QVERIFY(Find<QLineEdit>(*passwordDlg, "PasswoedEd")->text().isEmpty());
                QCOMPARE(Find<QLineEdit>(*passwordDlg, "PasswoedEd")->echoMode(), QLineEdit::Password);
                Type(Find<QLineEdit>(*passwordDlg, "PasswoedEd"), first);
                Type(Find<QLineEdit>(*passwordDlg, "PasswordAgainEd"), again);
                // The answer must be waiting before OK is pressed, but an unused one must not be
                // left over when the pair agrees.
                if (first != again)
                    AnswerNextMessage();
                Press(*passwordDlg, "OKBtn");
                if (first != again) {
                    QVERIFY(passwordDlg->isVisible());
                    QCOMPARE(LastMessage(), QString("Ошибка ввода: Введенные пароли не совпадают.\n"
                                                    "Введите в оба поля один и тот же пароль"));
                    desktop::testing::SaveWindowPng(*passwordDlg, "console-password-dialog");
                    // Retypes the second field only, since the first still holds its text after
                    // the refusal.
                    Retype(Find<QLineEdit>(*passwordDlg, "PasswordAgainEd"), first);
                    Press(*passwordDlg, "OKBtn");
                }
            });
            Press(dialog, "Button1");
        };

        WhenShown(dialog, [&] {
            QCOMPARE(Find<QTabWidget>(dialog, "PageControl1")->currentIndex(), 0);
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox3")->currentIndex(), 0);
            QCOMPARE(Find<QLabel>(dialog, "PasswordLbl")->text(), QString("Пароль не задан"));
            // Pairs the fields with their texts. Edit10 ends up in PHONEWORK and Edit11 in
            // PHONEHOME, as the query after the save checks, and Edit9 takes the document date as
            // free text.
            const std::vector<std::pair<const char*, QString>> typed = {
                {"Edit1", "Петрова"},   {"Edit2", "Анна"},         {"Edit3", "Сергеевна"},  {"Edit5", "petrova"},
                {"Edit6", "45 01"},     {"Edit7", "123456"},       {"Edit9", "весна 2003"}, {"Edit8", "ОВД Тверской"},
                {"Edit10", "111-22-33"}, {"Edit11", "222-33-44"},  {"Edit12", "+7 900"},    {"Edit13", "Москва, Тверская, 1"},
                {"Edit14", "anna@example.org"}};
            for (const auto& [name, text] : typed)
                Type(Find<QLineEdit>(dialog, name), text);
            // Group and document kind are chosen by their visible names; the joins in the query
            // below prove that the matching keys were stored.
            Find<QComboBox>(dialog, "ComboBox3")->setCurrentText("Физики 7");
            Find<QComboBox>(dialog, "ComboBox1")->setCurrentText("Военный билет");
            Find<QPlainTextEdit>(dialog, "Memo1")->setPlainText("староста\nпишет левой рукой");
            // The two texts differ only in the case of the first letter, which drives the helper
            // through the refusal before "Тайна-1" is accepted.
            password("Тайна-1", "тайна-1");
            QCOMPARE(Find<QLabel>(dialog, "PasswordLbl")->text(), QString("Пароль будет изменен"));
            desktop::testing::SaveWindowPng(dialog, "console-user-dialog");
            // The document fields are on the second page, which is opened here just for its
            // picture; they were filled while it was hidden.
            Find<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(1);
            desktop::testing::SaveWindowPng(dialog, "console-user-dialog-document");
            Press(dialog, "OKBtn");
        });
        const std::optional<TAccountRow> added = dialog.LoadUser(-1, false);
        QCOMPARE(Texts(added), (std::vector<std::string>{"petrova", "Петрова Анна Сергеевна", "Физики 7"}));
        const std::string id = std::to_string(added->Key);
        // Joins the values into one text for a single comparison. A NULL in one of them would make
        // the whole text NULL, so this also shows that they are set. The line break typed as LF is
        // stored as CR LF.
        QCOMPARE(db_->Rows("SELECT u.LASTNAME||'|'||u.DOCSERIES||'|'||u.DOCDATE||'|'||u.PHONEWORK||'|'||u.PHONEHOME||'|'"
                           "||u.MAIL||'|'||g.GRNAME||'|'||d.DOCNAME||'|'||u.NOTES FROM Users u JOIN Groops g ON "
                           "g.GROOP_ID=u.GROOP JOIN Documents d ON d.USDOC_ID=u.DOCUMENT WHERE USER_ID=" + id),
                 QStringList{"Петрова|45 01|весна 2003|111-22-33|222-33-44|anna@example.org|Физики 7|Военный билет|"
                             "староста\r\nпишет левой рукой"});
        // Queries the table anew at each call, so it can be used before and after the later edits.
        const auto storedPassword = [&] {
            return zelmora::testing::Rows(db_->Sql(), "SELECT SYSPASSWORD FROM Users WHERE USER_ID=" + id).front();
        };
        QVERIFY(PasswordMatches(storedPassword(), "Тайна-1"));

        // An edit that leaves the password alone keeps it, and nothing shows it.
        WhenShown(dialog, [&] {
            // The search goes down through child widgets, so it includes the fields of the
            // password dialog too.
            for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
                QVERIFY(!edit->text().contains("Тайна"));
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox1")->currentText(), QString("Военный билет"));
            // The stored CR LF is shown as a plain line break again, so saving the unchanged notes
            // does not pile up characters.
            QCOMPARE(Find<QPlainTextEdit>(dialog, "Memo1")->toPlainText(), QString("староста\nпишет левой рукой"));
            Retype(Find<QLineEdit>(dialog, "Edit2"), "Анна-Мария");
            Press(dialog, "OKBtn");
        });
        // LoadUser runs the script above before it returns; position 1 of the row texts is the
        // full name.
        QCOMPARE(Texts(dialog.LoadUser(added->Key, false))[1], std::string("Петрова Анна-Мария Сергеевна"));
        QVERIFY(PasswordMatches(storedPassword(), "Тайна-1"));

        // Both fields left empty remove the password.
        WhenShown(dialog, [&] {
            // Two empty fields agree, so no message is raised, and an empty password means removal
            // rather than no change. The label has to say so before the save.
            password("", "");
            QCOMPARE(Find<QLabel>(dialog, "PasswordLbl")->text(), QString("Пароль будет удален"));
            Press(dialog, "OKBtn");
        });
        QVERIFY(dialog.LoadUser(added->Key, false).has_value());
        QCOMPARE(storedPassword(), std::string());
    }

    void ARefusedUserStaysOpenWithItsInput()
    {
        db_->AddUser("ivanov");
        const int petrov = db_->AddUser("petrov", "старый");
        TEditUserDlg dialog(db_->Module());
        const auto before = db_->Snapshot();
        WhenShown(dialog, [&] {
            // This showing is a copy of petrov, so the window proposes the first free login,
            // "petrov1".
            QCOMPARE(Find<QLineEdit>(dialog, "Edit5")->text(), QString("petrov1"));
            // Differs from the stored "ivanov" in letter case alone and must still be refused as a
            // duplicate.
            Retype(Find<QLineEdit>(dialog, "Edit5"), "IVANOV");
            Find<QPlainTextEdit>(dialog, "Memo1")->setPlainText("копия");
            AnswerNextMessage();
            Press(dialog, "OKBtn");
            QVERIFY(dialog.isVisible());
            QCOMPARE(LastMessage(), QString("Параметры пользователя: Такой Логин уже существует"));
            QCOMPARE(Find<QLineEdit>(dialog, "Edit5")->text(), QString("IVANOV"));
            QCOMPARE(Find<QPlainTextEdit>(dialog, "Memo1")->toPlainText(), QString("копия"));
            // The refused copy left no trace in the database, although the window still holds its
            // input.
            QVERIFY(db_->Snapshot() == before);
            Retype(Find<QLineEdit>(dialog, "Edit5"), "sidorov");
            Press(dialog, "OKBtn");
        });
        const std::optional<TAccountRow> copy = dialog.LoadUser(petrov, true);
        QCOMPARE(Texts(copy)[0], std::string("sidorov"));
        // The part before the bar is empty: the copy got the note typed here but not the password
        // "старый" of its source.
        QCOMPARE(db_->Rows("SELECT SYSPASSWORD||'|'||NOTES FROM Users WHERE USER_ID=" + std::to_string(copy->Key)),
                 QStringList{"|копия"});
    }

    // A login typed anew with a Cyrillic letter among Latin ones is refused with the letter named; a
    // user who has such a login from before is saved with it.
    void ALookAlikeLoginIsRefusedAndAnOldOneKept()
    {
        // The fixture stores this login with the Cyrillic "е" (U+0435) among Latin letters, so it
        // can stand for one that existed before the check.
        const int old = db_->AddUser("p\u0435tr");
        TEditUserDlg dialog(db_->Module());
        const auto before = db_->Snapshot();
        WhenShown(dialog, [&] {
            // Looks like "alex" on the screen but has U+0435 as its third letter. The expected
            // message names that letter and its code.
            Type(Find<QLineEdit>(dialog, "Edit5"), QString("al\u0435x"));
            AnswerNextMessage();
            Press(dialog, "OKBtn");
            QVERIFY(dialog.isVisible());
            QCOMPARE(LastMessage(), QString("Параметры пользователя: В логине смешаны латинские и русские буквы, и он "
                                            "выглядит так же, как другой логин: русские «е» (U+0435) среди латинских. "
                                            "Наберите логин буквами одного алфавита."));
            QVERIFY(db_->Snapshot() == before);
            // The same look in Latin letters throughout, which is accepted.
            Retype(Find<QLineEdit>(dialog, "Edit5"), "alex");
            Press(dialog, "OKBtn");
        });
        QCOMPARE(Texts(dialog.LoadUser(-1, false))[0], std::string("alex"));
        // Changes the last name and leaves the mixed login as loaded. Refusing it here would make
        // such a user impossible to edit.
        WhenShown(dialog, [&] {
            Retype(Find<QLineEdit>(dialog, "Edit1"), "Петров");
            Press(dialog, "OKBtn");
        });
        QCOMPARE(Texts(dialog.LoadUser(old, false))[0], std::string("p\u0435tr"));
        QCOMPARE(db_->Rows("SELECT LASTNAME FROM Users WHERE USER_ID=" + std::to_string(old)), QStringList{"Петров"});
    }

    // A row edited again at once, before the list has caught up with the last edit, keeps what is
    // typed into it.
    void ARowEditedAgainAtOnceKeepsItsText()
    {
        TEditDocsDlg dialog(db_->Module());
        WhenShown(dialog, [&] {
            auto* list = Find<QListWidget>(dialog, "ListView1");
            // Adding opens an editor on the new row by itself, so the script can type without
            // choosing the row first.
            Find<QAction>(dialog, "AddActn")->trigger();
            QLineEdit* editor = OpenRowEditor(*list);
            QVERIFY(editor);
            Type(editor, "Пропуск");
            // Leaving the editor ends the edit at once, and the row is edited again before any
            // event runs.
            QFocusEvent leave(QEvent::FocusOut);
            // sendEvent delivers the event before it returns, while a posted one would wait for
            // the event loop and let the list catch up, which is the very thing this test must
            // prevent.
            QApplication::sendEvent(editor, &leave);
            QVERIFY(OpenRowEditor(*list) == nullptr);
            // The new row is the last one, and it is made current so that the edit action works on
            // it again.
            list->setCurrentRow(list->count() - 1);
            Find<QAction>(dialog, "EditActn")->trigger();
            // Waits with the event loop running, since the second editor may open after a delay.
            // What the first edit left to be processed runs here as well and must not disturb the
            // new editor.
            QTRY_VERIFY((editor = OpenRowEditor(*list)) != nullptr);
            editor->selectAll();
            Type(editor, "Пропуск школьника");
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(OpenRowEditor(*list) == nullptr);
            QTRY_COMPARE(list->item(list->count() - 1)->text(), QString("Пропуск школьника"));
            Press(dialog, "OKBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // SYSREC=0 leaves out the "(НЕТ)" entry. The row appears once and under its second text,
        // so the two edits became one insert.
        QCOMPARE(db_->Rows("SELECT DOCNAME FROM Documents WHERE SYSREC=0 ORDER BY USDOC_ID"),
                 (QStringList{"Паспорт", "Военный билет", "Студенческий билет", "Служебное удостоверение",
                              "Пропуск школьника"}));
    }

    void DocumentCatalogueWritesAllOrNothing()
    {
        TEditDocsDlg dialog(db_->Module());
        // Replaces the text of the open row editor and confirms it with Return. The steps around
        // it wait for the editor to open and to close, because the list does both through events.
        const auto edit = [&](const QString& text) {
            auto* list = Find<QListWidget>(dialog, "ListView1");
            QLineEdit* editor = nullptr;
            QTRY_VERIFY((editor = list->findChild<QLineEdit*>()) != nullptr);
            editor->selectAll();
            Type(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            // A closed editor may be hidden before Qt deletes it, so being gone and being
            // invisible both count as closed.
            QTRY_VERIFY(list->findChild<QLineEdit*>() == nullptr || !list->findChild<QLineEdit*>()->isVisible());
            // One more pass through the event loop handles what the closing has queued, before the
            // caller looks at the rows.
            QTest::qWait(0);
        };
        const auto captions = [&] {
            QStringList texts;
            auto* list = Find<QListWidget>(dialog, "ListView1");
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
            return texts;
        };
        const auto trigger = [&](const char* action) { Find<QAction>(dialog, action)->trigger(); };

        // The refusal hits the insert of "Пропуск" while the rename and the delete are allowed, so
        // it can show whether the write is undone as a whole.
        db_->FailOn("INSERT ON Documents", "NEW.DOCNAME='Пропуск'");
        WhenShown(dialog, [&] {
            auto* list = Find<QListWidget>(dialog, "ListView1");
            QCOMPARE(captions(), (QStringList{"Паспорт", "Военный билет", "Студенческий билет", "Служебное удостоверение"}));
            // Nothing is selected on opening, and the edit action is off until a row is current.
            QVERIFY(!Find<QAction>(dialog, "EditActn")->isEnabled());
            list->setCurrentRow(0);
            QVERIFY(Find<QAction>(dialog, "DeleteActn")->isEnabled());
            trigger("EditActn");
            edit("Паспорт РФ");
            trigger("AddActn");
            edit("Пропуск");
            trigger("AddActn");
            QTest::keyClick(list->findChild<QLineEdit*>(), Qt::Key_Escape);  // an added row given up
            // Back to the four stored rows plus "Пропуск": giving up a row that was just added
            // takes it out of the list again.
            QTRY_COMPARE(list->count(), 5);
            list->setCurrentRow(1);
            trigger("DeleteActn");
            QCOMPARE(captions(), (QStringList{"Паспорт РФ", "Студенческий билет", "Служебное удостоверение", "Пропуск"}));
            // After the delete, row 2 is "Служебное удостоверение". Its refused blank text has to
            // give way to the old name.
            list->setCurrentRow(2);
            trigger("EditActn");
            // Needed before the edit and not after it, since confirming the text is what raises
            // the message.
            AnswerNextMessage();
            edit("  ");
            QCOMPARE(LastMessage(), QString("Справочник документов: Не указано название документа"));
            QCOMPARE(captions()[2], QString("Служебное удостоверение"));
            desktop::testing::SaveWindowPng(dialog, "console-documents-dialog");

            const auto before = db_->Snapshot();
            AnswerNextMessage();
            Press(dialog, "OKBtn");
            QVERIFY(dialog.isVisible());
            QVERIFY(LastMessage().startsWith("Справочник документов: "));
            // The message ends with the text of the database trigger, so the reason for the
            // failure reaches the user.
            QVERIFY(LastMessage().endsWith("refused"));
            QVERIFY(db_->Snapshot() == before);
            // The pending edits are still in the list, including the deletion, so OK can be
            // pressed again without repeating them.
            QCOMPARE(captions(), (QStringList{"Паспорт РФ", "Студенческий билет", "Служебное удостоверение", "Пропуск"}));

            // With the trigger gone, the second OK in the same showing writes the rename, the
            // delete and the insert.
            db_->Sql() << "DROP TRIGGER refuse";
            Press(dialog, "OKBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(db_->Rows("SELECT DOCNAME FROM Documents WHERE SYSREC=0 ORDER BY USDOC_ID"),
                 (QStringList{"Паспорт РФ", "Студенческий билет", "Служебное удостоверение", "Пропуск"}));

        // "Отмена" drops what was edited; the next showing starts from the database.
        WhenShown(dialog, [&] {
            // Deletes "Паспорт РФ" in the window and then cancels, so the deletion must not
            // outlive this showing.
            Find<QListWidget>(dialog, "ListView1")->setCurrentRow(0);
            trigger("DeleteActn");
            Press(dialog, "CancelBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        WhenShown(dialog, [&] {
            // Four rows again, so the dialog read the catalogue anew and forgot the cancelled
            // deletion.
            QCOMPARE(captions().size(), 4);
            Press(dialog, "CancelBtn");
        });
        dialog.exec();
    }

    void ChooserPicksAUserDeletedOnesIncludedOrAGroup()
    {
        db_->AddUser("ivanov");
        const int removed = db_->AddUser("removed", "", 2, true);
        const int physics = db_->AddGroup("Физики", false);
        TSetUserGroopDlg dialog(db_->Module());
        // Mode and deleted flag are set before exec, because the dialog reads them when it is
        // shown.
        dialog.SetMode(0);
        dialog.SetIncludeDeleted(true);
        WhenShown(dialog, [&] {
            QCOMPARE(dialog.windowTitle(), QString("Пользователи"));
            QCOMPARE(Find<QGroupBox>(dialog, "GroupBox1")->title(), QString("Выберите пользователя:"));
            auto* list = Find<QTreeWidget>(dialog, "MainLV");
            QCOMPARE(list->topLevelItemCount(), 2);
            // The first row is current from the start, so OK would be possible without a click.
            QCOMPARE(list->currentItem()->text(0), QString("ivanov"));
            desktop::testing::SaveWindowPng(dialog, "console-choose-user");
            // Item rectangles are relative to the viewport, which is why the mouse events below go
            // to the viewport and not to the tree.
            const QPoint removedRow = list->visualItemRect(list->topLevelItem(1)).center();
            // The single click makes the row current, and the double click then accepts the
            // dialog. OK is not pressed here, so the accepted result comes from the double click.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, removedRow);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, removedRow);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.SelectedKey(), removed);
        QCOMPARE(dialog.SelectedName(), std::string("removed"));

        // The same window is used again; the title, the prompt and the rows have to change to
        // groups at the next showing.
        dialog.SetMode(1);
        WhenShown(dialog, [&] {
            QCOMPARE(dialog.windowTitle(), QString("Группы"));
            auto* list = Find<QTreeWidget>(dialog, "MainLV");
            // Selecting by code goes through the same current item signal as a click. Row 1 is
            // "Физики", behind a group that the test did not add.
            list->setCurrentItem(list->topLevelItem(1));
            desktop::testing::SaveWindowPng(dialog, "console-choose-group");
            Press(dialog, "OKBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.SelectedKey(), physics);
        QCOMPARE(dialog.SelectedName(), std::string("Физики"));
    }
    void TwoConsolesEditingOneUserNeverOverwriteEachOtherSilently()
    {
        const int user = db_->AddUser("smirnov");
        db_->Sql() << "UPDATE Users SET LASTNAME='Смирнов',FIRSTNAME='Олег' WHERE USER_ID=" + std::to_string(user);
        // Declared before the dialogs, so it is destroyed after dialogB, which works on this
        // module.
        const std::unique_ptr<TDataModule2> consoleB = db_->OtherConsole();
        TEditUserDlg dialogA(db_->Module());
        TEditUserDlg dialogB(*consoleB);
        // Reads through the first console's connection, so it shows what is stored and not what
        // either window holds.
        const auto names = [&] {
            return db_->Rows("SELECT LASTNAME || ' ' || FIRSTNAME FROM Users WHERE USER_ID=" + std::to_string(user));
        };
        // The question lists the field that the other console changed, with the value A had loaded
        // and the value stored now. A's own change to the first name is not expected before the
        // question.
        const QString changed = "Параметры пользователя: Пользователь «smirnov» изменен в другой консоли, пока это "
                                "окно было открыто. Ваши изменения не сохранены.\r\n"
                                "Фамилия: было \"Смирнов\", стало \"Смирнова\"\r\n\r\n"
                                "Показать запись такой, какая она сейчас?";
        // B opens and saves while A's dialog is open; A's OK then writes nothing and asks.
        const auto bChangesTheLastName = [&](const QString& lastName) {
            // B's whole showing runs inside A's script: it opens, saves and closes while A's
            // window waits with the record it loaded earlier.
            WhenShown(dialogB, [&] {
                Retype(Find<QLineEdit>(dialogB, "Edit1"), lastName);
                Press(dialogB, "OKBtn");
            });
            QVERIFY(dialogB.LoadUser(user, false).has_value());
        };

        WhenShown(dialogA, [&] {
            bChangesTheLastName("Смирнова");
            Retype(Find<QLineEdit>(dialogA, "Edit2"), "Ольга");
            desktop::TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
            Press(dialogA, "OKBtn");
            QVERIFY(dialogA.isVisible());
            QVERIFY2(LastMessage().startsWith(changed), qPrintable(LastMessage()));
            // B's last name is there and A's "Ольга" is not, so the first OK wrote nothing at all.
            QCOMPARE(names(), QStringList{"Смирнова Олег"});
            // "Yes" shows the record as B left it; A's own change is typed again and saved with B's.
            QCOMPARE(Find<QLineEdit>(dialogA, "Edit1")->text(), QString("Смирнова"));
            // Reloading replaced A's typed "Ольга" with the stored value, which is why it is typed
            // again below.
            QCOMPARE(Find<QLineEdit>(dialogA, "Edit2")->text(), QString("Олег"));
            Retype(Find<QLineEdit>(dialogA, "Edit2"), "Ольга");
            Press(dialogA, "OKBtn");
        });
        // Only the beginning is compared, because the full name goes on with the patronymic.
        QVERIFY(QString::fromStdString(Texts(dialogA.LoadUser(user, false)).at(1)).startsWith("Смирнова Ольга"));
        QCOMPARE(names(), QStringList{"Смирнова Ольга"});

        WhenShown(dialogA, [&] {
            // The second round starts from "Смирнова Ольга", loaded by A just before B changes the
            // last name again.
            bChangesTheLastName("Смирнова-Ким");
            Retype(Find<QLineEdit>(dialogA, "Edit2"), "Ирина");
            desktop::TDialogs::Instance().SetNextAnswer(QMessageBox::No);
            Press(dialogA, "OKBtn");
            QVERIFY(dialogA.isVisible());
            QVERIFY2(LastMessage().contains("Фамилия: было \"Смирнова\", стало \"Смирнова-Ким\""),
                     qPrintable(LastMessage()));
            // Answering "No" does not write either: B's last name stands next to the first name
            // from the round before.
            QCOMPARE(names(), QStringList{"Смирнова-Ким Ольга"});
            // "No" keeps A's input, and his next OK writes it, now knowing what it replaces.
            QCOMPARE(Find<QLineEdit>(dialogA, "Edit2")->text(), QString("Ирина"));
            // No answer is set for this press, since A has now been told of the change and the
            // save goes through without a second question.
            Press(dialogA, "OKBtn");
        });
        QVERIFY(dialogA.LoadUser(user, false).has_value());
        // A's window still held "Смирнова" as the last name, so the save that was confirmed puts
        // it back over "Смирнова-Ким".
        QCOMPARE(names(), QStringList{"Смирнова Ирина"});
    }
    void AFullDatabaseIsToldAsAFullDiskAndTheInputStays()
    {
        // The console's own connection may grow the file no further, as on a disk that is full.
        soci::session& console = db_->Module().Connection().Session();
        int pages = 0;
        // The present size in pages becomes the limit, so a write fails as soon as it needs a page
        // more than the file has.
        console << "PRAGMA page_count", soci::into(pages);
        console << "PRAGMA max_page_count=" + std::to_string(pages);
        const std::string file = db_->Module().Paths().DatabaseFile.string();
        TEditGroopDlg dialog(db_->Module());
        WhenShown(dialog, [&] {
            Type(Find<QLineEdit>(dialog, "NameEdt"), "Химики");
            // 20000 characters are far more than the rest of a name and note would need, which
            // forces the file to grow. They are set at once, because typing them would be slow.
            Find<QLineEdit>(dialog, "NotesEdt")->setText(QString(20000, QChar('x')));
            AnswerNextMessage();
            Press(dialog, "OKBtn");
            QVERIFY(dialog.isVisible());
            // Compared as a beginning, since the message may go on after this text; the file path
            // is the one this console uses.
            const QString expected = QString::fromStdString("Параметры группы: Не удалось выполнить операцию с файлом «" +
                                                            file + "»: нет места на диске.\r\nОсвободите место на "
                                                            "диске и повторите операцию.\r\n");
            QVERIFY2(LastMessage().startsWith(expected), qPrintable(LastMessage()));
            QCOMPARE(Find<QLineEdit>(dialog, "NameEdt")->text(), QString("Химики"));
            // The limit is still in force, so the script leaves by cancelling, and LoadGroup
            // returns nothing.
            Press(dialog, "CancelBtn");
        });
        QVERIFY(!dialog.LoadGroup(-1, false).has_value());
        // Counts instead of listing, so that a half-written group would show up as 1.
        QCOMPARE(db_->Rows("SELECT COUNT(*) FROM Groops WHERE GRNAME='Химики'"), QStringList{"0"});
    }
};

}  // namespace zelmora::console

// Provides the program's entry point for this test class. The moc file follows because the class
// with Q_OBJECT is declared in this source and not in a header.
ZELMORA_QT_TEST_MAIN(zelmora::console::AccountsWindowTest)
#include "AccountsWindowTest.moc"
