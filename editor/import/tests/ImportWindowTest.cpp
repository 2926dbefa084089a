/*
 * Drives the import dialog offscreen as a user would: it loads a document, looks at the preview,
 * clicks the check boxes and buttons, and then imports the chosen questions into a test document.
 * Widgets are found by their object names, so those names are part of what is tested. Loads return
 * false when they are refused or cancelled and throw when the document can't be read. After each
 * of these the tests look at the preview, the three buttons or the dialog's enabled state.
 */
#include "editor/import/ImportDlg.h"

#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"
#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace zelmora::editor {

namespace {

std::filesystem::path Fixture(const char* name)
{
    // The folder comes from a macro set by the build, so the tests don't depend on the working
    // directory.
    return std::filesystem::path(ZELMORA_FIXTURES_DIR) / "import" / name;
}

}  // namespace

class ImportWindowTest : public QObject {
    Q_OBJECT

private:
    // Ends the whole run when the widget is missing, so callers can use the result without a null
    // check. Tests that expect a widget to be absent call findChild directly.
    template <class Widget>
    static Widget* Find(const TImportDlg& dlg, const char* name)
    {
        auto* widget = dlg.findChild<Widget*>(name);
        if (widget == nullptr)
            qFatal("no widget %s", name);
        return widget;
    }

    // Imported HTML without its paragraphs and fonts: the text and its raised and lowered parts.
    static QString Plain(const QString& html)
    {
        // The tag name must be followed by a space or the closing bracket, so only p and font
        // elements go. For example, "<p><font size="3">a</font><sup>2</sup></p>" becomes
        // "a<sup>2</sup>".
        return QString(html).remove(QRegularExpression("</?(p|font)( [^>]*)?>"));
    }
    static QString Plain(const std::string& html) { return Plain(QString::fromStdString(html)); }

    // One digit for each button, 1 when it is enabled, in the order check all, uncheck all, OK. So
    // "100" means that questions are loaded but none is checked, and "111" that at least one is.
    static QString Buttons(const TImportDlg& dlg)
    {
        QString state;
        for (const char* name : {"Button1", "Button2", "OKBtn"})
            state += Find<QPushButton>(dlg, name)->isEnabled() ? "1" : "0";
        return state;
    }

private slots:
    void initTestCase() { RegisterQuestionKinds(); }

    // A question with a table shows whole when the dialog opens: the list does not scroll sideways.
    void AQuestionWithATableShowsWholeAsTheDialogOpens()
    {
        TImportDlg dlg;
        QVERIFY(dlg.LoadDocument(Fixture("questions-word.rtf")));
        dlg.show();
        // Sizes and scroll bars are settled only once the window is really shown, so checking them
        // earlier would prove nothing.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        desktop::testing::SaveWindowPng(dlg, "import-opened");
        auto& list = *Find<QScrollArea>(dlg, "RichView2");
        // The list's content may appear a little later, so this retries while events are
        // processed. The pointer is tested first because the list can still be without a widget.
        QTRY_VERIFY(list.widget() && list.widget()->isVisible());
        QVERIFY(!list.horizontalScrollBar()->isVisible());
    }

    void ChosenQuestionsAreImported()
    {
        TImportDlg dlg;
        QCOMPARE(dlg.windowTitle(), QString("Импорт вопросов"));
        QCOMPARE(Find<QGroupBox>(dlg, "GroupBox1")->title(), QString("Выберите вопросы для импорта:"));
        QCOMPARE(Buttons(dlg), QString("000"));
        QVERIFY(dlg.LoadDocument(Fixture("questions-word.rtf")));
        QCOMPARE(Find<QCheckBox>(dlg, "CheckBox1")->text(), QString("Вопрос№1"));
        QCOMPARE(Find<QCheckBox>(dlg, "CheckBox2")->text(), QString("Вопрос№2"));
        QCOMPARE(Buttons(dlg), QString("100"));

        dlg.show();
        QTest::mouseClick(Find<QPushButton>(dlg, "Button1"), Qt::LeftButton);
        QVERIFY(Find<QCheckBox>(dlg, "CheckBox1")->isChecked());
        QCOMPARE(Buttons(dlg), QString("111"));
        desktop::testing::SaveWindowPng(dlg, "import-questions");
        // Clears the first box after all were checked, which leaves just the second question. The
        // comparison below is by address: the chosen list points into the session's own questions.
        Find<QCheckBox>(dlg, "CheckBox1")->click();
        QCOMPARE(dlg.ChosenQuestions().size(), std::size_t(1));
        QCOMPARE(dlg.ChosenQuestions()[0], &dlg.Session().Questions()[1]);
        QTest::mouseClick(Find<QPushButton>(dlg, "Button2"), Qt::LeftButton);
        QCOMPARE(Buttons(dlg), QString("100"));
        Find<QCheckBox>(dlg, "CheckBox2")->click();
        QTest::mouseClick(Find<QPushButton>(dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        QTemporaryDir pictures;
        TTestDoc doc;
        // The import runs after the dialog was accepted, so the choice has to outlive its closing.
        // Only the second question is checked at that point, and its two right answers make it the
        // check kind.
        QCOMPARE(dlg.ImportSelected(doc, pictures.path().toStdString()), 1);
        QCOMPARE(doc.Questions.Count(), 1);
        QCOMPARE(doc.Questions.Items(0).KindCode(), kCheckKind);
        // Only pictures of imported questions are written: the two in the second question's table,
        // and not the one in the first question.
        QCOMPARE(QDir(pictures.path()).entryList(QDir::Files).size(), 2);
    }

    void UnmarkedDocumentExplainsItself()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("plain.txt");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Просто текст без разметки");
        // Closed before the load so that the buffered text is on disk when the dialog reads it.
        out.close();
        TImportDlg dlg;
        QVERIFY(dlg.LoadDocument(file.toStdString()));
        const QString text = Find<QLabel>(dlg, "NoQuestions")->text();
        QVERIFY(text.contains("Не удается выделить вопросы в исходном документе."));
        QVERIFY(text.contains("Подробные разъяснения по подготовке текстовых документов"));
        QCOMPARE(Buttons(dlg), QString("000"));
        dlg.show();
        desktop::testing::SaveWindowPng(dlg, "import-no-questions");

        // Loading another document drops the previous questions.
        QVERIFY(dlg.LoadDocument(Fixture("questions-writer.rtf")));
        QVERIFY(dlg.findChild<QLabel*>("NoQuestions") == nullptr);
        QCOMPARE(dlg.Session().Questions().size(), std::size_t(2));
        // Going back to the unmarked text also has to remove the check boxes of the document
        // loaded in between.
        QVERIFY(dlg.LoadDocument(file.toStdString()));
        QVERIFY(dlg.findChild<QCheckBox*>("CheckBox1") == nullptr);
    }

    // The load lets the window process its events between items: a second load asked for then is
    // refused, and the progress window's cancel stops the first.
    void NoSecondLoadWhileOneRunsAndCancelStopsIt()
    {
        TImportDlg dlg;
        // Empty until the timer fires, which tells a refused load (false) from one that was never
        // tried.
        std::optional<bool> inner;
        // A zero timer fires only when events are processed. Nothing does that here before the
        // load below, so the inner call lands in the middle of it.
        QTimer::singleShot(0, &dlg, [&] { inner = dlg.LoadDocument(Fixture("formatting-writer.rtf")); });
        QVERIFY(dlg.LoadDocument(Fixture("questions-word.rtf")));
        QCOMPARE(inner, std::optional<bool>(false));
        QCOMPARE(dlg.Session().Questions().size(), std::size_t(2));
        QVERIFY(dlg.findChild<QCheckBox*>("CheckBox2") != nullptr);

        QTimer::singleShot(0, &dlg, [&] {
            auto* progress = dlg.findChild<QProgressDialog*>("ImportProgress");
            QVERIFY(progress != nullptr);
            progress->cancel();
        });
        // The dialog reports a cancel as false, while the session underneath throws. The two
        // questions of the earlier load are gone too, and the dialog has to be usable again
        // afterwards.
        QVERIFY(!dlg.LoadDocument(Fixture("questions-word.rtf")));
        QVERIFY(dlg.Session().Questions().empty());
        QVERIFY(dlg.findChild<QCheckBox*>("CheckBox1") == nullptr);
        QCOMPARE(Buttons(dlg), QString("000"));
        QVERIFY(dlg.isEnabled());
    }

    // LibreOffice writes a raised or lowered position of its own as \\up and \\dn, and a character style's
    // as the style with \\super: the formula keeps its meaning in the preview and in the imported test.
    void RaisedAndLoweredTextFromLibreOfficeStaysSo()
    {
        TImportDlg dlg;
        QVERIFY(dlg.LoadDocument(Fixture("superscripts-writer.rtf")));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        desktop::testing::SaveWindowPng(dlg, "import-superscripts");
        QStringList shown;
        // The preview is made of labels whose text is HTML, so the formula is looked for among all
        // of them. On failure the message lists every text that was shown.
        for (const QLabel* label : Find<QScrollArea>(dlg, "RichView2")->findChildren<QLabel*>())
            shown << Plain(label->text());
        QVERIFY2(shown.contains("Площадь квадрата: S = a<sup>2</sup>. Чему равна a, если S = 9?"), qPrintable(shown.join('\n')));
        QTest::mouseClick(Find<QPushButton>(dlg, "Button1"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(dlg, "OKBtn"), Qt::LeftButton);

        QTemporaryDir pictures;
        TTestDoc doc;
        QCOMPARE(dlg.ImportSelected(doc, pictures.path().toStdString()), 2);
        const TQuestion& square = doc.Questions.Items(0);
        QCOMPARE(Plain(square.Content.GetText()), "Площадь квадрата: S = a<sup>2</sup>. Чему равна a, если S = 9?");
        QCOMPARE(Plain(square.Answers.Items(1).Text), "9<sup>2</sup>");
        const TQuestion& water = doc.Questions.Items(1);
        QCOMPARE(Plain(water.Content.GetText()),
                 "Формула воды: H<sub>2</sub>O. Сколько атомов в 10<sup>3</sup> молекул?");
        QCOMPARE(Plain(water.Answers.Items(0).Text), "3·10<sup>3</sup>");
        QCOMPARE(Plain(water.Answers.Items(1).Text), "2·10<sup>3</sup>");
    }

    void UnreadableDocumentRaisesAndLeavesAnEmptyPreview()
    {
        TImportDlg dlg;
        QVERIFY(dlg.LoadDocument(Fixture("questions-word.rtf")));
        QTemporaryDir folder;
        const QString file = folder.filePath("cut.rtf");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The group is never closed, so the reader fails at the end of the text. A good document
        // was loaded before it, which shows that a failed load clears the old preview instead of
        // keeping it.
        out.write("{\\rtf1 ?cut");
        out.close();
        QVERIFY_THROWS_EXCEPTION(Error, dlg.LoadDocument(file.toStdString()));
        QVERIFY(dlg.findChild<QCheckBox*>("CheckBox1") == nullptr);
        QCOMPARE(Buttons(dlg), QString("000"));
        QVERIFY(dlg.isEnabled());
    }
};

}  // namespace zelmora::editor

// The test class is declared in a source file and uses Q_OBJECT, so the moc output must be
// included after it, where the full class is known.
ZELMORA_QT_TEST_MAIN(zelmora::editor::ImportWindowTest)
#include "ImportWindowTest.moc"
