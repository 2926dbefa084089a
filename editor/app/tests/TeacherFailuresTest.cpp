#include "editor/app/QuillaryApp.h"
#include "editor/main/MainFrm.h"
#include "editor/main/TestFile.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestDoc.h"
#include "model/archive/tests/ZipFixture.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "platform/FileNames.h"

#include <QAction>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace zelmora::editor {

namespace fs = std::filesystem;
using desktop::TDialogs;
using testing::TempFolder;

namespace {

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
    QAction& Action(const char* name) { return *Frm().findChild<QAction*>(name); }
    QStringList Asked() { return TDialogs::Instance().AskedMessages(); }

    void Start(bool withSchemas = true)
    {
        schemas_ = std::make_unique<testing::ScopedTestSchemas>(withSchemas);
        app_ = std::make_unique<TQuillaryApp>(
            std::make_unique<TEditorSettings>(home_->Path() / "config", home_->Path() / "data"));
        app_->Start({});
        QVERIFY(QTest::qWaitForWindowExposed(&Frm()));
    }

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
        app_.reset();
        schemas_.reset();
        home_.reset();
    }

    // A program folder copied without the schemas beside it: the teacher hears it at start, with the
    // files and the folder looked in, and a test he could not open again is never written.
    void MissingSchemasAreNamedAtStartAndNoTestIsSavedWithoutThem()
    {
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Start(false);
        const QString folder = Q(schemas_->SchemaFolder().lexically_normal().string());
        QCOMPARE(Asked().size(), 1);
        QVERIFY2(Asked().front().startsWith("Quillary: Не найдены схемы файла теста XTF_v1p0.dtd, XTF_v1p1.dtd: "
                                            "без них тесты не открываются. Искали в папке " + folder + "."),
                 qPrintable(Asked().front()));

        AddQuestion();
        const fs::path target = home_->Path() / "география.xtf";
        TDialogs::Instance().SetNextFileName(Q(target.string()));
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Action("SaveAsActn").trigger();
        const auto [headline, detail] = LastMessage();
        QCOMPARE(headline, "Quillary: Тест не сохранён в файл «" + Q(target.string()) +
                               "»: программа не смогла бы открыть его снова.");
        QVERIFY2(detail.startsWith("Не найдена схема файла теста XTF_v1p1.dtd"), qPrintable(detail));
        QVERIFY(!fs::exists(target));
        QVERIFY(Frm().File().Changed());
        QVERIFY(Frm().File().NeedsFileName());
    }

    void FailuresWithFilesSayWhatHappenedAndWhatToDo_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("detail");
        QTest::newRow("save into a folder that is a file")
            << "SaveAsActn"
            << "Не удалось сохранить тест в файл «%1». Проверьте, что папка существует и открыта для записи, а на "
               "диске есть место, или сохраните тест в другую папку командой «Сохранить как...»."
            << "cannot create a temporary file beside '%1': Not a directory";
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
        if (command == "SaveAsActn") {
            ReplaceFileAtomically(home_->Path() / "папка", "not a folder");
            file = home_->Path() / "папка" / "копия.xtf";
        } else if (command == "OpenProjectActn") {
            file = home_->Path() / "текст.xtf";
            ReplaceFileAtomically(file, "content.xml");
            TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        } else {
            file = home_->Path() / "вопросы.rtf";
            ReplaceFileAtomically(file, "{\\rtf1 {\\b ?Вопрос");
        }
        TDialogs::Instance().SetNextFileName(Q(file.string()));
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Action(command.toUtf8().constData()).trigger();
        const auto [shownHeadline, shownDetail] = LastMessage();
        QCOMPARE(shownHeadline, "Quillary: " + headline.arg(Q(file.string())));
        QCOMPARE(shownDetail, detail.arg(Q(file.string())));
    }
};

}  // namespace zelmora::editor

ZELMORA_QT_TEST_MAIN(zelmora::editor::TeacherFailuresTest)
#include "TeacherFailuresTest.moc"
