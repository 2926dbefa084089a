/*
 * Drives question editor windows through their actions, lists and HTML page, then compares the
 * widgets, the page and the document's questions with what was expected. init() builds the main
 * window over three questions and cleanup() takes it down, so a test starts from the same
 * document. Two queues stand in for the user: answers_ feeds the answer dialog and TDialogs feeds
 * message boxes and file names, and both have to be filled before the action that opens the
 * dialog. The page answers with a delay, which is why focus, inserted fields and pictures are
 * waited for with QTRY checks.
 */
#include "editor/checks/MyToolTip.h"
#include "editor/itemwindow/tests/EditorWindowFixture.h"
#include "editor/main/MainFrm.h"
#include "editor/questions/QuestEditFrm.h"
#include "editor/settings/EditorSettings.h"
#include "editor/surface/EditingSurface.h"
#include "editor/surface/MyCustomWB.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTreeWidget>

#include <deque>
#include <memory>
#include <variant>
#include <vector>

namespace zelmora::editor {

using desktop::TDialogs;
using desktop::testing::Find;

namespace {

// Reads the rows from top to bottom, so one comparison with a QStringList checks their number,
// order and text together.
QStringList Column(QTreeWidget& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        texts << list.topLevelItem(row)->text(column);
    return texts;
}

// The question's content: runs as they are, answer slots as "#<answer>".
QStringList Content(const TQuestion& question)
{
    // Runs are trimmed, so the blanks beside a field do not matter here: "Столица России — "
    // followed by a field reads as "Столица России —", "#0".
    QStringList items;
    for (int i = 0; i < question.Content.Count(); ++i) {
        const TQuestContentItem& item = question.Content.Items(i);
        if (const auto* text = std::get_if<TStrItm>(&item))
            items << QString::fromStdString(text->Text).trimmed();
        else
            items << "#" + QString::number(std::get<TAnswLinkItm>(item).AnswerIndex);
    }
    return items;
}

// Reads the live page, which may hold text that has not been saved yet; Content() above reads what
// the document holds.
QString Inner(const TQuestEditFrm& editor) { return editor.Surface().Call("document.body.innerHTML").toString(); }

// Puts the caret at the end of the text.
void CaretToEnd(const TQuestEditFrm& editor)
{
    // An empty body has no lastChild, so the range then falls back to the body itself.
    // collapse(false) keeps the end of the range, and the old ranges are removed first so that the
    // new caret is the whole selection. Insert commands work at this selection.
    editor.Surface().Call("(() => { const r = document.createRange(); r.selectNodeContents(document.body.lastChild"
                          " || document.body); r.collapse(false); const s = getSelection(); s.removeAllRanges();"
                          " s.addRange(r); })()");
}

}  // namespace

// Question editors opened from the editor's main window, through the factory the program uses, with
// the answer dialog played by a queue of prepared answers.
class QuestEditFrmTest : public QObject, protected TEditorWindowFixture {
    Q_OBJECT

    // What the answer dialog returns next; an empty entry is Cancel.
    std::deque<std::optional<TAnswerItem>> answers_;
    // What the window handed to the dialog: the kind, the answer edited, the box values.
    std::vector<std::tuple<int, std::optional<TAnswerItem>, std::vector<std::string>>> asked_;

    // Finds a window that is already open, while Open() below opens it first. Index -1 stands for
    // the editor of a new question, as after OpenEditor(TItemKind::Question, -1).
    TQuestEditFrm& Editor(int index) { return EditorOf<TQuestEditFrm>(TItemKind::Question, index); }
    TQuestEditFrm& Open(int index) { return OpenEditorOf<TQuestEditFrm>(TItemKind::Question, index); }

    // Queues the result of one dialog call; calls are served in the order they were queued. The
    // parameters go points, text, right answer, but TAnswerItem takes the right answer before the
    // text, so swapping them here would mix up the two columns.
    void Answer(int points, const std::string& html, const std::string& right = {})
    {
        answers_.push_back(TAnswerItem{points, right, html, {}});
    }

private slots:
    void init()
    {
        // Qt Test runs all the test functions on one object, so what an earlier test left in the
        // queues would otherwise reach the next one.
        answers_.clear();
        asked_.clear();
        TAnswerEditing dialog = [this](QWidget&, int kind, const std::optional<TAnswerItem>& current,
                                       const std::vector<std::string>& boxValues) -> std::optional<TAnswerItem> {
            // The call is recorded before the queue is looked at, so cancelled dialogs count too,
            // and the indexes of asked_ follow the order of the calls.
            asked_.emplace_back(kind, current, boxValues);
            // A dialog nobody prepared for ends the run at once. QFAIL is no choice here, as its
            // bare return does not compile in a lambda that returns a value.
            if (answers_.empty())
                qFatal("the answer dialog was not expected");
            std::optional<TAnswerItem> answer = answers_.front();
            answers_.pop_front();
            return answer;
        };
        // The dialog is captured by value, since the factory is built inside StartEditor from a
        // callback. The work folder is created before its path is handed to the factory.
        QVERIFY(StartEditor([this, dialog](TMainFrm& frm, TEditorSettings& settings) {
            std::filesystem::create_directories(home_->Path() / "work");
            return MakeQuestionEditorFactory(frm.Document(), settings, frm.InternalName(), dialog, home_->Path() / "work");
        }));

        // Index -1 appends, so this is question 0. Its points are 2, 0 and 0, which makes 2 the
        // best a single choice can earn.
        TQuestion& planets = *Doc().AddQuestion(kSingleKind, -1);
        planets.Id = "Q-PLANET";
        planets.Content.AddText("<p>Какая планета Солнечной системы <b>самая большая</b>?</p>");
        for (const auto& [text, rating] : std::vector<std::pair<std::string, int>>{{"Юпитер", 2}, {"Сатурн", 0},
                                                                                     {"Земля", 0}}) {
            TAnswer& answer = planets.AddAnswer();
            answer.Text = text;
            answer.Rating = rating;
        }
        // Questions 1 and 2 are text questions without answers. The last one also gets an Id, by
        // which a test can tell that a save kept the question and changed its content.
        for (const char* html : {"<p>Сколько будет 7 × 8?</p>", "<p>Назовите автора «Войны и мира»</p>"})
            Doc().AddQuestion(kTextKind, -1)->Content.AddText(html);
        Doc().Questions.Items(2).Id = "Q-TOLSTOY";
        // Both the main window and the editors have a list named ListView1; after this switch the
        // main window's one shows the questions, so tests can count its rows.
        frm_->SwitchList(TItemKind::Question);
        // Drops messages recorded during the start, so the sizes of AskedMessages() in the tests
        // count from zero.
        TDialogs::Instance().ClearRecord();
    }

    void cleanup()
    {
        // An answer left over means that an expected prompt did not appear. This fails the test
        // even when its own checks passed, so tests need not check each prompt separately.
        QVERIFY2(!TDialogs::Instance().HasPendingAnswers(), "an answer given in advance was never asked for");
        QVERIFY2(answers_.empty(), "a prepared answer was never asked for");
        StopEditor();
    }

    void FactoryMakesQuestionEditorsOnly()
    {
        // The answer dialog is left empty because no answer is edited here. For a section or a
        // message the factory returns null and makes no window.
        auto factory = MakeQuestionEditorFactory(Doc(), *settings_, "Quillary", {}, home_->Path() / "work");
        QVERIFY(factory(TItemKind::Section, *frm_) == nullptr);
        QVERIFY(factory(TItemKind::Message, *frm_) == nullptr);
        auto editor = factory(TItemKind::Question, *frm_);
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->GetKind(), TItemKind::Question);
    }

    void SingleChoiceQuestionIsShownWithItsAnswersAndBestPoints()
    {
        // Titles count from one, so index 0 reads "Вопрос №1", and the index of ComboBox1 is the
        // code of the kind. A single choice question has two columns, text and points; the third,
        // for right answers, appears with kinds that have them.
        TQuestEditFrm& editor = Open(0);
        QCOMPARE(editor.windowTitle(), QString("Вопрос №1"));
        QCOMPARE(Find<QComboBox>(editor, "ComboBox1")->currentIndex(), kSingleKind);
        auto& list = *Find<QTreeWidget>(editor, "ListView1");
        QCOMPARE(list.columnCount(), 2);
        QCOMPARE(Column(list, 0), QStringList({"Юпитер", "Сатурн", "Земля"}));
        QCOMPARE(Column(list, 1), QStringList({"2", "0", "0"}));
        QCOMPARE(Find<QLabel>(editor, "StatusText")->text(), QString("Максимальное кол-во баллов: 2"));
        QVERIFY(Inner(editor).contains("самая большая"));
        // The first question has no previous one, and the first answer row is current, so the two
        // actions leading upwards are off while their counterparts are on.
        QVERIFY(!editor.PrevQuestActn->isEnabled());
        QVERIFY(editor.NextQuestActn->isEnabled());
        QVERIFY(!editor.UpAnswActn->isEnabled());
        QVERIFY(editor.DownAnswActn->isEnabled());
        QVERIFY(!editor.IsModified());
        QTRY_VERIFY(!Inner(editor).isEmpty());
        // The pause gives the page time to paint before the window is saved as a picture; no check
        // reads that picture.
        QTest::qWait(300);
        desktop::testing::SaveWindowPng(editor, "QuestEditFrm-single");
    }

    // A question of a line and a picture 160 pixels high shows whole in a window as it opens: the text
    // area does not scroll.
    void AQuestionWithAPictureShowsWholeInTheWindowAsItOpens()
    {
        // The picture is drawn in memory and embedded in the text as a data URL, so the test
        // depends on no image file.
        QImage picture(200, 160, QImage::Format_RGB32);
        picture.fill(QColor(0x42, 0x85, 0xf4));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        TQuestion& question = *Doc().AddQuestion(kSingleKind, -1);
        question.Content.AddText("<p>Какая фигура изображена на рисунке?</p><p><img src=\"data:image/png;base64," +
                                 png.toBase64().toStdString() + "\"></p>");
        // The question was appended after the three from init(), so Count() - 1 is 3, its own
        // index.
        TQuestEditFrm& editor = Open(Doc().Questions.Count() - 1);
        // A picture that is not decoded yet takes up no height of its own. Measuring too early
        // could find that nothing scrolls and pass without proving anything.
        QTRY_VERIFY(editor.Surface().Call("document.images.length === 1 && document.images[0].complete").toBool());
        QTest::qWait(200);
        desktop::testing::SaveWindowPng(editor, "QuestEditFrm-picture");
        // The difference is the part of the content that does not fit: content 400 pixels high in
        // an area of 380 gives 20 and fails, while content that fits gives zero or less.
        const int scrolls = editor.Surface().Call("document.scrollingElement.scrollHeight - innerHeight").toInt();
        QVERIFY2(scrolls <= 0, qPrintable(QString("the text scrolls by %1 px").arg(scrolls)));
    }

    void AnswerRowsMoveChangeKindAndShowCutOffTextInTheirTips()
    {
        TQuestEditFrm& editor = Open(0);
        auto& list = *Find<QTreeWidget>(editor, "ListView1");
        // The action moves the current row, and the selection goes along with the answer: "Юпитер"
        // goes from row 0 to row 1, so moving up becomes possible.
        editor.DownAnswActn->trigger();
        QCOMPARE(Column(list, 0), QStringList({"Сатурн", "Юпитер", "Земля"}));
        QVERIFY(editor.UpAnswActn->isEnabled());
        QVERIFY(editor.IsModified());
        // The second number is the place the row ends in. Moving 1 to 2 puts "Юпитер" last, and as
        // it stays current, moving down is switched off.
        editor.MoveAnswer(1, 2);
        QCOMPARE(Column(list, 0), QStringList({"Сатурн", "Земля", "Юпитер"}));
        QVERIFY(!editor.DownAnswActn->isEnabled());
        // A row dragged onto another takes its place; the tip check below needs the order back.
        desktop::testing::DragRow(list, 2, 0);
        QCOMPARE(Column(list, 0), QStringList({"Юпитер", "Сатурн", "Земля"}));
        // Dragging downwards also ends in the place of the target: row 0 dropped on row 2 becomes
        // the last row, not the one before it.
        desktop::testing::DragRow(list, 0, 2);
        QCOMPARE(Column(list, 0), QStringList({"Сатурн", "Земля", "Юпитер"}));

        // Cancel in the answer dialog leaves the rows alone.
        answers_.push_back(std::nullopt);
        editor.AddAnswActn->trigger();
        QCOMPARE(list.topLevelItemCount(), 3);
        const std::string longText = "Ни одна из перечисленных планет не является самой большой в Солнечной системе, потому что самым большим"
                                     " её телом остаётся Солнце, а не какая-либо планета или её спутник";
        Answer(1, longText);
        // Row -1 means a new answer: the row is appended and becomes current. With an existing row
        // the dialog would get that answer and replace it.
        editor.EditAnswer(-1);
        QCOMPARE(list.topLevelItemCount(), 4);
        QCOMPARE(list.currentItem(), list.topLevelItem(3));

        // Only a cell its column cuts off gets a tip, with the whole text.
        auto* tip = editor.findChild<TMyToolTip*>();
        QVERIFY(tip);
        // Row 0 holds the short "Сатурн" and row 3 the long text. The short one goes first, while
        // no tip is up yet, so a tip shown for it by mistake is noticed.
        for (int row : {0, 3}) {
            // Item rectangles are in viewport coordinates, so the event goes to the viewport and
            // not to the list. The offset moves the point off the cell's corner and into its first
            // column.
            const QPoint spot = list.visualItemRect(list.topLevelItem(row)).topLeft() + QPoint(20, 4);
            QHelpEvent help(QEvent::ToolTip, spot, list.viewport()->mapToGlobal(spot));
            QCoreApplication::sendEvent(list.viewport(), &help);
            QCOMPARE(tip->Shown(), row == 3);
        }
        QCOMPARE(tip->Lines.Count(), 1);
        QCOMPARE(tip->Lines.Items(0).Text, QString::fromStdString(longText));
        tip->Close();

        // The box kind adds the column of right answers and sums the points: 0 + 0 + 2 + 1 gives
        // 3, where a single choice would show the best one, 2.
        Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(kBoxKind);
        QCOMPARE(list.columnCount(), 3);
        QCOMPARE(Find<QLabel>(editor, "StatusText")->text(), QString("Максимальное кол-во баллов: 3"));
        Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(kCheckKind);
        QCOMPARE(list.columnCount(), 2);

        // Cancel keeps the window open, and "No" closes it without saving. The document still has
        // "Юпитер" first, so the moves above changed the window's own copy of the answers and not
        // the question.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Cancel);
        editor.close();
        QVERIFY(editor.IsOpen());
        QVERIFY(TDialogs::Instance().AskedMessages().back().contains("Вопрос был изменен. Сохранить изменения?"));
        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        editor.close();
        QVERIFY(!editor.IsOpen());
        QCOMPARE(Doc().Questions.Items(0).Answers.Items(0).Text, std::string("Юпитер"));
    }

    void FreeLayoutTextQuestionIsAuthoredAndSaved()
    {
        // An editor for a new question has index -1 until its first save, so it has no number in
        // its title and no next question to go to.
        frm_->OpenEditor(TItemKind::Question, -1);
        TQuestEditFrm& editor = Editor(-1);
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.windowTitle(), QString("Новый вопрос"));
        QVERIFY(!editor.NextQuestActn->isEnabled());
        Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(kTextKind);
        // In ComboBox5, index 1 is the free layout, where answer fields stand inside the text, and
        // index 0 is the fixed one.
        Find<QComboBox>(editor, "ComboBox5")->setCurrentIndex(1);
        auto& list = *Find<QTreeWidget>(editor, "ListView1");
        QCOMPARE(list.columnCount(), 3);

        editor.Surface().LoadItem("<p>Столица России — </p>");
        editor.Surface().Focus();
        // The insert action becomes available after the page has the focus, and word of that comes
        // with a delay, so the test waits for it instead of checking once.
        QTRY_VERIFY(editor.InsertAnswEnterActn->isEnabled());
        CaretToEnd(editor);
        editor.InsertAnswEnterActn->trigger();
        // The caret is left behind the new field, so the typed text follows it and the second
        // field goes after that text.
        editor.Surface().ExecCommand("insertText", ", а столица Франции — ");
        editor.InsertAnswEnterActn->trigger();
        // Each field carries this marker once in its markup, so counting the marker counts the
        // fields.
        QTRY_COMPARE(Inner(editor).count("###ANSW!###"), 2);

        // Both answers are queued before the first action, and each AddAnswActn takes one. The
        // points add up to 3 + 2 = 5.
        Answer(3, "<b>Москва</b>", "москва");
        Answer(2, "Париж", "париж");
        editor.AddAnswActn->trigger();
        editor.AddAnswActn->trigger();
        QCOMPARE(Column(list, 0), QStringList({"Москва", "Париж"}));
        QCOMPARE(Column(list, 2), QStringList({"москва", "париж"}));
        QCOMPARE(Find<QLabel>(editor, "StatusText")->text(), QString("Максимальное кол-во баллов: 5"));
        // Entry 1 is the second dialog call. It was given the window's current kind and no answer
        // to edit, because a row was being added.
        QCOMPARE(std::get<0>(asked_.at(1)), kTextKind);
        QVERIFY(!std::get<1>(asked_.at(1)).has_value());
        QVERIFY(editor.IsModified());
        QTest::qWait(300);
        desktop::testing::SaveWindowPng(editor, "QuestEditFrm-free");

        // Fields of the fixed layout are dimmed; back in the free layout they show again.
        Find<QComboBox>(editor, "ComboBox5")->setCurrentIndex(0);
        QVERIFY(!Inner(editor).contains(QString::fromStdString(AnswerFieldPictures().Normal)));
        // Changing the layout swaps the picture of each field and removes none: two normal ones
        // become two dimmed ones and then two normal ones again.
        QCOMPARE(Inner(editor).count(QString::fromStdString(AnswerFieldPictures().Dimmed)), 2);
        Find<QComboBox>(editor, "ComboBox5")->setCurrentIndex(1);
        QCOMPARE(Inner(editor).count(QString::fromStdString(AnswerFieldPictures().Normal)), 2);

        // The first save appends the question, which gives the window index 3 and the title
        // "Вопрос №4". A later save then writes to that question instead of adding another.
        editor.SaveActn->trigger();
        QCOMPARE(Doc().Questions.Count(), 4);
        QCOMPARE(editor.GetIndex(), 3);
        QCOMPARE(editor.windowTitle(), QString("Вопрос №4"));
        QVERIFY(!editor.IsModified());
        const TQuestion& saved = Doc().Questions.Items(3);
        QCOMPARE(saved.KindCode(), kTextKind);
        QVERIFY(saved.FreeLayout);
        // Fields take the answers in order: the first field becomes slot 0 and the second slot 1.
        QCOMPARE(Content(saved), QStringList({"Столица России —", "#0", ", а столица Франции —", "#1"}));
        QCOMPARE(saved.Answers.Count(), 2);
        QCOMPARE(QString::fromStdString(saved.Answers.Items(0).Text).trimmed(), QString("<b>Москва</b>"));
        QCOMPARE(saved.Answers.Items(0).Rating, 3);
        QCOMPARE(saved.Answers.Items(1).Right, std::string("париж"));
        // The search starts at the main window, whose list has to show the new question as soon as
        // it is saved.
        QCOMPARE(Find<QTreeWidget>(*frm_, "ListView1")->topLevelItemCount(), 4);
    }

    // Fields placed before their answers: no save drops them without asking, whether the window or
    // the test is saved, and "Нет" keeps the window and its text for the answers to come.
    void FieldsWithoutAnswersAreNeverDroppedSilently()
    {
        frm_->OpenEditor(TItemKind::Question, -1);
        TQuestEditFrm& editor = Editor(-1);
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(kTextKind);
        Find<QComboBox>(editor, "ComboBox5")->setCurrentIndex(1);
        // The fields are put in as ready markup, which gives two fields and no answer rows without
        // going through the insert action.
        const QString field = QString::fromStdString(AnswerFieldHtml());
        editor.Surface().LoadItem(("<p>Столица Франции — " + field + ", столица Италии — " + field + ".</p>").toStdString());
        QTRY_COMPARE(Inner(editor).count("###ANSW!###"), 2);
        const auto asked = [] { return TDialogs::Instance().AskedMessages(); };

        // The prompt comes before anything is written: after "No" the document still has three
        // questions, and both fields are still in the text.
        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        editor.SaveCloseActn->trigger();
        QCOMPARE(asked().size(), 1);
        QVERIFY2(asked().back().contains("В тексте вопроса 2 поля ввода без ответов"), qPrintable(asked().back()));
        QVERIFY(editor.IsOpen());
        QCOMPARE(Doc().Questions.Count(), 3);
        QCOMPARE(Inner(editor).count("###ANSW!###"), 2);

        // Saving the test asks the same, and "Нет" writes no file and shows no failure.
        const std::filesystem::path target = home_->Path() / "столицы.xtf";
        TDialogs::Instance().SetNextFileName(QString::fromStdString(target.string()));
        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        // This SaveActn belongs to the main window and saves the whole test; the editor's action
        // of the same name saves one question.
        frm_->findChild<QAction*>("SaveActn")->trigger();
        // Exactly one message more than before: the question about the fields, with no report of a
        // failed save after it.
        QCOMPARE(asked().size(), 2);
        QVERIFY(asked().back().contains("2 поля ввода"));
        QVERIFY(!std::filesystem::exists(target));
        QVERIFY(editor.IsOpen());

        Answer(1, "Париж", "париж");
        Answer(1, "Рим", "рим");
        editor.AddAnswActn->trigger();
        editor.AddAnswActn->trigger();
        // Two answers now match the two fields, so this save asks nothing and the number of
        // messages stays at 2.
        editor.SaveActn->trigger();
        QCOMPARE(asked().size(), 2);
        const QStringList content = Content(Doc().Questions.Items(3));
        // The size is checked first, so the indexes after it exist. The runs are searched for a
        // phrase, as their exact markup does not matter here.
        QVERIFY2(content.size() >= 4 && content[0].contains("Столица Франции") && content[1] == "#0" &&
                     content[2].contains("столица Италии") && content[3] == "#1",
                 qPrintable(content.join(" | ")));

        // One field more than the answers, and "Да": the field goes, as the author agreed.
        editor.Surface().Focus();
        QTRY_VERIFY(editor.InsertAnswEnterActn->isEnabled());
        CaretToEnd(editor);
        // The third field has no answer to take, so the next save asks about one field.
        editor.InsertAnswEnterActn->trigger();
        QTRY_COMPARE(Inner(editor).count("###ANSW!###"), 3);
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        editor.SaveCloseActn->trigger();
        QCOMPARE(asked().size(), 3);
        QVERIFY(asked().back().contains("1 поле ввода без ответа"));
        QVERIFY(!editor.IsOpen());
        // The text runs are filtered out, which leaves the slots: the two with answers stayed and
        // the third field is gone.
        QCOMPARE(Content(Doc().Questions.Items(3)).filter(QRegularExpression("^#")), QStringList({"#0", "#1"}));
    }

    void FailedSaveKeepsTheDocumentsQuestionAndTheWindowsState()
    {
        TQuestEditFrm& editor = Open(1);
        // The address is kept to show later that the failed save did not put another question
        // object in its place.
        const TQuestion* before = &Doc().Questions.Items(1);
        // A right answer in words suits the text kind but not the number kind, which wants a
        // number or a range. The row is added while the kind is still text, so the conflict comes
        // up at the save.
        Answer(1, "Пятьдесят шесть", "пятьдесят шесть");
        editor.AddAnswActn->trigger();
        Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(kNumberKind);
        // The Ok is for the message that reports the failure.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        editor.SaveActn->trigger();
        QCOMPARE(TDialogs::Instance().AskedMessages().size(), 1);
        QVERIFY(TDialogs::Instance().AskedMessages().front().contains("число1..число2"));
        QCOMPARE(&Doc().Questions.Items(1), before);
        QCOMPARE(before->KindCode(), kTextKind);
        QCOMPARE(before->Answers.Count(), 0);
        QCOMPARE(Doc().Questions.Count(), 3);
        QVERIFY(editor.IsModified());
        QCOMPARE(editor.GetIndex(), 1);
        // The window keeps its row, its index and its unsaved state, so the user can correct the
        // answer and save again.
        QCOMPARE(Find<QTreeWidget>(editor, "ListView1")->topLevelItemCount(), 1);

        // With a right answer the kind takes, the same window saves.
        Answer(1, "Пятьдесят шесть", "56");
        editor.EditAnswer(0);
        // The dialog was given the row's present answer, since an existing row was edited this
        // time.
        QCOMPARE(std::get<1>(asked_.back())->Html, std::string("Пятьдесят шесть"));
        editor.SaveActn->trigger();
        QCOMPARE(Doc().Questions.Items(1).KindCode(), kNumberKind);
        QCOMPARE(Doc().Questions.Items(1).Answers.Items(0).Right, std::string("56"));
    }

    void FailedSaveAndCloseKeepsTheWindowAskingOnClose()
    {
        TQuestEditFrm& editor = Open(1);
        Answer(1, "Пятьдесят шесть", "пятьдесят шесть");
        editor.AddAnswActn->trigger();
        Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(kNumberKind);
        // The Ok confirms the report of the failure. The window has to stay open after it, or the
        // answer typed in would be lost.
        TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        editor.SaveCloseActn->trigger();
        QVERIFY(editor.IsOpen());

        // Closed by its title bar.
        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        // The failed save must not count as done: the window still asks about its changes, which
        // makes two messages in all. After "No" it closes and the document keeps the text kind.
        QVERIFY(editor.close());
        QCOMPARE(TDialogs::Instance().AskedMessages().size(), 2);
        QVERIFY(TDialogs::Instance().AskedMessages().back().contains("Вопрос был изменен"));
        QVERIFY(!editor.IsOpen());
        QCOMPARE(Doc().Questions.Items(1).KindCode(), kTextKind);
    }

    void DeletingAnEarlierQuestionInTheMainWindowKeepsTheEditorOnItsQuestion()
    {
        TQuestEditFrm& editor = Open(2);
        editor.Surface().LoadItem("<p>Назовите автора романа «Анна Каренина»</p>");
        auto& mainList = *Find<QTreeWidget>(*frm_, "ListView1");
        // The delete action works on the main window's current row, so question 0 is selected
        // before it. The Yes is for its confirmation.
        mainList.setCurrentItem(mainList.topLevelItem(0));
        TDialogs::Instance().SetNextAnswer(QMessageBox::Yes);
        frm_->DeleteItemActn->trigger();
        QCOMPARE(Doc().Questions.Count(), 2);
        // The edited question moved from index 2 to 1, and its window has to follow. With the old
        // index the save would not reach this question.
        QCOMPARE(editor.GetIndex(), 1);
        QCOMPARE(editor.windowTitle(), QString("Вопрос №2"));
        editor.SaveActn->trigger();
        QCOMPARE(Doc().Questions.Count(), 2);
        // The untouched question still has its paragraph tags, while the one saved through the
        // editor comes back without them. The kept Id shows that the save went to the right
        // question.
        QCOMPARE(Content(Doc().Questions.Items(0)), QStringList({"<p>Сколько будет 7 × 8?</p>"}));
        QCOMPARE(Content(Doc().Questions.Items(1)), QStringList({"Назовите автора романа «Анна Каренина»"}));
        QCOMPARE(Doc().Questions.Items(1).Id, std::string("Q-TOLSTOY"));

        // An index the document no longer holds saves as a new question, never over another.
        editor.SetIndex(5);
        // Index 5 is past the two questions left, so the text is appended as question 2 and the
        // window takes that index.
        editor.SaveActn->trigger();
        QCOMPARE(Doc().Questions.Count(), 3);
        QCOMPARE(editor.GetIndex(), 2);
        QCOMPARE(Content(Doc().Questions.Items(1)), QStringList({"Назовите автора романа «Анна Каренина»"}));
    }

    void DeletingFromTheEditorMovesTheLaterEditorsDown()
    {
        TQuestEditFrm& first = Open(0);
        TQuestEditFrm& last = Open(2);
        // Nothing was changed in this window, and deleting from it opens no prompt, so no answer
        // is queued.
        first.DelActn->trigger();
        QVERIFY(!first.IsOpen());
        QVERIFY(TDialogs::Instance().AskedMessages().isEmpty());
        QCOMPARE(Doc().Questions.Count(), 2);
        QCOMPARE(last.GetIndex(), 1);
        QCOMPARE(Find<QTreeWidget>(*frm_, "ListView1")->topLevelItemCount(), 2);
        // The save shows that the new index is in use: the text goes into question 1, and question
        // 0 keeps its own.
        last.Surface().LoadItem("<p>Кто написал «Анну Каренину»?</p>");
        last.SaveActn->trigger();
        QCOMPARE(Content(Doc().Questions.Items(0)), QStringList({"<p>Сколько будет 7 × 8?</p>"}));
        QCOMPARE(Content(Doc().Questions.Items(1)), QStringList({"Кто написал «Анну Каренину»?"}));
    }

    void NextTakesOverTheOtherEditorsUnsavedQuestion()
    {
        TQuestEditFrm& first = Open(0);
        TQuestEditFrm& second = Open(1);
        // The changes exist in the second window alone, so what the first one shows after the move
        // cannot have come from the document.
        second.Surface().LoadItem("<p>Сколько будет <b>6 × 9</b>?</p>");
        Answer(4, "Пятьдесят четыре", "54");
        second.AddAnswActn->trigger();
        QVERIFY(second.IsModified());

        // Question 1 is already open in the other window. The first window takes over its text,
        // kind and answers, and the other closes without asking, as nothing is lost.
        first.NextQuestActn->trigger();
        QCOMPARE(first.GetIndex(), 1);
        QVERIFY(!second.IsOpen());
        QVERIFY(TDialogs::Instance().AskedMessages().isEmpty());
        const QString inner = Inner(first);
        // The text handed over has to be the content of the body; a whole page put inside another
        // would leave a body tag here.
        QVERIFY2(!inner.contains("<body", Qt::CaseInsensitive), qPrintable(inner));
        QCOMPARE(inner, QString("<p>Сколько будет <b>6 × 9</b>?</p>"));
        QCOMPARE(Find<QComboBox>(first, "ComboBox1")->currentIndex(), kTextKind);
        QCOMPARE(Column(*Find<QTreeWidget>(first, "ListView1"), 0), QStringList({"Пятьдесят четыре"}));
        // The text taken over is still unsaved, so the first window has to count as modified, or
        // it could later be closed without a prompt.
        QVERIFY(first.IsModified());
        // The main window must now find this editor under index 1. The cast gives both sides of
        // the comparison the same pointer type.
        QCOMPARE(frm_->FindEditor(TItemKind::Question, 1), static_cast<IEditFrom*>(&first));

        first.SaveActn->trigger();
        QCOMPARE(Content(Doc().Questions.Items(1)), QStringList({"Сколько будет <b>6 × 9</b>?"}));
        QCOMPARE(Doc().Questions.Items(1).Answers.Count(), 1);

        // Cancel in the prompt keeps the current question.
        first.Surface().LoadItem("<p>Изменено</p>");
        // SetChanged marks the loaded text as an edit, so that leaving the question brings up the
        // prompt.
        first.Surface().SetChanged();
        TDialogs::Instance().SetNextAnswer(QMessageBox::Cancel);
        first.PrevQuestActn->trigger();
        QCOMPARE(first.GetIndex(), 1);
        // "No" drops the edit and goes on to question 0, which is loaded from the document and so
        // starts unmodified.
        TDialogs::Instance().SetNextAnswer(QMessageBox::No);
        first.PrevQuestActn->trigger();
        QCOMPARE(first.GetIndex(), 0);
        QVERIFY(!first.IsModified());
        QVERIFY(Inner(first).contains("самая большая"));
    }
};

}  // namespace zelmora::editor

// The class has Q_OBJECT and is defined in a .cpp file, so its moc output has to be included here,
// after the class.
ZELMORA_QT_TEST_MAIN(zelmora::editor::QuestEditFrmTest)
#include "QuestEditFrmTest.moc"
