/*
 * Runs the whole editor window in a temporary home and triggers its commands, with the file name
 * and the answer each dialog will get put into TDialogs beforehand. The checks then read the
 * recorded messages, the document and the files on disk. Each test calls Start itself after init,
 * because one of them needs the editor to come up without schemas. cleanup runs after every test
 * and data row, and also fails one that left a prepared answer unused.
 */
#include "editor/app/QuillaryApp.h"
#include "editor/main/MainFrm.h"
#include "editor/main/TestFile.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/archive/tests/ZipFixture.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "platform/FileNames.h"

#include <QAction>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace zelmora::editor {

namespace fs = std::filesystem;
using desktop::TDialogs;
using testing::TempFolder;

namespace {

// fromStdString reads the bytes as UTF-8, so the Cyrillic file names used below keep their
// letters.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// What a teacher is told when the program cannot do what he asked with his files: in Russian, what
// happened and what to do, the system's own words on a line below.
class TeacherFailuresTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::ScopedTestSchemas> schemas_;
    std::unique_ptr<TempFolder> home_;
    std::unique_ptr<TQuillaryApp> app_;

    TMainFrm& Frm() { return app_->MainFrm(); }
    // The name is the action's object name. The result is dereferenced at once, so it has to be an
    // action that exists under the main window.
    QAction& Action(const char* name) { return *Frm().findChild<QAction*>(name); }
    // Holds everything shown since init cleared the record, start-up included, so the sizes
    // compared below are totals for the test and not for the last command.
    QStringList Asked() { return TDialogs::Instance().AskedMessages(); }

    // Needs the home_ made by init. A QVERIFY that fails in here records the failure but returns
    // only from Start, not from the test that called it.
    void Start(bool withSchemas = true)
    {
        schemas_ = std::make_unique<testing::ScopedTestSchemas>(withSchemas);
        app_ = std::make_unique<TQuillaryApp>(
            std::make_unique<TEditorSettings>(home_->Path() / "config", home_->Path() / "data"));
        app_->Start({});
        QVERIFY(QTest::qWaitForWindowExposed(&Frm()));
    }

    // Puts the question straight into the document instead of typing it into an edit window, so
    // ItemChanged has to follow to tell the main window about it. Tests rely on the test counting
    // as changed afterwards.
    void AddQuestion()
    {
        TQuestion& question = *Frm().Document().AddQuestion(kSingleKind, -1);
        question.Content.AddText("<p>Столица Франции?</p>");
        question.AddAnswer().Rating = 1;
        Frm().ItemChanged(TItemKind::Question, 0, true);
    }

    // The last message shown, split into its first line and the lines below it.
    std::pair<QString, QString> LastMessage()
    {
        const QString text = Asked().isEmpty() ? QString() : Asked().back();
        // For "A\nB\nC" the end is 1, which gives "A" and "B\nC". Without a line break the end is
        // -1: left(-1) returns the whole text and the second part stays empty. With no message at
        // all both parts are empty.
        const qsizetype end = text.indexOf('\n');
        return {text.left(end), end < 0 ? QString() : text.mid(end + 1)};
    }

private slots:
    void init()
    {
        RegisterQuestionKinds();
        home_ = std::make_unique<TempFolder>();
        TDialogs::Instance().ClearRecord();
    }

    void cleanup()
    {
        QVERIFY2(!TDialogs::Instance().HasPendingAnswers(), "an answer given in advance was never asked for");
        // The application goes first, since its settings point into the folder that home_ holds.
        app_.reset();
        schemas_.reset();
        home_.reset();
    }

    // A copy of the program folder alone, without the schema folder beside it: nothing to warn
    // about at start, and a test written there saves and opens again.
    void ACopyOfTheProgramFolderAloneSavesAndOpensTests()
    {
        Start(false);
        QVERIFY2(Asked().isEmpty(), qPrintable(Asked().join("\n")));
        AddQuestion();
        const fs::path target = home_->Path() / "география.xtf";
        TDialogs::Instance().SetNextFileName(Q(target.string()));
        Action("SaveAsActn").trigger();
        QVERIFY2(Asked().isEmpty(), qPrintable(Asked().join("\n")));
        QVERIFY(fs::exists(target));
        // A successful save clears the changed mark, so the new test below can start without a
        // question about saving.
        QVERIFY(!Frm().File().Changed());

        // The document is emptied first, so the one question counted after opening can only have
        // come from the file.
        Action("NewProjectActn").trigger();
        QCOMPARE(Frm().Document().Questions.Count(), 0);
        TDialogs::Instance().SetNextFileName(Q(target.string()));
        Action("OpenProjectActn").trigger();
        QVERIFY2(Asked().isEmpty(), qPrintable(Asked().join("\n")));
        QCOMPARE(Frm().Document().Questions.Count(), 1);
        QCOMPARE(Frm().File().FileName(), target.string());
    }

    // Nine questions not saved yet, then a file that cannot be opened: the teacher is told so, and
    // before anything asks to save or drop her test, which stays on screen with its changes.
    void AFailedOpenKeepsTheTestOnScreen_data()
    {
        // Two values work as markers and not as content: "content.xml" makes a plain file that is
        // no archive, and "a.gif" makes an archive holding just a picture. Any other value is the
        // test text stored as content.xml.
        QTest::addColumn<QByteArray>("archive");
        QTest::newRow("not an archive") << QByteArray("content.xml");
        QTest::newRow("an archive without the test") << QByteArray("a.gif");
        QTest::newRow("a test its schema refuses") << QByteArray("<test><questions><radio/></questions></test>");
        QTest::newRow("a section naming a question that is not there")
            << QByteArray("<test><selector><section><allout idref=\"q9\"/></section></selector></test>");
    }
    void AFailedOpenKeepsTheTestOnScreen()
    {
        QFETCH(QByteArray, archive);
        Start();
        for (int n = 0; n < 9; ++n)
            AddQuestion();
        // Leaves the list on sections, so that the ListMode check below shows the failed open did
        // not switch it back.
        Action("SwitchSectActn").trigger();
        const fs::path broken = home_->Path() / "сломанный.xtf";
        if (archive == "content.xml")
            ReplaceFileAtomically(broken, archive.toStdString());
        else if (archive == "a.gif")
            testing::WriteZip(broken, {{"a.gif", "GIF89a"}});
        else
            testing::WriteZip(broken, {{"content.xml", testing::TestFileText(archive.toStdString())}});

        TDialogs::Instance().SetNextFileName(Q(broken.string()));
        // Only the failure message gets an answer. A total of one message afterwards proves that
        // no question about saving came before it.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Action("OpenProjectActn").trigger();
        QCOMPARE(Asked().size(), 1);
        // Only the beginning is compared, up to the file's name; the full wording is checked in
        // the next test.
        QVERIFY2(LastMessage().first.startsWith("Quillary: Не удалось открыть тест «" + Q(broken.string()) + "»"),
                 qPrintable(Asked().join("\n")));
        QCOMPARE(Frm().Document().Questions.Count(), 9);
        QVERIFY(Frm().File().Changed());
        // The test still has no file name, so the name of the broken file was not taken over.
        QVERIFY(Frm().File().NeedsFileName());
        QCOMPARE(Frm().ListMode(), TItemKind::Section);
        // Back to questions, to count the rows on screen as well as those in the document.
        Action("SwitchQuestActn").trigger();
        QCOMPARE(Frm().findChild<QTreeWidget*>("ListView1")->topLevelItemCount(), 9);

        // What stayed is the whole test: it saves.
        const fs::path kept = home_->Path() / "девять вопросов.xtf";
        TDialogs::Instance().SetNextFileName(Q(kept.string()));
        Action("SaveAsActn").trigger();
        // Still the one message from the failed open, so saving added none.
        QCOMPARE(Asked().size(), 1);
        QVERIFY(!Frm().File().Changed());
        // Read from the archive into a separate document, so the count comes from what was written
        // and not from what the window holds.
        TTestDoc reread;
        TTestParserObj().LoadFromMemory(testing::ReadZip(kept).at("content.xml"), reread);
        QCOMPARE(reread.Questions.Count(), 9);
    }

    void FailuresWithFilesSayWhatHappenedAndWhatToDo_data()
    {
        // In the headline and detail, %1 stands for the full path, which is known only once the
        // temporary home exists.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("detail");
        QTest::newRow("save into a folder that is a file")
            << "SaveAsActn"
            << "Не удалось сохранить тест в файл «%1». Проверьте, что папка существует и открыта для записи, а на "
               "диске есть место, или сохраните тест в другую папку командой «Сохранить как...»."
            << "cannot create a temporary file beside '%1': Not a directory";
        // The detail has the file name without its folder, so it must match the name the test
        // gives this file.
        QTest::newRow("open what is not an archive")
            << "OpenProjectActn"
            << "Не удалось открыть тест «%1»: файл повреждён, не является тестом или недоступен для чтения. "
               "Проверьте файл или откройте его копию."
            << "Файл не является архивом теста: текст.xtf";
        QTest::newRow("import a cut document")
            << "ImportActn"
            << "Не удалось прочитать документ «%1»: файл повреждён, недоступен для чтения или это не документ RTF. "
               "Откройте его в текстовом редакторе, сохраните заново в формате RTF и повторите импорт."
            << "cannot read RTF file '%1': the file ends before its last group is closed";
    }
    void FailuresWithFilesSayWhatHappenedAndWhatToDo()
    {
        QFETCH(QString, command);
        QFETCH(QString, headline);
        QFETCH(QString, detail);
        Start();
        AddQuestion();
        fs::path file;
        // A plain file takes the place of the folder, so nothing can be created beneath it and the
        // system answers "Not a directory".
        if (command == "SaveAsActn") {
            ReplaceFileAtomically(home_->Path() / "папка", "not a folder");
            file = home_->Path() / "папка" / "копия.xtf";
        } else if (command == "OpenProjectActn") {
            file = home_->Path() / "текст.xtf";
            ReplaceFileAtomically(file, "content.xml");
        } else {
            // Two groups are opened and neither is closed, which makes the document a cut one.
            file = home_->Path() / "вопросы.rtf";
            ReplaceFileAtomically(file, "{\\rtf1 {\\b ?Вопрос");
        }
        TDialogs::Instance().SetNextFileName(Q(file.string()));
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Action(command.toUtf8().constData()).trigger();
        const auto [shownHeadline, shownDetail] = LastMessage();
        // Both parts are compared in full, so a change of wording in the program has to be
        // repeated in the data rows.
        QCOMPARE(shownHeadline, "Quillary: " + headline.arg(Q(file.string())));
        QCOMPARE(shownDetail, detail.arg(Q(file.string())));
    }
};

}  // namespace zelmora::editor

ZELMORA_QT_TEST_MAIN(zelmora::editor::TeacherFailuresTest)
#include "TeacherFailuresTest.moc"
