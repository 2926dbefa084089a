/*
 * Drives the whole editor program through its actions, keys, clicks and events, and checks what
 * the list, title, dialogs and files on disk show afterwards. A test usually builds an archive
 * with WriteFixture, starts the program on it with Start, then reaches the window through the
 * small accessors. Message boxes and file dialogs are answered in advance through TDialogs, so an
 * answer has to be queued before the step that asks for it. The item editors are the program's own
 * or counting fakes put in by UseFakeEditors. init gives a test a fresh folder and dialog record,
 * and cleanup fails if a queued answer was left over.
 */
#include "editor/app/QuillaryApp.h"
#include "editor/checks/MyToolTip.h"
#include "editor/main/MainFrm.h"
#include "editor/main/MainIcons.h"
#include "editor/main/TestFile.h"
#include "editor/preview/PreviewFrm.h"
#include "editor/questions/QuestEditFrm.h"
#include "editor/settings/EditorSettings.h"
#include "editor/surface/EditingSurface.h"
#include "editor/surface/MyCustomWB.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/archive/tests/ZipFixture.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/ToolBarIcons.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "platform/FileNames.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QDialog>
#include <QHelpEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <variant>

namespace zelmora::editor {

namespace fs = std::filesystem;
using desktop::TDialogs;
using testing::ReadZip;
using testing::TempFolder;

namespace {

// Decodes the bytes as UTF-8, which lets Cyrillic file names and model texts compare equal to the
// QString literals in the tests.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// An item editor without content: a window that counts the main window's calls.
class TFakeEditor final : public QWidget, public IEditFrom {
public:
    // Takes the modified state from outside because nothing can be typed here: a test decides
    // beforehand whether the main window will meet unsaved work.
    TFakeEditor(TItemKind kind, bool modified) : kind_(kind), modified_(modified)
    {
        setWindowTitle("Редактор");
        resize(200, 100);
    }
    // Counts the call and hides the window without destroying it. IsOpen reads the visibility, so
    // hiding is all it takes to report the editor as closed.
    void CloseEditor() override
    {
        ++Closes;
        hide();
    }
    // Saves first, so the editor is already unmodified when it closes and gives no reason to ask
    // about changes.
    void SaveAndClose() override
    {
        Save();
        CloseEditor();
    }
    void Save() override { modified_ = false; }
    // Visibility stands for being open, so this is false until the main window shows the new
    // editor; a test that finds it true knows that the window was really shown.
    bool IsOpen() const override { return isVisible(); }
    bool IsModified() const override { return modified_; }
    TItemKind GetKind() const override { return kind_; }
    int GetIndex() const override { return index_; }
    void SetIndex(int index) override { index_ = index; }

    int Closes = 0;

private:
    TItemKind kind_;
    bool modified_;
    // Starts at -2, which is neither a row number nor the -1 that the tests look up for a new
    // item. An editor whose index was never set thus reports a value that no test expects.
    int index_ = -2;
};

}  // namespace

// The editor program started whole, offscreen, on hand-made test files.
class QuillaryTest : public QObject {
    Q_OBJECT

private:
    // Declared before the application, as home_ is, so that even without cleanup the reverse order
    // of destruction takes the program down while the schemas and the folder it works in still
    // exist.
    std::unique_ptr<testing::ScopedTestSchemas> schemas_;
    std::unique_ptr<TempFolder> home_;
    std::unique_ptr<TQuillaryApp> app_;
    // Counts calls of the factory set by UseFakeEditors, including calls for editors that were
    // closed since; Editors().Count() tells how many are held at the moment.
    int editorsMade_ = 0;
    // Read when the factory runs, not when it is installed, so a test may set it after
    // UseFakeEditors but has to set it before the editor is opened.
    bool nextEditorModified_ = false;

    // Valid only after Start, which creates the application. After a second Start it returns the
    // new window, so references taken from the first one must not be used any more.
    TMainFrm& Frm() { return app_->MainFrm(); }
    // One tree widget serves the questions, the sections and the messages in turn. Item pointers
    // should not be kept across a switch or a refill; the tests look rows up again by number.
    QTreeWidget& List() { return *Frm().findChild<QTreeWidget*>("ListView1"); }
    // The name must be the object name of an existing action, because the result is dereferenced
    // at once. A renamed action therefore shows up here as a crash and not as a failed comparison.
    QAction& Action(const char* name) { return *Frm().findChild<QAction*>(name); }
    int Rows() { return List().topLevelItemCount(); }
    // Both numbers count from 0 and the row must exist. In the lists shown here column 0 holds the
    // number printed for the row, which is the row plus 1.
    QString Cell(int row, int column) { return List().topLevelItem(row)->text(column); }

    // The program as it starts with `arguments`, its settings in a folder of this test's own.
    void Start(const QStringList& arguments = {})
    {
        // Both settings folders lie in home_, which lives for one test. A second Start in the same
        // test therefore reads what the first run stored there, and the tests on window placement
        // and column widths depend on it. Without a reset beforehand, the new application is built
        // while the old one still exists.
        app_ = std::make_unique<TQuillaryApp>(
            std::make_unique<TEditorSettings>(home_->Path() / "config", home_->Path() / "data"));
        // Messages about a file that cannot be opened are asked inside this call, so their answers
        // must be queued before Start is called.
        app_->Start(arguments);
        // Sizes, focus and mouse positions mean something only once the window is exposed. A
        // failure here returns from Start, not from the test that called it.
        QVERIFY(QTest::qWaitForWindowExposed(&Frm()));
    }

    // Call it after Start, since the factory belongs to the running main window, and again after
    // any further Start, whose window begins with the program's own editors.
    void UseFakeEditors()
    {
        Frm().SetEditorFactory([this](TItemKind kind, IEditHost&) -> std::unique_ptr<IEditFrom> {
            ++editorsMade_;
            return std::make_unique<TFakeEditor>(kind, nextEditorModified_);
        });
    }

    // A test of four questions (two with pictures), two sections and two messages, packed with a
    // picture no item names (unused.gif) and a bitmap no item names (unused.bmp).
    fs::path WriteFixture(const std::string& name = "алгебра.xtf")
    {
        // Indexes in the model count from 0 while the list prints them from 1: the pool {0, 1}
        // below appears as "1,2". Many tests rely on the exact counts, texts and pools set here,
        // so a change to the fixture reaches far.
        TTestDoc doc;
        doc.Name = "Проверочная работа по математике";
        doc.Author = "Иванова М. П.";
        // Adds a question at the end with one answer for each rating. Only the rating and the text
        // of an answer are set, not its right value, and so the text and number questions below
        // carry the remark that right answers are missing.
        auto add = [&](int kind, const std::string& html, std::initializer_list<int> ratings) {
            TQuestion& question = *doc.AddQuestion(kind, -1);
            question.Content.AddText(html);
            for (int rating : ratings) {
                TAnswer& answer = question.AddAnswer();
                answer.Rating = rating;
                answer.Text = "ответ " + std::to_string(rating);
            }
        };
        // Names used.gif, which must survive a save, while the next question is the only one to
        // name only-second.gif. Deleting that question is what leaves its picture without a user.
        add(kSingleKind, "<p>Сколько будет 2 + 2? <img src=\"used.gif\"/></p>", {1, 0, 0});
        add(kCheckKind, "<p>Отметьте чётные числа <img src=\"only-second.gif\"/></p>", {1, 1, 0});
        add(kTextKind, "<p>Как называется сторона прямоугольного треугольника против прямого угла?</p>", {2});
        add(kNumberKind, "<p>Вычислите площадь квадрата со стороной 7 см</p>", {3});
        TSection& first = doc.AddSection(-1);
        first.Name = "Часть 1. Арифметика и алгебра";
        // Refers to the first two questions. Once question 1 is deleted the pool must shrink to
        // {0}, shown as "1".
        first.BasePool.Indexes = {0, 1};
        TSection& second = doc.AddSection(-1);
        second.Name = "Геометрия";
        // Only the good and the bad pool are filled here, and the checks expect a remark on this
        // section about its difficulty levels. The first section, with a base pool alone, is
        // expected to pass.
        second.GoodPool.Indexes = {2, 3};
        second.BadPool.Indexes = {3};
        TTestMessage& praise = doc.AddMessage(-1);
        praise.Text = "<p>Отлично! Все задания раздела решены.</p>";
        // Leaves the targets empty and the target kind at its default, which the list is expected
        // to show as all sections with the maximal result.
        praise.Results = {0};
        TTestMessage& hint = doc.AddMessage(-1);
        // The one message aimed at a question: target 2 is the third question, the one about the
        // triangle.
        hint.TargetKind = TMessageTarget::Questions;
        hint.Targets = {2};
        hint.Text = "Повторите теорему Пифагора";

        // The XML is written to a folder of its own that goes away on return, so home_ receives
        // the finished archive and no loose content.xml that a test could pick up by mistake.
        const TempFolder work;
        TTestParserObj().SaveToFile(doc, work.Path() / "content.xml", "UTF-8");
        const fs::path archive = home_->Path() / name;
        // The pictures are short marker texts and not real images. The tests that read the archive
        // look only at which entries are present.
        testing::WriteZip(archive, {{"content.xml", ReadFileBytes(work.Path() / "content.xml")},
                                    {"used.gif", "GIF89a-used"},
                                    {"only-second.gif", "GIF89a-second"},
                                    {"unused.gif", "GIF89a-unused"},
                                    {"unused.bmp", "BM-bitmap"}});
        return archive;
    }

    // Holds the messages since init cleared the record, in the order they were asked, those raised
    // during Start included. File dialogs are recorded apart, in LastFileRequest.
    QStringList Asked() { return TDialogs::Instance().AskedMessages(); }

private slots:
    void init()
    {
        // The kinds have to be registered before a fixture is built or loaded, because the
        // questions in it are created by kind number.
        RegisterQuestionKinds();
        schemas_ = std::make_unique<testing::ScopedTestSchemas>();
        home_ = std::make_unique<TempFolder>();
        // The dialog record is one instance for the whole process, so without this a test would
        // count the messages of the one before it.
        TDialogs::Instance().ClearRecord();
        editorsMade_ = 0;
        nextEditorModified_ = false;
    }

    void cleanup()
    {
        // Catches a dialog that should have come up and did not. A test that queues Yes for a
        // deletion fails here if the program deletes without asking, even when its rows come out
        // right.
        QVERIFY2(!TDialogs::Instance().HasPendingAnswers(), "an answer given in advance was never asked for");
        // The program goes first, while the folder with its settings and the schemas are still
        // there for whatever it does on the way down.
        app_.reset();
        home_.reset();
        schemas_.reset();
    }

    void StartsWithAnEmptyTestWhenNoFileIsNamed()
    {
        Start();
        QCOMPARE(Rows(), 0);
        QCOMPARE(Frm().windowTitle(), QString("Без названия (Безымянный) - Quillary"));
        QCOMPARE(Frm().statusBar()->currentMessage(), QString("Всего элементов: 0"));
        QCOMPARE(Frm().findChild<QLabel*>("Label1")->text(), QString("Вопросы"));
        // A new test gets its id at once, without being saved. Another test checks that a further
        // new test receives a different id.
        QCOMPARE(Frm().ProjectId().size(), std::size_t(20));
        // New items can be made at once; the commands on rows wait for a row.
        for (const char* name : {"EditItemActn", "CutActn"})
            QVERIFY2(!Action(name).isEnabled(), name);
        for (const char* name : {"NewProjectActn", "OpenProjectActn", "ImportActn", "SaveActn", "SaveAsActn",
                                 "PrOptionsActn", "RunProjectActn", "AddItemActn", "NewQuestActn", "NewSectActn",
                                 "NewMsgActn"})
            QVERIFY2(Action(name).isEnabled(), name);
    }

    // The run command shows the preview of the open test over the main window, modal and centred on
    // it; the main window goes on once the preview is closed.
    void RunCommandShowsThePreviewModallyOverTheMainWindow()
    {
        // The preview needs these files in the program folder that the scoped schemas provide, so
        // they are copied there before the program starts.
        fs::copy(fs::path(ZELMORA_SOURCE_DIR) / "data/Programs/PreviewStiyle", schemas_->ProgramFile("PreviewStiyle"),
                 fs::copy_options::recursive);
        Start({Q(WriteFixture().string())});
        QCOMPARE(Action("RunProjectActn").shortcut(), QKeySequence(Qt::Key_F9));
        // A main window in the middle of the screen leaves the preview room to stand centred on it.
        Frm().setGeometry(Frm().screen()->availableGeometry());
        bool seen = false;
        bool modal = false;
        QString title;
        QPoint offset;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        poll.setInterval(50);
        // The run command does not return while the preview is modal, so the checks inside the
        // preview are made from a timer that fires in the preview's own event loop.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* preview = qobject_cast<TPreviewFrm*>(QApplication::activeModalWidget());
            // Waits until the preview has a page and is no longer busy displaying it. Ending it as
            // soon as it appears would only prove that a window opened, not that the test was
            // shown.
            if (preview != nullptr && !preview->Displaying() && !preview->Html().empty()) {
                seen = true;
                modal = preview->isModal();
                // Title and offset are copied out while the preview is up, because they are
                // compared after the command has returned, when the preview may be gone.
                title = preview->windowTitle();
                offset = preview->geometry().center() - Frm().geometry().center();
                preview->EndActn->trigger();
            } else if (waited.elapsed() > 30000 && QApplication::activeModalWidget() != nullptr) {
                // After 30 seconds whatever is modal gets closed so that the command returns. The
                // test then fails on the check of seen instead of hanging for good.
                QApplication::activeModalWidget()->close();
            }
        });
        poll.start();
        // Blocks until the timer has ended the preview, so the poll must already be running and
        // must be stopped only afterwards.
        Action("RunProjectActn").trigger();
        poll.stop();
        QVERIFY(seen);
        QVERIFY(modal);
        QCOMPARE(title, QString("Окно выполнения"));
        // Two pixels of slack cover the rounding of centres: a rectangle with an even width has no
        // middle pixel, and halving two different sizes can land one pixel apart.
        QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2, qPrintable(QString("%1, %2").arg(offset.x()).arg(offset.y())));
        QVERIFY(TDialogs::Instance().AskedMessages().isEmpty());
        QCOMPARE(Frm().Document().Sections.Count(), 2);
    }

    void ShowsEachListOfTheTestNamedOnTheCommandLine()
    {
        const fs::path fixture = WriteFixture();
        Start({Q(fixture.string())});
        QVERIFY(Asked().isEmpty());
        Frm().resize(1000, 560);
        QCOMPARE(Frm().windowTitle(), QString("Проверочная работа по математике (алгебра.xtf) - Quillary"));

        // One entry for each list, with the caption, the first row cell by cell and the number of
        // rows. The picture is the name under which the window's image is saved.
        struct Case {
            const char* action;
            QString label;
            QStringList firstRow;
            int rows;
            const char* picture;
        };
        // The expected texts also show how the list condenses an item. The question loses its tags
        // and its picture, the section's pool {0, 1} reads "1,2", empty pools get a word of their
        // own, and the first message's result 0 becomes the word for maximal.
        const Case cases[] = {
            {"SwitchQuestActn", "Вопросы", {"1", "Сколько будет 2 + 2?", "Единичный выбор ответа", "1"}, 4,
             "quillary-questions"},
            {"SwitchSectActn", "Секции", {"1", "Часть 1. Арифметика и алгебра", "1,2", "Пусто", "Пусто", "Пусто"}, 2,
             "quillary-sections"},
            {"SwitchMsgActn", "Сообщения", {"1", "для секций", "все", "максимальный", "Отлично! Все задания раздела решены."},
             2, "quillary-messages"},
        };
        for (const Case& c : cases) {
            Action(c.action).trigger();
            QCOMPARE(Frm().findChild<QLabel*>("Label1")->text(), c.label);
            QCOMPARE(Rows(), c.rows);
            QStringList firstRow;
            for (int column = 0; column < List().columnCount(); ++column)
                firstRow << Cell(0, column);
            QCOMPARE(firstRow, c.firstRow);
            QCOMPARE(Frm().statusBar()->currentMessage(), QString("Всего элементов: %1").arg(c.rows));
            // The auto columns take the whole free width, no more.
            const auto total = [this] {
                int width = 0;
                for (int column = 0; column < List().columnCount(); ++column)
                    width += List().header()->sectionSize(column);
                return width;
            };
            // Retries because the columns may be laid out only after events have run, so the sum
            // can still be the old one right after the switch.
            QTRY_COMPARE(total(), List().viewport()->width());
            // The first row's name and short values show whole; only long texts are cut.
            if (c.label == "Секции") {
                // Checked for the sections only and from column 1 on, since the question and
                // message lists hold long texts that are meant to be cut.
                for (int column = 1; column < List().columnCount(); ++column) {
                    // The 12 pixels stand for the space around the text. A text 100 pixels wide
                    // thus needs a column of at least 112, and a column of 105 would fail here
                    // although the bare text fits.
                    const int needed = List().fontMetrics().horizontalAdvance(Cell(0, column)) + 12;
                    QVERIFY2(List().header()->sectionSize(column) >= needed,
                             qPrintable(QString("column %1: %2 < %3").arg(column)
                                            .arg(List().header()->sectionSize(column)).arg(needed)));
                }
            }
            desktop::testing::SaveWindowPng(Frm(), c.picture);
        }
    }

    void StartingWithAFileThatCannotBeOpenedKeepsTheNewTest_data()
    {
        // Qt Test calls this function first and then runs the test of the same name once per row,
        // with init and cleanup around each run, so one row's file is not there for the next.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // A file that is no test at all is named in two words; one whose content fails says which
        // file, what to do and, on the line below, what was wrong.
        const QString failed = "Не удалось открыть тест «%1»: файл повреждён, не является тестом или недоступен для "
                               "чтения. Проверьте файл или откройте его копию.\n";
        // No branch of the test creates this file, so the path handed to the program leads
        // nowhere.
        QTest::newRow("missing") << "нет-такого.xtf" << "Файл не найден";
        QTest::newRow("not a test file") << "тест.zip" << "Неверный тип файла";
        QTest::newRow("not an archive") << "текст.xtf" << failed + "Файл не является архивом теста: текст.xtf";
        QTest::newRow("no content.xml") << "пусто.xtf" << failed + "В архиве нет теста: не найден файл content.xml";
        QTest::newRow("entries outside the folder")
            << "побег.xtf" << failed + "В архиве нет теста: не найден файл content.xml";
    }
    void StartingWithAFileThatCannotBeOpenedKeepsTheNewTest()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const fs::path path = home_->Path() / name.toStdString();
        // One level above the test's folder, where the picture with ../ in its name would land if
        // it were unpacked relative to that folder.
        const fs::path escaped = home_->Path().parent_path() / "escaped.gif";
        // The copy is a good archive with the wrong extension, which shows that the file is turned
        // down for its name before its content matters.
        if (name == "тест.zip")
            fs::copy_file(WriteFixture(), path);
        if (name == "текст.xtf")
            ReplaceFileAtomically(path, "content.xml");
        if (name == "пусто.xtf")
            testing::WriteZip(path, {{"picture.gif", "GIF89a"}});
        if (name == "побег.xtf")
            testing::WriteZip(path, {{"../content.xml", "<test/>"}, {"../escaped.gif", "GIF89a"},
                                     {"/tmp/escaped.gif", "GIF89a"}});
        // Queued before Start because the message comes up while the program is still starting;
        // each row of the data expects exactly one.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Start({Q(path.string())});
        // The path goes in where the message has %1. The two short messages have no such place,
        // and QString::arg leaves their text as it is.
        QCOMPARE(Asked(), QStringList{"Quillary: " + message.arg(Q(path.string()))});
        QCOMPARE(Rows(), 0);
        QCOMPARE(Frm().windowTitle(), QString("Без названия (Безымянный) - Quillary"));
        // The program must not adopt the failed file as its own, or the next save would write an
        // empty test over it.
        QVERIFY(Frm().File().NeedsFileName());
        QVERIFY(!fs::exists(escaped));
        QVERIFY(Frm().isVisible());
    }

    void AZipBombIsRefusedAndLeavesTheTestOnScreen()
    {
        const fs::path fixture = WriteFixture();
        const fs::path bomb = home_->Path() / "бомба.xtf";
        // The second entry is 268,435,457 zero bytes, one more than 256 MiB. The refusal is
        // expected on account of that size, although content.xml is there.
        testing::WriteZip(bomb, {{"content.xml", "<test/>"}, {"zeros.gif", std::string((256u << 20) + 1, '\0')}});
        Start({Q(fixture.string())});
        // Called directly, OpenTest throws and leaves the reporting to its caller. The checks
        // after it show that the document and the file name were not replaced halfway.
        QVERIFY_THROWS_EXCEPTION(std::exception, Frm().OpenTest(bomb));
        QCOMPARE(Rows(), 4);
        QCOMPARE(Frm().File().FileName(), fixture.string());
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        TDialogs::Instance().SetNextFileName(Q(bomb.string()));
        // Through the command, the failure reaches the author as a message and the window stays.
        Action("OpenProjectActn").trigger();
        // One message in all: the direct call above reported nothing, so this one comes from the
        // command.
        QCOMPARE(Asked().size(), 1);
        QVERIFY2(Asked().front().startsWith("Quillary: Не удалось открыть тест «" + Q(bomb.string()) + "»"),
                 qPrintable(Asked().front()));
        // The reason follows the general text on a line of its own, which the leading line break
        // in the expected text makes sure of.
        QVERIFY2(Asked().front().contains("\nАрхив повреждён или слишком велик"), qPrintable(Asked().front()));
        QCOMPARE(Rows(), 4);
    }

    void DeletingARowAndSavingDropsThePicturesNoItemNames()
    {
        const fs::path fixture = WriteFixture();
        Start({Q(fixture.string())});
        List().topLevelItem(1)->setSelected(true);
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Action("DeleteItemActn").trigger();
        QCOMPARE(Asked(), QStringList{"Quillary: Удалить выделенные записи?"});
        QCOMPARE(Rows(), 3);
        // The former third question has moved up into row 1.
        QCOMPARE(Cell(1, 1), QString("Как называется сторона прямоугольного треугольника против прямого угла?"));
        // The selection stays at the place of the deletion, on the row that moved up, so that the
        // next command has a row to work on.
        QCOMPARE(List().selectedItems().size(), 1);
        QCOMPARE(List().indexOfTopLevelItem(List().selectedItems().front()), 1);
        QVERIFY(Frm().File().Changed());
        // The deleted question leaves the pools: the sections now name what is left.
        Action("SwitchSectActn").trigger();
        // Pool {0, 1} lost question 1 and kept 0, printed as "1". In the other section {2, 3}
        // moved down to {1, 2}, printed as "2,3", and {3} became {2}, printed as "3".
        QCOMPARE(Cell(0, 2), QString("1"));
        QCOMPARE(Cell(1, 3), QString("3"));
        QCOMPARE(Cell(1, 5), QString("2,3"));

        Action("SaveActn").trigger();
        // Still only the deletion was asked about: the test already has a file, so saving needs
        // neither a name nor a confirmation.
        QCOMPARE(Asked().size(), 1);
        QVERIFY(!Frm().File().Changed());
        // The archive is read back from disk. used.gif stays because question 0 still names it;
        // the two unused files go, and so does only-second.gif, whose only question was deleted.
        const auto entries = ReadZip(fixture);
        QVERIFY(entries.count("content.xml"));
        QVERIFY(entries.count("used.gif"));
        QVERIFY(!entries.count("unused.bmp"));
        QVERIFY(!entries.count("only-second.gif"));
        QVERIFY(!entries.count("unused.gif"));
    }

    void DeletingAsksFirstAndNoKeepsTheRows()
    {
        Start({Q(WriteFixture().string())});
        // Two rows that do not touch are selected, so a wrong deletion would show in the count
        // whether it took one row or both.
        List().topLevelItem(0)->setSelected(true);
        List().topLevelItem(2)->setSelected(true);
        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        Action("DeleteItemActn").trigger();
        QCOMPARE(Rows(), 4);
        QVERIFY(!Frm().File().Changed());
    }

    void AFailedSaveLeavesTheOldFileAndTheNameAndShowsWhy()
    {
        const fs::path fixture = WriteFixture();
        Start({Q(fixture.string())});
        // The bytes are compared after the failed save, which would notice even a rewrite with
        // equal content packed differently.
        const std::string before = ReadFileBytes(fixture);
        List().topLevelItem(0)->setSelected(true);
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Action("DeleteItemActn").trigger();

        // A folder that is a plain file cannot take a file, whoever runs the test.
        const fs::path blocker = home_->Path() / "папка";
        ReplaceFileAtomically(blocker, "not a folder");
        // The target lies below a plain file, so the save cannot create it. The file name answers
        // the save dialog and the Ok queued next answers the error message that follows.
        TDialogs::Instance().SetNextFileName(Q((blocker / "копия.xtf").string()));
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Action("SaveAsActn").trigger();
        // The question about the deletion and the report of the failed save.
        QCOMPARE(Asked().size(), 2);
        QVERIFY2(Asked().back().startsWith("Quillary: Не удалось сохранить тест в файл «"), qPrintable(Asked().back()));
        // The new name may be taken over only once the save succeeds. The program goes on with the
        // old file and still counts the deletion as unsaved.
        QCOMPARE(Frm().File().FileName(), fixture.string());
        QVERIFY(Frm().File().Changed());
        QCOMPARE(ReadFileBytes(fixture), before);
        QCOMPARE(ReadFileBytes(blocker), std::string("not a folder"));
        // The failure costs no work: the deletion made before it is still in the document.
        QCOMPARE(Rows(), 3);
    }

    void AfterAFailedOpenSaveAsksForANameAndNeverTouchesTheFile()
    {
        const fs::path broken = home_->Path() / "сломанный.xtf";
        // The archive itself is sound and only the XML inside breaks off, so the failure comes at
        // parsing, after the archive was opened.
        testing::WriteZip(broken, {{"content.xml", "<test><broken"}, {"a.gif", "GIF89a"}});
        const std::string before = ReadFileBytes(broken);
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Start({Q(broken.string())});
        QCOMPARE(Asked().size(), 1);

        // A key press reaches the shortcut of an action only in the active window, so window and
        // list get the focus before Ctrl+S is sent.
        Frm().activateWindow();
        List().setFocus();
        // An empty optional makes the file dialog return as cancelled. What counts here is that
        // the dialog was asked for, and with which name.
        TDialogs::Instance().SetNextFileName(std::nullopt);
        QTest::keyClick(&List(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(TDialogs::Instance().LastFileRequest().has_value());
        QVERIFY(!TDialogs::Instance().LastFileRequest()->open);
        // Offered under the untitled name, never as the file that failed.
        QCOMPARE(TDialogs::Instance().LastFileRequest()->fileName, QString("Безымянный.xtf"));
        QCOMPARE(ReadFileBytes(broken), before);
        // Cancelling the file dialog is no error and brings up no message, so the count stays at
        // the one failed open.
        QCOMPARE(Asked().size(), 1);
    }

    void NewWithCancelKeepsTheTestItsNameAndAuthor()
    {
        const fs::path fixture = WriteFixture();
        Start({Q(fixture.string())});
        List().topLevelItem(3)->setSelected(true);
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Action("DeleteItemActn").trigger();
        // Taken to tell a kept project from a new one: the id must survive Cancel and must change
        // once the new test really begins.
        const std::string id = Frm().ProjectId();

        // Cancel has to stop the whole command, not just the saving. Document, name, author,
        // changed mark and id are therefore all checked again.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Cancel);
        Action("NewProjectActn").trigger();
        QCOMPARE(Asked().back(), QString("Quillary: Сохранить изменения в файле алгебра.xtf?"));
        QCOMPARE(Rows(), 3);
        QCOMPARE(Frm().File().FileName(), fixture.string());
        QCOMPARE(Frm().Document().Author, std::string("Иванова М. П."));
        QVERIFY(Frm().File().Changed());
        QCOMPARE(Frm().ProjectId(), id);

        // No: the changes go, and so does the old id.
        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        Action("NewProjectActn").trigger();
        QCOMPARE(Rows(), 0);
        QCOMPARE(Frm().File().FileName(), std::string(TTestFile::kUntitled));
        QVERIFY(Frm().ProjectId() != id);
        // A save would have dropped the bitmap that no item names, so finding it in the archive
        // proves that answering No wrote nothing.
        QCOMPARE(ReadZip(fixture).count("unused.bmp"), std::size_t(1));
    }

    // The program's own editors, one per list, each opened on the selected row.
    void EditOpensTheEditorOfEachKindOnItsRow()
    {
        Start({Q(WriteFixture().string())});
        struct Case {
            const char* list;
            TItemKind kind;
            int row;
            QString title;
            const char* className;
        };
        // The rows differ on purpose, so an editor opened on a fixed row would be noticed. Titles
        // count from 1: row 2 gives number 3.
        const Case cases[] = {
            {"SwitchQuestActn", TItemKind::Question, 2, "Вопрос №3", "zelmora::editor::TQuestEditFrm"},
            {"SwitchSectActn", TItemKind::Section, 1, "Секция №2", "zelmora::editor::TSectEditFrm"},
            {"SwitchMsgActn", TItemKind::Message, 0, "Сообщение №1", "zelmora::editor::TMsgEditFrm"},
        };
        for (const Case& c : cases) {
            Action(c.list).trigger();
            // Cleared so that exactly one row is selected when the edit command runs.
            List().clearSelection();
            List().topLevelItem(c.row)->setSelected(true);
            Action("EditItemActn").trigger();
            QVERIFY2(Asked().isEmpty(), qPrintable(Asked().join('\n')));
            // FindEditor returns the editor interface, which knows nothing of windows. The cast
            // goes across to the widget side of the same object and yields null if no editor was
            // found.
            auto* editor = dynamic_cast<QWidget*>(Frm().FindEditor(c.kind, c.row));
            QVERIFY2(editor, c.list);
            // Read from Qt's meta-object, so the test can tell the editor classes apart without
            // including the headers of all three.
            QCOMPARE(editor->metaObject()->className(), c.className);
            QVERIFY(QTest::qWaitForWindowExposed(editor));
            QCOMPARE(editor->windowTitle(), c.title);
            // Loading an item into its editor must not count as an edit, or closing the program
            // would ask about changes nobody made.
            QVERIFY(!Frm().FindEditor(c.kind, c.row)->IsModified());
        }
        // The editors of the earlier rounds stay open while further ones are added, one of each
        // kind.
        QCOMPARE(Frm().Editors().Count(), std::size_t(3));
    }

    void EditingARowTwiceKeepsOneEditor()
    {
        Start({Q(WriteFixture().string())});
        UseFakeEditors();
        QVERIFY(Action("AddItemActn").isEnabled());
        QVERIFY(!Action("EditItemActn").isEnabled());
        List().topLevelItem(2)->setSelected(true);
        QVERIFY(Action("EditItemActn").isEnabled());
        Action("EditItemActn").trigger();
        // The second request must come back to the window already open. Two editors on one
        // question would overwrite each other's work on saving.
        Action("EditItemActn").trigger();
        QCOMPARE(editorsMade_, 1);
        QCOMPARE(Frm().Editors().Count(), std::size_t(1));
        IEditFrom* editor = Frm().FindEditor(TItemKind::Question, 2);
        QVERIFY(editor);
        QVERIFY(editor->IsOpen());
        // A new item's editor is another one, with no index yet.
        Action("NewSectActn").trigger();
        QCOMPARE(editorsMade_, 2);
        QVERIFY(Frm().FindEditor(TItemKind::Section, -1));
    }

    // A double click on a row edits it; one on the empty space below the rows, which leaves no row
    // selected, adds an item of the list shown.
    void DoubleClicksOnTheListEditOrAdd()
    {
        Start({Q(WriteFixture().string())});
        UseFakeEditors();
        // Leaves enough height for empty space below the two sections, which the second half of
        // the test clicks on.
        Frm().resize(800, 600);
        Action("SwitchSectActn").trigger();
        // A real double click begins with a single one that sets the selection, so the same pair
        // of events is sent. The positions are in viewport coordinates, as visualItemRect gives
        // them.
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().visualItemRect(List().topLevelItem(1)).center());
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, List().visualItemRect(List().topLevelItem(1)).center());
        QCOMPARE(editorsMade_, 1);
        QVERIFY(Frm().FindEditor(TItemKind::Section, 1));

        // 40 pixels below the last row. The check that follows makes sure no item is there, since
        // otherwise the click would edit and not add.
        const QPoint below(20, List().visualItemRect(List().topLevelItem(Rows() - 1)).bottom() + 40);
        QVERIFY(List().itemAt(below) == nullptr);
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, below);
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(editorsMade_, 2);
        // Index -1 marks an item that has no row yet, and the kind follows the list shown, here
        // the sections.
        QVERIFY(Frm().FindEditor(TItemKind::Section, -1));
    }

    void DeletingRowsClosesTheirEditorsAndMovesTheOthers()
    {
        Start({Q(WriteFixture().string())});
        UseFakeEditors();
        // Row 2 is left without an editor, so after the deletion the index 2 is free for the
        // editor that moves down from 3.
        for (int row : {0, 1, 3})
            Frm().OpenEditor(TItemKind::Question, row);
        // A QPointer turns null when its object is destroyed. The fake only hides itself on
        // closing, so a null here proves that the main window also let the editor go.
        QPointer<QWidget> deleted = dynamic_cast<QWidget*>(Frm().FindEditor(TItemKind::Question, 1));
        IEditFrom* last = Frm().FindEditor(TItemKind::Question, 3);
        IEditFrom* first = Frm().FindEditor(TItemKind::Question, 0);

        List().topLevelItem(1)->setSelected(true);
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Action("DeleteItemActn").trigger();
        QVERIFY(deleted.isNull());
        // Row 3 became row 2 and its editor was told so, while the editor in front of the deleted
        // row keeps index 0. Without this shift a later save would go to the wrong question.
        QCOMPARE(Frm().FindEditor(TItemKind::Question, 2), last);
        QCOMPARE(last->GetIndex(), 2);
        QCOMPARE(Frm().FindEditor(TItemKind::Question, 0), first);
        QCOMPARE(Frm().Editors().Count(), std::size_t(2));
    }

    // An editor left open while an earlier question goes saves over its own question, not over the
    // one that moved into its old place.
    void AnOpenQuestionEditorSavesItsQuestionAfterAnEarlierOneIsDeleted()
    {
        Start({Q(WriteFixture().string())});
        // A number question saves only with a right answer the number field reads.
        Frm().Document().Questions.Items(3).Answers.Items(0).SetRight("49");
        List().topLevelItem(3)->setSelected(true);
        Action("EditItemActn").trigger();
        auto* editor = dynamic_cast<TQuestEditFrm*>(Frm().FindEditor(TItemKind::Question, 3));
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        // The editing surface fills its page some time after the window appears, so the text is
        // polled for; typing earlier could be overwritten by the loading.
        QTRY_VERIFY(editor->Surface().Call("document.body.textContent").toString().contains("площадь квадрата"));

        List().clearSelection();
        List().topLevelItem(0)->setSelected(true);
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Action("DeleteItemActn").trigger();
        QCOMPARE(Rows(), 3);
        // The question moved from index 3 to 2 with the window still open, and the title follows
        // from number 4 to number 3.
        QCOMPARE(Frm().FindEditor(TItemKind::Question, 2), editor);
        QCOMPARE(editor->windowTitle(), QString("Вопрос №3"));

        editor->activateWindow();
        editor->Surface().Focus();
        // Keys count only once the page itself has the focus, which can come later than the
        // activation of the window.
        QTRY_VERIFY(editor->Surface().Call("document.hasFocus()").toBool());
        // Selecting everything lets the typed text replace the old question. The last checks make
        // sure that nothing of the old wording remains.
        editor->Surface().ExecCommand("selectAll");
        // Keys are sent to the browser's focus proxy, the widget that takes its keyboard input,
        // and not to the browser widget around it.
        desktop::testing::Type(editor->Surface().Browser().focusProxy(), "Вычислите периметр квадрата");
        QTRY_VERIFY(editor->Surface().Call("document.body.textContent").toString().contains("периметр"));
        editor->SaveActn->trigger();
        // The one message is the question about the deletion, so the save went through without a
        // complaint. If it did not, the texts shown on failure tell why.
        QVERIFY2(Asked().size() == 1, qPrintable(Asked().join('\n')));
        QVERIFY(!editor->IsModified());

        // Joins the text parts of a question and passes over its other content, such as pictures.
        // The question is read anew at each call, because saving may have replaced what was there.
        const auto text = [this](int index) {
            QString runs;
            const TQuestion& question = Frm().Document().Questions.Items(index);
            for (int i = 0; i < question.Content.Count(); ++i)
                if (const auto* run = std::get_if<TStrItm>(&question.Content.Items(i)))
                    runs += QString::fromStdString(run->Text);
            return runs;
        };
        QCOMPARE(Frm().Document().Questions.Count(), 3);
        // The neighbours are checked as well: a save under the old index would have missed the
        // question or changed another one.
        QVERIFY2(text(0).contains("Отметьте чётные числа"), qPrintable(text(0)));
        QVERIFY2(text(1).contains("Как называется сторона"), qPrintable(text(1)));
        QVERIFY2(text(2).contains("Вычислите периметр квадрата"), qPrintable(text(2)));
        QVERIFY2(!text(2).contains("площадь"), qPrintable(text(2)));
        QCOMPARE(Frm().Document().Questions.Items(2).KindCode(), kNumberKind);
        // The list shows the new text too, so saving in an editor reaches both the document and
        // the row.
        QCOMPARE(Cell(2, 1), QString("Вычислите периметр квадрата"));
        QCOMPARE(Cell(1, 1), QString("Как называется сторона прямоугольного треугольника против прямого угла?"));
    }

    void ClosingWithOnlyAModifiedEditorAsks()
    {
        const fs::path fixture = WriteFixture();
        Start({Q(fixture.string())});
        UseFakeEditors();
        // Set before the editor is opened, because the factory copies the value into the fake when
        // it makes it.
        nextEditorModified_ = true;
        Frm().OpenEditor(TItemKind::Section, 0);
        // Nothing in the document has changed, so the question asked on exit can only come from
        // the modified editor.
        QVERIFY(!Frm().File().Changed());

        TDialogs::Instance().SetNextAnswer(QMessageBox::Cancel);
        // The exit command and the direct close further down must ask the same question; Cancel
        // keeps the window together with its editor.
        Action("ExitActn").trigger();
        QCOMPARE(Asked(), QStringList{"Quillary: Сохранить изменения в файле алгебра.xtf?"});
        QVERIFY(Frm().isVisible());
        QCOMPARE(Frm().Editors().Count(), std::size_t(1));

        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        // close() returns true only if the window accepted the closing. The answer No discards the
        // editor's changes, and the editors go along with the window.
        QVERIFY(Frm().close());
        QCOMPARE(Frm().Editors().Count(), std::size_t(0));
        QVERIFY(!Frm().isVisible());
    }

    void AnEditorFactoryWithoutAnEditorIsReportedAndTheWindowGoesOn()
    {
        Start();
        // An empty pointer is a permitted answer of the factory. The command has to report it and
        // must not put an empty entry among the editors, which the count of 0 confirms.
        Frm().SetEditorFactory([](TItemKind, IEditHost&) { return std::unique_ptr<IEditFrom>(); });
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Action("AddItemActn").trigger();
        QCOMPARE(Asked(), QStringList{"Quillary: Форма редактора не поддерживает IEditFrom"});
        QCOMPARE(Frm().Editors().Count(), std::size_t(0));
        QVERIFY(Frm().isVisible());
    }

    void ItemChangedRefillsItsListAndMovesTheSelection()
    {
        Start({Q(WriteFixture().string())});
        Action("SwitchSectActn").trigger();
        // The document is changed behind the list's back, so an old name in a row shows that the
        // row was not filled again since.
        Frm().Document().Sections.Items(1).Name = "Планиметрия";
        Frm().Document().Questions.Items(0).Content.AddText("<p>изменено</p>");
        struct Case {
            const char* name;
            TItemKind kind;
            int index;
            QString secondName;
            int selected;
        };
        // The questions list is not shown: the sections keep their texts but the row still moves.
        const Case cases[] = {
            {"another list, cut short at the last row", TItemKind::Question, 7, "Геометрия", 1},
            {"another list, row 0", TItemKind::Question, 0, "Геометрия", 0},
            {"the shown list, no row", TItemKind::Section, -1, "Планиметрия", -1},
            {"the shown list, row 1", TItemKind::Section, 1, "Планиметрия", 1},
        };
        for (const Case& c : cases) {
            // Cleared each time so that a selection found afterwards was made by this call and not
            // left by the case before.
            List().clearSelection();
            Frm().ItemChanged(c.kind, c.index, false);
            QCOMPARE(Cell(1, 1), c.secondName);
            const auto selected = List().selectedItems();
            QCOMPARE(selected.isEmpty() ? -1 : List().indexOfTopLevelItem(selected.front()), c.selected);
        }
        // The last argument alone decides about the changed mark: four calls with false left the
        // test unchanged, and the next one, with true, marks it although it names no row.
        QVERIFY(!Frm().File().Changed());
        Frm().ItemChanged(TItemKind::Message, -1, true);
        QVERIFY(Frm().File().Changed());
    }

    void RowsShowTheirRemarksAndTheListsHintGoesToItsHook()
    {
        Start({Q(WriteFixture().string())});
        // Installing the check fills the rows anew at once, so the remark can be read right after
        // it. It is kept in the user role of column 0, where the tooltip can find it without
        // running the check again.
        Frm().SetCheckText([](TItemKind, int index) { return index == 2 ? std::string("Нет ответов") : std::string(); });
        QCOMPARE(List().topLevelItem(2)->data(0, Qt::UserRole).toString(), QString("Нет ответов"));
        QVERIFY(!List().topLevelItem(2)->icon(0).isNull());
        app_->Settings().Values.MarkPassed = false;
        // The changed setting is not watched, so a refill is asked for. Index -1 refills without
        // choosing a row.
        Frm().ItemChanged(TItemKind::Question, -1, false);
        QVERIFY(List().topLevelItem(0)->icon(0).isNull());
        QVERIFY(!List().topLevelItem(2)->icon(0).isNull());

        QList<int> hinted;
        // With a hook in place the list hands over the position, row and column of the hint. The
        // rows are collected so that a second call for one event would show.
        Frm().SetListHint([&](const QPoint&, int row, int) { hinted << row; });
        const QRect third = List().visualItemRect(List().topLevelItem(2));
        // A help event is built by hand, since no mouse rests on the list here. It carries the
        // same point twice, in viewport and in screen coordinates, and is sent to the viewport,
        // where the list gets its mouse events.
        QHelpEvent over(QEvent::ToolTip, third.center(), List().viewport()->mapToGlobal(third.center()));
        QVERIFY(QApplication::sendEvent(List().viewport(), &over));
        QCOMPARE(hinted, QList<int>{2});
    }

    void RowsOfItemsWithRemarksCarryTheRemarksMark()
    {
        Start({Q(WriteFixture().string())});
        Frm().resize(1000, 560);
        // QIcon has no comparison of its own, so both icons are drawn at 16 by 16 and compared
        // pixel by pixel.
        const auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
        const QImage remarks = image(StateIcon(kRemarksImage));
        const QImage passed = image(StateIcon(kPassedImage));
        struct Case {
            const char* action;
            QStringList remarks;  // per row, empty when the item passes
        };
        // The remarks come from the program's own check and follow from the fixture: the last two
        // questions have answers without a right value, and the second section has only two of its
        // pools filled.
        const Case cases[] = {
            {"SwitchQuestActn", {"", "", "Не указаны правильные ответы", "Не указаны правильные ответы"}},
            {"SwitchSectActn", {"", "Вопросы из секции будут выводиться не на всех уровнях сложности"}},
            {"SwitchMsgActn", {"", ""}},
        };
        for (bool markPassed : {true, false}) {
            app_->Settings().Values.MarkPassed = markPassed;
            for (const Case& c : cases) {
                // Switching the list fills it from scratch, and that also brings the new value of
                // MarkPassed into the rows.
                Action(c.action).trigger();
                QCOMPARE(Rows(), c.remarks.size());
                for (int row = 0; row < Rows(); ++row) {
                    const QTreeWidgetItem& item = *List().topLevelItem(row);
                    const QString where = QString("%1 row %2").arg(c.action).arg(row);
                    QCOMPARE(item.data(0, Qt::UserRole).toString(), c.remarks[row]);
                    if (!c.remarks[row].isEmpty())
                        QVERIFY2(image(item.icon(0)) == remarks, qPrintable(where));
                    else if (markPassed)
                        QVERIFY2(image(item.icon(0)) == passed, qPrintable(where));
                    else
                        QVERIFY2(item.icon(0).isNull(), qPrintable(where));
                }
            }
        }
        // Put back so that the saved picture shows both marks side by side, the one for passed
        // items and the one for remarks.
        app_->Settings().Values.MarkPassed = true;
        Action("SwitchQuestActn").trigger();
        desktop::testing::SaveWindowPng(Frm(), "quillary-remarks");
    }

    void TheListsHintDescribesTheItemOrTheCutOffCellWithItsRemark()
    {
        Start({Q(WriteFixture().string())});
        Frm().resize(1000, 560);
        // The text column gets its width after the resize has been handled. Measuring earlier
        // could find it narrow and take whole texts for cut ones.
        QTRY_VERIFY(List().header()->sectionSize(1) > 300);
        TMyToolTip& tip = app_->ToolTip();
        QPoint shownAt;
        // Sends a tooltip event to the middle of one cell and remembers the screen point, so that
        // the place of the hint can be compared with it.
        const auto hint = [&](int row, int column) {
            QRect cell = List().visualItemRect(List().topLevelItem(row));
            // visualItemRect covers the row, so left edge and width are taken from the header. The
            // left edge is set first, because setLeft changes the width, which the next line then
            // fixes.
            cell.setLeft(List().header()->sectionViewportPosition(column));
            cell.setWidth(List().header()->sectionSize(column));
            shownAt = List().viewport()->mapToGlobal(cell.center());
            QHelpEvent over(QEvent::ToolTip, cell.center(), shownAt);
            QApplication::sendEvent(List().viewport(), &over);
        };
        const auto texts = [&] {
            QStringList lines;
            for (int i = 0; i < tip.Lines.Count(); ++i)
                lines << tip.Lines.Items(i).Text;
            return lines;
        };
        const QString remark = "Не указаны правильные ответы";
        const QString third = "Как называется сторона прямоугольного треугольника против прямого угла?";

        // Over the number: the question described, its remark last in red under a rule.
        hint(2, 0);
        QVERIFY(tip.Shown());
        QCOMPARE(texts(), (QStringList{"Вопрос№3", "Ввод текстового ответа", "К-во баллов: 2", third, remark}));
        const TMsgEl& last = tip.Lines.Items(4);
        QVERIFY(last.Separator);
        QCOMPARE(last.Color, QColor(Qt::red));
        // The hint opens 26 pixels below the pointer, which keeps it from covering the spot it
        // describes.
        QCOMPARE(tip.pos(), shownAt + QPoint(0, 26));
        desktop::testing::SaveWindowPng(tip, "quillary-hint");

        // While it is up another hint does not replace it; the next key closes it.
        hint(0, 0);
        // Still question 3 and not question 1, so the first hint stayed. For the same reason every
        // round of the loop below closes the hint before the next one.
        QCOMPARE(texts().front(), QString("Вопрос№3"));
        QTest::keyClick(&List(), Qt::Key_Shift);
        QVERIFY(!tip.Shown());

        // mainHint picks the mode: with 2 any column describes the item, with 1 the other columns
        // act as cells, with 0 even the first one does. An empty list of lines means that no hint
        // may appear.
        struct Case {
            const char* name;
            int mainHint, row, column, columnWidth;  // 0 keeps the width the list gave
            QStringList lines;
        };
        // A cell adds its text only when it is cut, and the remark whenever there is one. At 120
        // pixels the third question is cut and gives text and remark; its kind in column 2 fits
        // and gives the remark alone; for the first question, which has no remark, nothing is left
        // to show.
        const Case cases[] = {
            {"cut-off cell with a remark", 1, 2, 1, 120, {third, remark}},
            {"whole cell with a remark", 1, 2, 2, 0, {remark}},
            {"whole cell, no remark", 1, 0, 2, 0, {}},
            {"cut-off cell, no remark", 1, 1, 1, 60, {"Отметьте чётные числа"}},
            {"any column describes the item", 2, 3, 2, 0,
             {"Вопрос№4", "Ввод числового ответа", "К-во баллов: 3", "Вычислите площадь квадрата со стороной 7 см",
              remark}},
            {"first column as a cell", 0, 0, 0, 0, {}},
        };
        for (const Case& c : cases) {
            app_->Settings().Values.MainHint = c.mainHint;
            if (c.columnWidth > 0)
                List().header()->resizeSection(c.column, c.columnWidth);
            hint(c.row, c.column);
            QCOMPARE(tip.Shown(), !c.lines.isEmpty());
            if (!c.lines.isEmpty())
                QCOMPARE(texts(), c.lines);
            tip.Close();
        }

        // Sections are described by their pools.
        app_->Settings().Values.MainHint = 1;
        Action("SwitchSectActn").trigger();
        hint(1, 0);
        QCOMPARE(tip.Lines.Count(), 10);
        QCOMPARE(tip.Lines.Items(0).Text, QString("Секция№2: \"Геометрия\""));
        QCOMPARE(tip.Lines.Items(9).Text, QString("Вопросы из секции будут выводиться не на всех уровнях сложности"));
        desktop::testing::SaveWindowPng(tip, "quillary-section-hint");
    }

    void ImportedQuestionsFollowTheTestsQuestionsAndMarkItChanged()
    {
        Start({Q(WriteFixture().string())});
        const int before = Rows();
        TDialogs::Instance().SetNextFileName(
            Q((fs::path(ZELMORA_FIXTURES_DIR) / "import" / "questions-word.rtf").string()));
        // A main window low on the screen: the dialog centred on it still lies wholly on the screen.
        const QRect room = Frm().screen()->availableGeometry();
        // Only about a third of the window's height is left above the bottom of the screen: with a
        // height of 600 its top stands some 200 pixels above the edge. A dialog centred on it
        // without correction would hang over.
        Frm().move(room.left(), room.bottom() - Frm().frameGeometry().height() / 3);
        QRect shownAt;
        // The document is read (with its progress) before the dialog is shown: answer the dialog
        // once it is the modal window.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&answer, &shownAt] {
            // The reading of the document may have a modal window of its own. The title tells the
            // import dialog apart, and until it appears the timer simply tries again.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->windowTitle() != QString("Импорт вопросов"))
                return;
            // Stopped before the clicks so that the timer cannot fire again on the same dialog. It
            // also serves as a flag, because an inactive timer later proves that the dialog was
            // found.
            answer.stop();
            shownAt = dialog->frameGeometry();
            dialog->findChild<QPushButton*>("Button1")->click();
            dialog->findChild<QPushButton*>("OKBtn")->click();
        });
        // Has to run before the command, which returns only when the dialog has been dealt with.
        answer.start(10);
        Action("ImportActn").trigger();
        QVERIFY(!answer.isActive());
        QVERIFY2(room.contains(shownAt), qPrintable(QString("%1,%2 %3x%4").arg(shownAt.x()).arg(shownAt.y())
                                                         .arg(shownAt.width()).arg(shownAt.height())));
        QCOMPARE(TDialogs::Instance().LastFileRequest()->filter, QString("Файлы RTF (*.rtf);;Текстовые файлы (*.txt)"));
        // Both imported questions are added and none replaced: the fixture's four become six.
        QCOMPARE(Rows(), before + 2);
        QCOMPARE(Frm().findChild<QLabel*>("Label1")->text(), QString("Вопросы"));
        QVERIFY(Frm().File().Changed());
    }

    // A new test is offered under its own name; once it has a file, every file dialog opens in that
    // file's folder, and a save offers the file itself.
    void FileDialogsOpenInTheTestsFolderOnItsName()
    {
        Start();
        // The colon cannot stand in a file name on every system, so the offered name has an
        // underscore in its place. The name is set in the document directly, which leaves the test
        // unmarked as changed.
        Frm().Document().Name = "Алгебра: 7 класс";
        TDialogs::Instance().SetNextFileName(std::nullopt);
        Action("SaveAsActn").trigger();
        QCOMPARE(TDialogs::Instance().LastFileRequest()->fileName, QString("Алгебра_ 7 класс.xtf"));

        const fs::path fixture = WriteFixture();
        TDialogs::Instance().SetNextFileName(Q(fixture.string()));
        Action("OpenProjectActn").trigger();
        QCOMPARE(Frm().File().FileName(), fixture.string());
        const QString folder = Q(fixture.parent_path().string());
        // The save comes last on purpose: the check after the loop reads the last request and
        // expects the test's own path as the file name offered.
        for (const char* command : {"OpenProjectActn", "ImportActn", "SaveAsActn"}) {
            TDialogs::Instance().SetNextFileName(std::nullopt);
            Action(command).trigger();
            QCOMPARE(TDialogs::Instance().LastFileRequest()->folder, folder);
        }
        QCOMPARE(TDialogs::Instance().LastFileRequest()->fileName, Q(fixture.string()));
        // Three cancelled dialogs brought no message, and opening the fixture did not ask about
        // the renamed new test, which was not marked as changed.
        QVERIFY(Asked().isEmpty());
    }

    void PropertiesRenameTheTestAndMarkItChanged()
    {
        Start({Q(WriteFixture().string())});
        // Queued before the command, because the dialog is modal and holds the test up. The zero
        // timer fires in the dialog's event loop, once the dialog is the active modal widget.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* name = dialog->findChild<QLineEdit*>("Edit1");
            name->setText("Контрольная работа");
            dialog->accept();
        });
        // Returns after the queued function has accepted the dialog, so the new name is already in
        // the document on the next line.
        Action("PrOptionsActn").trigger();
        QCOMPARE(Frm().Document().Name, std::string("Контрольная работа"));
        QVERIFY(Frm().File().Changed());
        QCOMPARE(Frm().windowTitle(), QString("Контрольная работа (алгебра.xtf) - Quillary"));
    }

    void TheToolBarHidesAndComesBackOnReset()
    {
        Start();
        auto* bar = Frm().findChild<QToolBar*>("MainTool");
        QVERIFY(bar->isVisible());
        // The action is a switch: its check mark has to follow the bar, both when the bar is
        // hidden here and when the reset brings it back.
        Action("ShowToolActn").trigger();
        QVERIFY(!bar->isVisible());
        QVERIFY(!Action("ShowToolActn").isChecked());
        // A refusal must leave the bar hidden. Only the Yes queued further down resets the view.
        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        Action("ShowResetActn").trigger();
        QVERIFY(!bar->isVisible());
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        Action("ShowResetActn").trigger();
        QCOMPARE(Asked().back(), QString("Quillary: Вернуться к первоначальным настройкам вида?"));
        QVERIFY(bar->isVisible());
        QVERIFY(Action("ShowToolActn").isChecked());
    }

    // Each command of the tool bar shows the theme icon of its meaning, which the programs carry; the
    // theme's licence is in the program folder.
    void TheToolBarShowsTheIconOfEachCommand()
    {
        QVERIFY(fs::is_regular_file(fs::path(ZELMORA_PROGRAM_DIR) / "icons" / "COPYING"));
        Start();
        const auto& bar = *Frm().findChild<QToolBar*>("MainTool");
        desktop::testing::SaveWindowPng(Frm(), "QuillaryToolBar");
        // Returns one line for each command whose icon is not the named theme icon, so a failure
        // lists all wrong icons at once.
        const QStringList wrong = desktop::testing::ToolBarIconMismatches(
            bar, {{"NewProjectActn", "document-new"},
                  {"OpenProjectActn", "document-open"},
                  {"ImportActn", "insert-text"},
                  {"SaveActn", "document-save"},
                  {"SearchActn", "edit-find"},
                  {"AddItemActn", "list-add"},
                  {"EditItemActn", "accessories-text-editor"},
                  {"DeleteItemActn", "edit-delete"},
                  {"CutActn", "edit-cut"},
                  {"CopyActn", "edit-copy"},
                  {"PasteActn", "edit-paste"},
                  {"RunProjectActn", "media-playback-start"},
                  {"PaperCopyActn", "document-print"},
                  {"PrOptionsActn", "document-properties"}});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));

        // The theme draws these two in pale grey, as a disabled command looks: enabled, they show colour.
        const auto colour = [](const QImage& image) {
            double sum = 0;
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() > 128) {
                        sum += pixel.hslSaturationF();
                        ++opaque;
                    }
            return opaque == 0 ? 0.0 : sum / opaque;
        };
        for (const char* name : {"RunProjectActn", "PrOptionsActn"}) {
            const QIcon icon = Action(name).icon();
            const double enabled = colour(icon.pixmap(24, QIcon::Normal).toImage());
            QVERIFY2(enabled >= 0.3, qPrintable(QString("%1: %2").arg(name).arg(enabled)));
            // The disabled picture must be less than half as colourful as the enabled one. With
            // 0.4 for the enabled icon it has to stay below 0.2, enough to tell the two states
            // apart.
            QVERIFY2(colour(icon.pixmap(24, QIcon::Disabled).toImage()) < enabled / 2, name);
        }
    }

    // The "Текст" column takes the width the other columns leave, whenever the window's width changes,
    // also after the widths of the last run came back.
    void TheTextColumnFollowsTheWindowsWidth()
    {
        Start();
        // 260 stands for a width set by hand. The text column may take only the space that is left
        // and must not touch this one.
        List().header()->resizeSection(2, 260);
        QVERIFY(Frm().close());
        // Starts again on the same home_ folder, so the widths written by the closing above are
        // read back before the window is resized.
        Start();
        desktop::testing::SaveWindowPng(Frm(), "QuillaryMainWindow");
        for (int width : {1200, 700, 1000}) {
            Frm().resize(width, Frm().height());
            // For example, a viewport of 900 with outer columns of 40 and 60 leaves 900 - 40 - 260
            // - 60 = 540 for the text. Retried because the resize may reach the list later.
            QTRY_COMPARE(List().header()->sectionSize(1),
                         List().viewport()->width() - List().header()->sectionSize(0) - 260 -
                             List().header()->sectionSize(3));
            QCOMPARE(List().header()->sectionSize(2), 260);
        }
    }

    void ClosingKeepsTheWindowPlacementAndTheColumnWidths()
    {
        Start();
        List().header()->resizeSection(2, 260);
        QVERIFY(Frm().close());
        // The file is read while the program still runs, so the layout has to be written by the
        // closing itself and not by the end of the application.
        const std::string layout = ReadFileBytes(home_->Path() / "data" / "displ.ini");
        QVERIFY2(layout.find("[MainFrm]") != std::string::npos, layout.c_str());
        QVERIFY2(layout.find("[QuestionGrid]") != std::string::npos, layout.c_str());
        QVERIFY2(layout.find("Col2_w=260") != std::string::npos, layout.c_str());
    }

    // Each start opens the main window where the last one closed, frame and all: it never creeps by
    // the frame's border and title bar.
    void TheMainWindowOpensWhereItWasClosedAtEveryStart()
    {
        Start();
        Frm().move(137, 91);
        QTRY_COMPARE(Frm().frameGeometry().topLeft(), QPoint(137, 91));
        // Taken once and compared after every start, not renewed in the loop, so even a shift of
        // one pixel per start would add up and be seen.
        const QRect placed = Frm().frameGeometry();
        for (int start = 0; start < 4; ++start) {
            QVERIFY(Frm().close());
            // The old window is destroyed before the next one opens, as between two real runs;
            // Start alone would build the new program beside the old one.
            app_.reset();
            Start();
            QCOMPARE(Frm().frameGeometry(), placed);
        }
    }

    void HelpLinksOpenTheMakersPageAndMail()
    {
        Start();
        QList<QUrl> opened;
        // Links are collected here instead of being handed to the system, so the test starts
        // neither a browser nor a mail program.
        Frm().SetUrlOpener([&](const QUrl& url) { opened << url; });
        Action("AppUrlActn").trigger();
        Action("MailSupprotActn").trigger();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].scheme(), QString("https"));
        QCOMPARE(opened[1].scheme(), QString("mailto"));
        // The mail address is built from the host of the page opened before it, so the two links
        // have to name the same host.
        QCOMPARE(opened[1].path(), "support@" + opened[0].host());
    }

    // The help pages come from the built program folder; until they are copied in, the command says
    // which file it misses and opens nothing.
    void HelpContentsOpensTheProgramsHelpPage()
    {
        Start();
        QList<QUrl> opened;
        Frm().SetUrlOpener([&](const QUrl& url) { opened << url; });
        QVERIFY(Action("HelpContActn").isEnabled());
        // Built from the program folder in use at run time, where the help has not been copied
        // yet. The same path is expected in the message and later in the opened link.
        const fs::path page = ProgramFolder() / "help" / "quillary" / "index.html";
        const qsizetype before = Asked().size();

        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        Action("HelpContActn").trigger();
        QVERIFY(opened.isEmpty());
        QCOMPARE(Asked().size(), before + 1);
        // The message must carry the full path, so that the reader learns which file is missing.
        QVERIFY2(Asked().last().contains(Q(page.string())), qPrintable(Asked().last()));

        // Copied while the program runs: the command looks for the page each time it is used and
        // needs no restart.
        fs::copy(fs::path(ZELMORA_PROGRAM_DIR) / "help", ProgramFolder() / "help", fs::copy_options::recursive);
        Action("HelpContActn").trigger();
        QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(Q(page.string()))}));
        // The count has not moved since the first attempt, so the second one opened the page
        // without a message.
        QCOMPARE(Asked().size(), before + 1);
    }
};

}  // namespace zelmora::editor

// The test class with its Q_OBJECT macro is defined in a .cpp, so the code that moc generates for
// it is included at the end, after the full definition it refers to.
ZELMORA_QT_TEST_MAIN(zelmora::editor::QuillaryTest)
#include "QuillaryTest.moc"
