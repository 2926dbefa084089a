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
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace zelmora::editor {

namespace {

std::filesystem::path Fixture(const char* name)
{
    return std::filesystem::path(ZELMORA_FIXTURES_DIR) / "import" / name;
}

}  // namespace

class ImportWindowTest : public QObject {
    Q_OBJECT

private:
    template <class Widget>
    static Widget* Find(const TImportDlg& dlg, const char* name)
    {
        auto* widget = dlg.findChild<Widget*>(name);
        if (widget == nullptr)
            qFatal("no widget %s", name);
        return widget;
    }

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
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        desktop::testing::SaveWindowPng(dlg, "import-opened");
        auto& list = *Find<QScrollArea>(dlg, "RichView2");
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
        QCOMPARE(dlg.ImportSelected(doc, pictures.path().toStdString()), 1);
        QCOMPARE(doc.Questions.Count(), 1);
        QCOMPARE(doc.Questions.Items(0).KindCode(), kCheckKind);
        QCOMPARE(QDir(pictures.path()).entryList(QDir::Files).size(), 2);
    }

    void UnmarkedDocumentExplainsItself()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("plain.txt");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Просто текст без разметки");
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
        QVERIFY(dlg.LoadDocument(file.toStdString()));
        QVERIFY(dlg.findChild<QCheckBox*>("CheckBox1") == nullptr);
    }

    // The load lets the window process its events between items: a second load asked for then is
    // refused, and the progress window's cancel stops the first.
    void NoSecondLoadWhileOneRunsAndCancelStopsIt()
    {
        TImportDlg dlg;
        std::optional<bool> inner;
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
        QVERIFY(!dlg.LoadDocument(Fixture("questions-word.rtf")));
        QVERIFY(dlg.Session().Questions().empty());
        QVERIFY(dlg.findChild<QCheckBox*>("CheckBox1") == nullptr);
        QCOMPARE(Buttons(dlg), QString("000"));
        QVERIFY(dlg.isEnabled());
    }

    void UnreadableDocumentRaisesAndLeavesAnEmptyPreview()
    {
        TImportDlg dlg;
        QVERIFY(dlg.LoadDocument(Fixture("questions-word.rtf")));
        QTemporaryDir folder;
        const QString file = folder.filePath("cut.rtf");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("{\\rtf1 ?cut");
        out.close();
        QVERIFY_THROWS_EXCEPTION(Error, dlg.LoadDocument(file.toStdString()));
        QVERIFY(dlg.findChild<QCheckBox*>("CheckBox1") == nullptr);
        QCOMPARE(Buttons(dlg), QString("000"));
        QVERIFY(dlg.isEnabled());
    }
};

}  // namespace zelmora::editor

ZELMORA_QT_TEST_MAIN(zelmora::editor::ImportWindowTest)
#include "ImportWindowTest.moc"
