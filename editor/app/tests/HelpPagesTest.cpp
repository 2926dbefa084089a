#include "editor/answers/AnswerEdit.h"
#include "editor/app/QuillaryApp.h"
#include "editor/checks/ItemChecks.h"
#include "editor/main/MainFrm.h"
#include "editor/questions/QuestEdit.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace zelmora::editor {

namespace fs = std::filesystem;
using desktop::TDialogs;
using desktop::testing::TModalAnswer;
using testing::TempFolder;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A caption as the help quotes it: no accelerator marks, spaces made single, no closing colon.
QString Caption(QString text)
{
    text.remove('&');
    text = text.simplified();
    if (text.endsWith(':'))
        text.chop(1);
    return text.trimmed();
}

// Every caption that `window` and its parts show: commands and their hints, buttons, labels, frames,
// pages, list columns, list entries and the window's title.
void CollectCaptions(const QWidget& window, QSet<QString>& captions)
{
    const auto add = [&](const QString& text) {
        if (const QString caption = Caption(text); !caption.isEmpty())
            captions.insert(caption);
    };
    add(window.windowTitle());
    for (const QAction* action : window.findChildren<QAction*>()) {
        add(action->text());
        add(action->toolTip());
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        add(button->text());
    for (const QLabel* label : window.findChildren<QLabel*>())
        add(label->text());
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        add(group->title());
    for (const QTabWidget* pages : window.findChildren<QTabWidget*>())
        for (int i = 0; i < pages->count(); ++i)
            add(pages->tabText(i));
    for (const QTreeWidget* list : window.findChildren<QTreeWidget*>())
        for (int i = 0; i < list->columnCount(); ++i)
            add(list->headerItem()->text(i));
    for (const QComboBox* box : window.findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i)
            add(box->itemText(i));
}

// The entry of `menu`, or of one of its submenus, with that caption.
const QAction* FindEntry(const QMenu& menu, const QString& caption)
{
    for (const QAction* action : menu.actions()) {
        if (Caption(action->text()) == caption)
            return action;
        if (action->menu())
            if (const QAction* inner = FindEntry(*action->menu(), caption))
                return inner;
    }
    return nullptr;
}

}  // namespace

// The editor's help pages read beside the program: every part of a window that they name (marked
// class="ui") is one the program shows, and every menu path "Меню → Команда" leads to a command of
// that menu of the main window.
class HelpPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> home_;
    std::unique_ptr<TQuillaryApp> app_;
    QSet<QString> captions_;

    TMainFrm& Frm() { return app_->MainFrm(); }
    void Trigger(const char* name) { Frm().findChild<QAction*>(name)->trigger(); }

    // Opens every window of the program once and keeps what each shows.
    void CollectTheProgramsCaptions()
    {
        // A test of one question in one section, so that the run and the paper copy have a question.
        TQuestion& question = *Frm().Document().AddQuestion(kSingleKind, -1);
        question.Content.AddText("<p>Сколько будет 2 + 2?</p>");
        for (const auto& [text, rating] : {std::pair<std::string, int>{"4", 1}, {"5", 0}}) {
            TAnswer& answer = question.AddAnswer();
            answer.Text = text;
            answer.Rating = rating;
        }
        Frm().Document().AddSection(-1).BasePool.Indexes = {0};
        for (const char* list : {"SwitchQuestActn", "SwitchSectActn", "SwitchMsgActn"}) {
            Trigger(list);
            Trigger("AddItemActn");
        }
        // The right answers have their column in questions with typed answers.
        auto* questionEditor = dynamic_cast<QWidget*>(Frm().FindEditor(TItemKind::Question, -1));
        QVERIFY(questionEditor);
        questionEditor->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(kTextKind);
        const auto collect = [this](QDialog& dialog) { CollectCaptions(dialog, captions_); };
        {
            const TModalAnswer preview("PreviewFrm", collect);
            Trigger("RunProjectActn");
            QVERIFY(preview.Answered());
        }
        {
            const TModalAnswer paperCopy("TestPrintDlg", collect);
            Trigger("PaperCopyActn");
            QVERIFY(paperCopy.Answered());
        }
        {
            TDialogs::Instance().SetNextFileName(
                QString::fromStdString((fs::path(ZELMORA_FIXTURES_DIR) / "import" / "questions-word.rtf").string()));
            const TModalAnswer import("ImportDlg", collect);
            Trigger("ImportActn");
            QVERIFY(import.Answered());
        }
        for (const QWidget* window : QApplication::topLevelWidgets())
            CollectCaptions(*window, captions_);
    }

    // What is wrong with the name `name` of a help page; empty when the program shows it.
    QString Check(const QString& name)
    {
        QStringList parts = name.split("→");
        for (QString& part : parts)
            part = Caption(part);
        parts.removeAll(QString());
        if (parts.size() == 1)
            return captions_.contains(parts[0]) ? QString() : "no window part is called \"" + parts[0] + "\"";
        const QMenu* menu = nullptr;
        for (const QAction* title : Frm().menuBar()->actions())
            if (title->menu() && Caption(title->text()) == parts[0])
                menu = title->menu();
        if (!menu) {
            // A path inside a window: "Специальная вставка → Секция+вопросы".
            for (const QString& part : parts)
                if (!captions_.contains(part))
                    return "\"" + name + "\": no window part is called \"" + part + "\"";
            return {};
        }
        if (!FindEntry(*menu, parts[1]))
            return "\"" + name + "\": the menu " + parts[0] + " has no " + parts[1];
        for (qsizetype i = 2; i < parts.size(); ++i)
            if (!captions_.contains(parts[i]))
                return "\"" + name + "\": no window part is called \"" + parts[i] + "\"";
        return {};
    }

private slots:
    void init()
    {
        // The run and the paper copy take their style sheets from the built program folder.
        qputenv("ZELMORA_HOME", ZELMORA_PROGRAM_DIR);
        RegisterQuestionKinds();
        home_ = std::make_unique<TempFolder>();
        TDialogs::Instance().ClearRecord();
        app_ = std::make_unique<TQuillaryApp>(
            std::make_unique<TEditorSettings>(home_->Path() / "config", home_->Path() / "data"));
        app_->Start({});
        QVERIFY(QTest::qWaitForWindowExposed(&Frm()));
    }

    void cleanup()
    {
        app_.reset();
        home_.reset();
        TDialogs::Instance().ClearRecord();
        qunsetenv("ZELMORA_HOME");
    }

    void EveryWindowPartTheHelpNamesIsOneTheProgramShows()
    {
        CollectTheProgramsCaptions();
        const QDir pages(QString::fromStdString((fs::path(ZELMORA_PROGRAM_DIR) / "help" / "quillary").string()));
        const QStringList files = pages.entryList({"*.html"}, QDir::Files);
        QVERIFY(files.size() >= 5);
        const QRegularExpression named(R"(<span class="ui">(.*?)</span>)",
                                       QRegularExpression::DotMatchesEverythingOption);
        QStringList wrong;
        for (const QString& file : files) {
            QFile page(pages.filePath(file));
            QVERIFY(page.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(page.readAll());
            for (auto match = named.globalMatch(html); match.hasNext();)
                if (const QString problem = Check(match.next().captured(1)); !problem.isEmpty())
                    wrong << file + ": " + problem;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }

    // What the help quotes of the program's own words is what the program says in that case.
    void WhatTheHelpQuotesIsWhatTheProgramSays_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("said");
        QTest::newRow("an empty right answer") << "questions.html" << "«Не заполнено поле \"Правильный ответ\"»"
                                               << Q(CloseRefusal(TRightAnswerCheck::Empty, "1").value_or(""));
        RegisterQuestionKinds();
        TTestDoc doc;
        TQuestion& typed = *doc.AddQuestion(kTextKind, -1);
        typed.Content.AddText("<p>Столица Франции?</p>");
        TAnswer& answer = typed.AddAnswer();
        answer.Rating = 0;
        answer.Text = "Ответ:";
        answer.SetRight("Париж");
        QTest::newRow("a typed answer without points") << "index.html" << "«Не указано кол-во баллов за правильные ответы»"
                                                       << Q(CheckQuestion(typed));
        QTest::newRow("fields without answers") << "questions.html" << "«В тексте вопроса 2 поля ввода без ответов»"
                                                << Q(TQuestEdit::FieldsWithoutAnswersQuestion(2));
        QFile sheet(QString::fromStdString((fs::path(ZELMORA_PROGRAM_DIR) / "PrintStyle" / "test_print.xsl").string()));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        const QString printed = QString::fromUtf8(sheet.readAll());
        for (const char* line : {"«Фамилия, имя:»", "«Оценка:»", "«Подпись преподавателя:»", "«Бланк ответов»"})
            QTest::newRow(line) << "run.html" << line << printed;
    }
    void WhatTheHelpQuotesIsWhatTheProgramSays()
    {
        QFETCH(QString, page);
        QFETCH(QString, quote);
        QFETCH(QString, said);
        QFile file(QString::fromStdString((fs::path(ZELMORA_PROGRAM_DIR) / "help" / "quillary").string()) + "/" + page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(QString::fromUtf8(file.readAll()).simplified().contains(quote), qPrintable(page + " lacks " + quote));
        QVERIFY2(said.contains(quote.mid(1, quote.size() - 2)), qPrintable(said));
    }
};

}  // namespace zelmora::editor

ZELMORA_QT_TEST_MAIN(zelmora::editor::HelpPagesTest)
#include "HelpPagesTest.moc"
