#include "editor/preview/PreviewFrm.h"
#include "editor/preview/ShowOptionsDlg.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"
#include "editor/settings/EditorSettings.h"
#include "editor/surface/MyCustomWB.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <filesystem>
#include <memory>

namespace zelmora::editor {

namespace fs = std::filesystem;

namespace {

const fs::path kSource(ZELMORA_SOURCE_DIR);

// The sample test's right answers by question (the owner id of its controls): the answer to choose
// for a single choice, the answers to tick for a multiple one, the text or list value of each
// answer for the others.
const char* const kRightAnswers = R"({
  "0": {"choose": [1]}, "1": {"choose": [0, 2, 4]}, "2": {"type": ["треугольник", "Квадрат"]},
  "3": {"type": ["5"]}, "4": {"type": ["метр", "килограмм", "секунда", "квадратный метр"]},
  "5": {"type": ["0,25", "0.6"]}, "6": {"type": ["9"]}, "7": {"choose": [1]}, "8": {"type": ["22"]},
  "9": {"choose": [0, 2]}, "10": {"choose": [1]}, "11": {"type": ["Сумма"]}})";

// A program folder with the preview's style sheet and the test file schemas, a picture folder with
// the sample's picture, settings of its own and an off-the-record profile; the window goes before
// the profile.
struct Fixture {
    QTemporaryDir root;
    QWebEngineProfile profile;
    std::unique_ptr<TEditorSettings> settings;
    TTestDoc doc;
    std::unique_ptr<TPreviewFrm> frm;

    explicit Fixture(int mode, int level = 0, bool sample = true, const std::string& question = "<p>Да?</p>")
    {
        const fs::path top(root.path().toStdString());
        fs::create_directories(top / "Programs");
        fs::create_directories(top / "Shared");
        fs::create_directories(top / "pictures");
        fs::copy(kSource / "data/Programs/PreviewStiyle", top / "Programs/PreviewStiyle", fs::copy_options::recursive);
        fs::copy(kSource / "data/Shared/XTFShemes", top / "Shared/XTFShemes", fs::copy_options::recursive);
        fs::copy_file(kSource / "data/Samples/demo/triangle.png", top / "pictures/triangle.png");
        qputenv("ZELMORA_HOME", QByteArray::fromStdString((top / "Programs").string()));
        settings = std::make_unique<TEditorSettings>(top, top);
        settings->Values.RunMode = mode;
        settings->Values.RunLevel = level;
        if (sample)
            TTestParserObj().LoadFromFile(kSource / "data/Samples/demo/content.xml", doc);
        else
            TTestParserObj().LoadFromMemory(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE test SYSTEM \"XTF_v1p1.dtd\">\n"
                "<test><name>Без секций</name><questions><single id=\"q\" random=\"n\" format=\"custom\">" +
                    question + "<answer rating=\"1\">да</answer></single></questions></test>",
                doc);
        frm = std::make_unique<TPreviewFrm>(nullptr, doc, *settings, top / "pictures", &profile);
    }
    ~Fixture()
    {
        frm.reset();
        qunsetenv("ZELMORA_HOME");
    }

    fs::path StyleFile() const { return fs::path(root.path().toStdString()) / "Programs/PreviewStiyle/test_preview.xsl"; }
    QString Html() const { return QString::fromStdString(frm->Html()); }
    QVariant Js(const QString& script) const
    {
        auto answer = std::make_shared<std::optional<QVariant>>();
        // The page runs no script of its own; the test acts on it from the application's world.
        frm->Browser().page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                             [answer](const QVariant& value) { *answer = value; });
        if (!QTest::qWaitFor([&] { return answer->has_value(); }, 10000))
            qWarning("the page did not answer a script");
        return answer->value_or(QVariant());
    }
    // What the page shows now, as text.
    QString Text() const { return Js("document.body.innerText").toString(); }
    void ShowAndWait()
    {
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
        QTRY_VERIFY(!frm->Displaying() && !frm->Html().empty());
        QTRY_VERIFY(Text().contains("Вопрос") || Text().contains("Тест"));
    }
    // Acts on the page as a user would and waits for the next page to arrive.
    void Click(const QString& selector)
    {
        const std::string before = frm->Html();
        QVERIFY(Js("(() => { const c = document.querySelector('" + selector + "'); if (!c) return false;"
                   " c.click(); return true; })()")
                    .toBool());
        QTRY_VERIFY(frm->Html() != before && !frm->Displaying());
        QTRY_VERIFY(Js("document.body.innerHTML.length > 0").toBool());
    }
    // Gives the right answer to every question on the page, through its controls.
    void AnswerRight()
    {
        Js(QString("((sheet) => {"
                   " for (const [question, answer] of Object.entries(sheet)) {"
                   "  for (const i of answer.choose || []) { const c = document.getElementById(`a-${question}-${i}`);"
                   "   if (c && !c.checked) c.click(); }"
                   "  (answer.type || []).forEach((text, i) => { const c = document.getElementById(`a-${question}-${i}`);"
                   "   if (c) { c.value = text; c.dispatchEvent(new Event('input', {bubbles: true})); } });"
                   " } })(%1)")
               .arg(kRightAnswers));
    }
    // Waits until the view has painted what it shows now, then saves its picture.
    void Picture(const QString& name)
    {
        QTRY_VERIFY(Js("document.readyState === 'complete'").toBool());
        // A view is blank for a moment after a change; a picture of one colour is not painted yet.
        QImage last;
        const bool settled = QTest::qWaitFor(
            [&] {
                QTest::qWait(50);
                const QImage now = frm->Browser().grab().toImage();
                const bool same = now == last && now.pixel(0, 0) != now.pixel(now.width() / 2, 40);
                last = now;
                return same;
            },
            5000);
        if (!settled)
            qWarning("the view did not settle before its picture");
        desktop::testing::SaveWindowPng(*frm, name);
    }
};

}  // namespace

// The preview in a real browser view, offscreen: the sample test taken through the page's own form
// in each display mode, the report, the options and the window's commands.
class PreviewWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterQuestionKinds(); }
    void cleanup() { desktop::TDialogs::Instance().ClearRecord(); }

    void TakesTheSampleTestThroughThePageInEachMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("step") << 0 << "step";
        QTest::newRow("list") << 1 << "list";
        QTest::newRow("step with messages") << 2 << "stepmsg";
    }

    void TakesTheSampleTestThroughThePageInEachMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, name);
        Fixture f(mode);
        f.ShowAndWait();
        QVERIFY(f.Html().contains("mode-" + name));
        QVERIFY(f.Text().contains("Разминка"));
        // The sheet's own files resolve in its folder.
        QTRY_VERIFY(f.Js("getComputedStyle(document.querySelector('#next')).backgroundColor").toString() ==
                    "rgb(47, 111, 176)");
        f.Picture("preview-" + name);

        bool sawMessage = false;
        for (int page = 0; page < 40 && !f.Html().contains("class=\"end\""); ++page) {
            if (f.Html().contains("class=\"message\"")) {
                if (!sawMessage && mode == 2)
                    f.Picture("preview-stepmsg-message");
                sawMessage = true;
            }
            f.AnswerRight();
            f.Click("#next");
        }
        QVERIFY2(f.Text().contains("Тест завершён"), qPrintable(f.Text()));
        QCOMPARE(sawMessage, mode == 2);
        QVERIFY(!f.doc.Running);
        f.Picture("preview-" + name + "-end");

        f.frm->ReportActn->trigger();
        QTRY_VERIFY(f.Text().contains("Отчет") && !f.frm->Displaying());
        // Every question of the run answered right, by way of the form.
        QVERIFY2(f.Text().contains("(100%)"), qPrintable(f.Text()));
        QVERIFY(f.Text().contains("треугольник"));
        QVERIFY(f.doc.ShowRight);
        f.Picture("preview-" + name + "-report");
        QVERIFY(desktop::TDialogs::Instance().AskedMessages().isEmpty());
    }

    // What is typed reaches the run as typed: spaces, "+" and Cyrillic; skipping leaves a question
    // for later in the step modes.
    void TypedAnswersAndSkipsGoThroughTheForm()
    {
        Fixture f(0);
        f.ShowAndWait();
        QVERIFY(f.Text().contains("Вопрос 1"));
        QVERIFY(f.Js("document.querySelector('#skip') !== null").toBool());
        f.Click("#skip");
        QVERIFY(f.Text().contains("Вопрос 2"));

        f.frm->Run().Choose(1, 0);
        f.frm->ReloadActn->trigger();
        QTRY_VERIFY(f.Html().contains("mode-list") && !f.frm->Displaying());
        // The test's pictures load from its folder.
        QTRY_VERIFY(f.Js("(() => { const i = document.querySelector('img[src$=\"triangle.png\"]');"
                         " return !!i && i.complete && i.naturalWidth === 228; })()")
                        .toBool());
        f.Js("document.getElementById('a-2-0').value = 'круг + ромб&co=1%';"
             "document.getElementById('a-2-1').value = 'квадрат'");
        f.Click("#next");
        f.frm->ReportActn->trigger();
        QTRY_VERIFY(f.Text().contains("Отчет") && !f.frm->Displaying());
        QVERIFY2(f.Text().contains("круг + ромб&co=1%"), qPrintable(f.Text()));
    }

    void OptionsChooseModeAndLevelForThisPreviewOnly()
    {
        Fixture f(0, 0);
        f.ShowAndWait();
        bool offered = false;
        f.frm->ShowOptions = [&](TShowOptionsDlg& dialog) {
            offered = true;
            auto* modes = dialog.findChild<QComboBox*>("ComboBox1");
            auto* levels = dialog.findChild<QComboBox*>("ComboBox2");
            if (!modes || !levels || modes->count() != 3 || levels->count() != 4)
                return false;
            modes->setCurrentIndex(1);
            levels->setCurrentIndex(2);
            dialog.show();
            desktop::testing::SaveWindowPng(dialog, "preview-options");
            return true;
        };
        f.frm->OptionsActn->trigger();
        QVERIFY(offered);
        QTRY_VERIFY(f.Html().contains("mode-list") && !f.frm->Displaying());
        QCOMPARE(f.frm->Run().PreviewLevel(), 2);
        QCOMPARE(f.settings->Values.RunMode, 0);

        // The dialog opens on the choice in force; cancelled, it changes nothing.
        int openedMode = -1;
        int openedLevel = -1;
        f.frm->ShowOptions = [&](TShowOptionsDlg& dialog) {
            openedMode = dialog.Mode();
            openedLevel = dialog.LevelChoice();
            dialog.Choose(0, 3);
            return false;
        };
        const std::string before = f.frm->Html();
        f.frm->OptionsActn->trigger();
        QCOMPARE(openedMode, 1);
        QCOMPARE(openedLevel, 2);
        QCOMPARE(f.frm->Html(), before);
        QCOMPARE(f.frm->Run().PreviewMode(), 1);
    }

    // Centred on a main window that stands low on the screen, the window still shows whole.
    void TheWindowStaysOnTheScreen()
    {
        Fixture f(0);
        const QRect room = f.frm->screen()->availableGeometry();
        f.frm->move(room.center());
        f.ShowAndWait();
        QVERIFY2(room.contains(f.frm->frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4").arg(f.frm->frameGeometry().x()).arg(f.frm->frameGeometry().y())
                                .arg(f.frm->frameGeometry().width()).arg(f.frm->frameGeometry().height())));
    }

    void ContextMenuHoldsTheWindowsCommands()
    {
        Fixture f(0);
        f.ShowAndWait();
        QStringList shown;
        for (QAction* action : f.frm->PopupMenu().actions())
            shown << (action->isSeparator() ? QString("-") : action->objectName());
        QCOMPARE(shown, QStringList({"ReloadActn", "-", "ReportActn", "-", "OptionsActn"}));
        f.frm->Browser().OnShowContextMenu(f.frm->mapToGlobal(QPoint(100, 100)));
        QTRY_VERIFY(f.frm->PopupMenu().isVisible());
        f.frm->PopupMenu().close();
        f.Picture("preview-window");
    }

    // A missing style sheet is named in a message; the window stays with the page it had.
    void AMissingStyleSheetLeavesThePageAsItWas()
    {
        Fixture f(0);
        f.ShowAndWait();
        const std::string before = f.frm->Html();
        f.frm->MessageCaption = "Quillary";
        fs::remove(f.StyleFile());
        desktop::TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        f.frm->ReloadActn->trigger();
        QCOMPARE(desktop::TDialogs::Instance().AskedMessages(), QStringList({"Quillary: Не найдена таблица стилей"}));
        QCOMPARE(f.frm->Html(), before);
        QVERIFY(f.frm->isVisible());
    }

    // The author's question is shown, never run, and of the local files only the pictures of the
    // test's folder load, not those a relative name climbs out to.
    void TheQuestionRunsNothingAndLoadsOnlyTheTestsPictures()
    {
        Fixture f(0, 0, false, "<p>Да? <img src=\"inside.png\"/><img src=\"../outside.png\"/></p>");
        const fs::path top(f.root.path().toStdString());
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(QString::fromStdString((top / "pictures/inside.png").string()), "PNG"));
        QVERIFY(picture.save(QString::fromStdString((top / "outside.png").string()), "PNG"));
        f.ShowAndWait();
        QTRY_VERIFY(f.Js("Array.from(document.images).every((i) => i.complete)").toBool());
        QCOMPARE(f.Js("Array.from(document.images).map((i) => i.naturalWidth).join()").toString(), QString("30,0"));
        // A script of the page itself does not run.
        f.frm->Browser().page()->runJavaScript("document.body.setAttribute('data-ran', 'page')");
        QTest::qWait(200);
        QCOMPARE(f.Js("document.body.getAttribute('data-ran')"), QVariant());
    }

    void ClosingGivesBackATestWithoutSections()
    {
        Fixture f(0, 0, false);
        QCOMPARE(f.doc.Sections.Count(), 0);
        f.ShowAndWait();
        QCOMPARE(f.doc.Sections.Count(), 1);
        f.frm->EndActn->trigger();
        QTRY_VERIFY(!f.frm->isVisible());
        QCOMPARE(f.doc.Sections.Count(), 0);
    }
};

}  // namespace zelmora::editor

ZELMORA_QT_TEST_MAIN(zelmora::editor::PreviewWindowTest)
#include "PreviewWindowTest.moc"
