/*
 * Drives the paper copy dialog through its widgets: a test finds a widget by object name, types or
 * clicks, then checks the dialog's request, the file on disk and the recorded messages. File names
 * and message answers are queued in TDialogs before the click that needs them. Every test starts
 * from the folder, settings and demo document that init() makes anew. The first four tests build
 * the dialog directly from Services(); the last two reach it through the main window, where it
 * runs modally and a zero timer acts on it.
 */
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "editor/papercopy/TestPrintDlg.h"
#include "editor/papercopy/tests/PaperCopyTestSupport.h"
#include "editor/main/MainFrm.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestParserObj.h"
#include "model/TestDoc.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace zelmora::editor {

namespace fs = std::filesystem;

namespace {

using desktop::testing::Find;
using desktop::testing::Type;

}  // namespace

// The paper copy dialog as a teacher fills it in.
class TestPrintWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The folder comes first because Folder() reads it for the settings. The demo is loaded again
    // for each test, so changes made to the document do not carry over.
    void init()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        settings_ = std::make_unique<TEditorSettings>(Folder(), Folder());
        document_ = std::make_unique<TTestDoc>();
        testing::LoadDemo(*document_);
        opened_.clear();
    }

    void cleanup()
    {
        desktop::TDialogs::Instance().ClearRecord();
        // An answer still queued here means that a message the test expected was never asked,
        // which counts as a failure.
        QVERIFY(!desktop::TDialogs::Instance().HasPendingAnswers());
    }

    void ShowsTheTestAndWritesTwoVariantsWhereTheTeacherChose()
    {
        TTestPrintDlg::TServices services = Services(testing::SourcePrograms());
        // Set to the test's own folder so that the folder offered by the save dialog can be
        // checked at the end.
        services.SaveFolder = Folder();
        TTestPrintDlg dialog(*document_, *settings_, std::move(services));
        dialog.show();
        auto* title = Find<QLineEdit>(dialog, "Edit1");
        QCOMPARE(title->text(), QString::fromStdString(document_->Name));
        QCOMPARE(Find<QLineEdit>(dialog, "Edit3")->text(), QString::fromStdString(document_->Author));
        auto* variants = Find<QSpinBox>(dialog, "Edit2");
        QCOMPARE(variants->value(), 1);
        QCOMPARE(variants->minimum(), 1);
        QCOMPARE(variants->maximum(), 100);
        auto* level = Find<QComboBox>(dialog, "ComboBox1");
        QCOMPARE(level->count(), 4);
        QCOMPARE(level->currentText(), QString("Авто"));
        auto* entry = Find<QComboBox>(dialog, "ComboBox2");
        QCOMPARE(entry->currentText(), QString("В тесте"));
        QVERIFY(Find<QCheckBox>(dialog, "CheckBox1")->isChecked());

        title->selectAll();
        Type(title, "Контрольная работа");
        // With the old value selected, the typed 2 replaces the default 1 instead of joining it as
        // a second digit.
        variants->selectAll();
        QTest::keyClick(variants, Qt::Key_2);
        // The last of the four entries; its index comes back unchanged as LevelChoice.
        level->setCurrentIndex(3);
        desktop::testing::SaveWindowPng(dialog, "paper-copy");

        const fs::path target = Folder() / "paper.rtf";
        // Queued before the click, because the save dialog is asked for a name while the click is
        // being handled.
        desktop::TDialogs::Instance().SetNextFileName(QString::fromStdString(target.string()));
        QTest::mouseClick(Find<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);

        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Request().Variants, 2);
        QCOMPARE(dialog.Request().LevelChoice, 3);
        QVERIFY(fs::exists(target));
        // CheckBox1 was left checked, so the written file is handed to Open, exactly once.
        QCOMPARE(opened_, std::vector<fs::path>{target});
        const auto& request = desktop::TDialogs::Instance().LastFileRequest();
        // Checked before the fields are read: a failing QVERIFY leaves the test, so an absent
        // request is never dereferenced.
        QVERIFY(request && !request->open);
        // The save dialog opens in the test's folder.
        QCOMPARE(request->folder, folder_->path());
        QCOMPARE(request->defaultSuffix, QString("rtf"));
        QVERIFY(request->filter.contains("*.rtf"));
    }

    void AFailedPaperCopyKeepsTheDialogOpenWithTheMessage()
    {
        // An empty program folder has no print style sheet, which makes the copy fail.
        const QTemporaryDir empty;
        TTestPrintDlg dialog(*document_, *settings_, Services(empty.path().toStdString()));
        dialog.show();
        // Changed from the loaded author so that the later check can tell a kept entry from one
        // filled in again from the document.
        Find<QLineEdit>(dialog, "Edit3")->setText("Петров С. А.");
        desktop::TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(Find<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);

        QVERIFY(dialog.isVisible());
        const QStringList asked = desktop::TDialogs::Instance().AskedMessages();
        QCOMPARE(asked.size(), 1);
        // The path in the message is built from the same folder and kPrintStyleFile, so the
        // comparison covers the whole text, including the style sheet's place.
        QCOMPARE(asked[0], "Quillary: Бумажная версия не сделана: не удалось применить таблицу стилей «" +
                               QString::fromStdString((fs::path(empty.path().toStdString()) / kPrintStyleFile).string()) +
                               "». Установите программу заново, чтобы вернуть её файлы.\nCannot alpy style sheet");
        QCOMPARE(Find<QLineEdit>(dialog, "Edit3")->text(), QString("Петров С. А."));
        QVERIFY(opened_.empty());
        QTest::mouseClick(Find<QPushButton>(dialog, "CancelBtn"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    // The copy is written whatever opens it; when the desktop has no program for RTF the teacher hears
    // where the file is, and the dialog closes as after any copy.
    void ACopyNothingCanOpenIsNamedToTheTeacher()
    {
        // A desktop that knows no program for any type.
        const QTemporaryDir desktopFolders;
        const QByteArray empty = desktopFolders.path().toUtf8();
        // The four variables tell a desktop's programs and file associations apart from the user's
        // own. Their values name subfolders that are never created, so a lookup finds nothing
        // there.
        const std::pair<const char*, QByteArray> variables[] = {{"XDG_DATA_HOME", empty + "/data"},
                                                                 {"XDG_DATA_DIRS", empty + "/share"},
                                                                 {"XDG_CONFIG_HOME", empty + "/config"},
                                                                 {"XDG_CONFIG_DIRS", empty + "/etc"}};
        // qgetenv gives a null array for a variable that is not set, and the restoring loop relies
        // on that to unset it again rather than leave it empty.
        std::vector<std::pair<const char*, QByteArray>> previous;
        for (const auto& [name, value] : variables) {
            previous.emplace_back(name, qgetenv(name));
            qputenv(name, value);
        }
        TTestPrintDlg::TServices services = Services(testing::SourcePrograms());
        // Without the recording callback the dialog has to look for a program itself, which is the
        // path under test.
        services.Open = nullptr;
        TTestPrintDlg dialog(*document_, *settings_, services);
        dialog.show();
        QCOMPARE(Find<QCheckBox>(dialog, "CheckBox1")->text(), QString("Открыть в MS Word после сохранения"));
        const fs::path target = Folder() / "paper.rtf";
        desktop::TDialogs::Instance().SetNextFileName(QString::fromStdString(target.string()));
        desktop::TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(Find<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
        // Restored before the checks, since a failing check returns at once and would leave the
        // changed environment to the tests that follow.
        for (const auto& [name, value] : previous)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);

        QVERIFY(fs::exists(target));
        QCOMPARE(desktop::TDialogs::Instance().AskedMessages(),
                 QStringList{"Quillary: Бумажная версия сохранена в файл «" + QString::fromStdString(target.string()) +
                             "», но открыть его нечем: на компьютере нет программы для файлов RTF. Откройте файл в "
                             "текстовом процессоре, например в LibreOffice Writer."});
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void SettingsButtonOpensTheSettingsOverTheDialog()
    {
        TTestPrintDlg::TServices services = Services(testing::SourcePrograms());
        QWidget* owner = nullptr;
        // Records which widget the settings are to be shown over. The variable is declared before
        // the dialog, so the reference stays valid as long as the dialog lives.
        services.ShowSettings = [&owner](QWidget& dialog) { owner = &dialog; };
        TTestPrintDlg dialog(*document_, *settings_, services);
        dialog.show();
        QTest::mouseClick(Find<QPushButton>(dialog, "Button1"), Qt::LeftButton);
        QCOMPARE(owner, static_cast<QWidget*>(&dialog));
        QVERIFY(dialog.isVisible());
    }

    void TheMainWindowShowsTheDialogModallyOverItsMiddle()
    {
        TTestParserObj parser;
        TMainFrm frm(*settings_, parser);
        frm.resize(900, 600);
        frm.move(40, 30);
        frm.show();
        QAction* command = frm.findChild<QAction*>("PaperCopyActn");
        QVERIFY(command && command->isEnabled());
        bool seen = false;
        // trigger() does not return while the modal dialog is open, so the checks are queued
        // beforehand and run inside the dialog's own event loop. The click on CancelBtn ends that
        // loop. If no such dialog is active, seen stays false and the test fails after trigger().
        QTimer::singleShot(0, &frm, [&] {
            auto* dialog = qobject_cast<TTestPrintDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(&frm));
            QVERIFY(dialog->isModal());
            const QPoint offset = dialog->frameGeometry().center() - frm.frameGeometry().center();
            // The horizontal and vertical distances are added: an offset of (2,-2) gives 4 and
            // passes, (3,2) gives 5 and fails.
            QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
            QTest::mouseClick(Find<QPushButton>(*dialog, "CancelBtn"), Qt::LeftButton);
        });
        command->trigger();
        QVERIFY(seen);
        QVERIFY(!QApplication::activeModalWidget());
        // A closed dialog must also be destroyed, not left as a hidden child of the main window
        // that would pile up with each command.
        QCOMPARE(frm.findChildren<TTestPrintDlg*>().size(), 0);
    }

    // Opened from the main window, the dialog shows the whole name and author of the test in its fields.
    void TheTestsNameAndAuthorShowWhole()
    {
        TTestParserObj parser;
        TMainFrm frm(*settings_, parser);
        // Set before the command runs, because the dialog takes its field texts from the document
        // when it opens.
        frm.Document().Name = "Проверочная работа по математике за первую четверть";
        frm.Document().Author = "Иванова Мария Петровна, учитель математики";
        frm.resize(900, 600);
        frm.show();
        bool seen = false;
        QStringList cut;
        QTimer::singleShot(0, &frm, [&] {
            auto* dialog = qobject_cast<TTestPrintDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            desktop::testing::SaveWindowPng(*dialog, "paper-copy-long-name");
            // A line edit scrolls text that is too long while text() still returns all of it, so
            // only a measurement in the field's font shows whether it is cut.
            for (const char* name : {"Edit1", "Edit3"}) {
                auto* field = Find<QLineEdit>(*dialog, name);
                const int needed = field->fontMetrics().horizontalAdvance(field->text());
                // With a contents width of 300, text up to 292 wide passes. Fields that fail are
                // collected, so one run reports both.
                if (field->contentsRect().width() - 8 < needed)
                    cut << QString("%1: %2 < %3").arg(name).arg(field->contentsRect().width()).arg(needed);
            }
            QTest::mouseClick(Find<QPushButton>(*dialog, "CancelBtn"), Qt::LeftButton);
        });
        frm.findChild<QAction*>("PaperCopyActn")->trigger();
        QVERIFY(seen);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    }

private:
    fs::path Folder() const { return folder_->path().toStdString(); }

    // The services shared by the tests, with only the program folder varying; a test overrides
    // single members afterwards. Caption is the prefix of the messages the tests compare.
    TTestPrintDlg::TServices Services(const fs::path& programs)
    {
        TTestPrintDlg::TServices services;
        services.ProgramFolder = programs;
        services.PictureFolder = testing::DemoFolder();
        services.Caption = "Quillary";
        // Notes the file instead of starting a program, and reports success so that the dialog
        // goes on as after a real opening. It captures this, so the dialog must not outlive the
        // fixture.
        services.Open = [this](const fs::path& file) {
            opened_.push_back(file);
            return true;
        };
        return services;
    }

    // Declared first, so ZELMORA_HOME is set before the other members exist and restored after
    // they are gone.
    testing::ScopedSourceHome home_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TEditorSettings> settings_;
    std::unique_ptr<TTestDoc> document_;
    // Files passed to Open since init(), in order; empty when no copy was handed over.
    std::vector<fs::path> opened_;
};

}  // namespace zelmora::editor

// The class with Q_OBJECT stands in a source file, not a header, so the moc output has to be
// included after it.
ZELMORA_QT_TEST_MAIN(zelmora::editor::TestPrintWindowTest)
#include "TestPrintWindowTest.moc"
