/*
 * Drives an editor's windows as a user would, by triggering commands, typing keys and clicking
 * buttons, and raises TDrivingError as soon as a step has no visible effect. The Add methods share
 * one path: open a new editor, fill it, take a picture if wanted, save, check that no message was
 * asked, and close. Modal dialogs go through AnswerModal, because the command that opens one does
 * not return until it is closed. Effects that come later, such as text or pictures in an editing
 * surface, are polled with WaitFor before the next step relies on them. The steps share the
 * message record of the TDialogs singleton, which is emptied after each check, so a message counts
 * against the step that caused it.
 */
#include "editor/app/tests/EditorDriving.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "editor/answers/AnswEditDlg.h"
#include "editor/answers/RightAnswFram.h"
#include "editor/main/MainFrm.h"
#include "editor/messages/MsgEditFrm.h"
#include "editor/questions/QuestEditFrm.h"
#include "editor/sections/SectEditFrm.h"
#include "editor/surface/EditingSurface.h"
#include "editor/surface/MyCustomWB.h"
#include "model/TestDoc.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <exception>

namespace zelmora::editor::testing {

namespace {

using desktop::TDialogs;
using desktop::testing::Find;
using desktop::testing::SaveWindowPng;
using desktop::testing::Type;

// Turns a failed expectation into a TDrivingError. `step` is worded as what could not be done, so
// it must read on from "cannot", as in "cannot open a new editor".
void Require(bool condition, const QString& step)
{
    if (!condition)
        throw TDrivingError("cannot " + step.toStdString());
}

// Lets the surface draw what was typed before its picture is taken.
void Settle() { QTest::qWait(300); }

// The action of that name on the window's tool bars, where the teacher clicks it.
QAction& ToolAction(QWidget& window, const char* name)
{
    // The search also reaches tool bars nested in the window's child widgets; the first action
    // with the name wins.
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->objectName() == name)
                return *action;
        }
    }
    throw TDrivingError(std::string("cannot find the tool '") + name + "'");
}

// The next question picker ticks `rows` and answers OK.
void Pick(const std::function<void()>& open, const std::vector<int>& rows)
{
    // `open` blocks while the picker is up, so the ticking runs inside AnswerModal's callback.
    AnswerModal(open, [&](QWidget& picker) {
        auto& list = *Find<QListWidget>(picker, "CheckListBox1");
        for (int row : rows) {
            // Checked first because item() gives null for a row past the end: row 3 of a list with
            // 3 entries stops here, before OK is clicked.
            Require(row < list.count(), "tick the row " + QString::number(row) + " of the picker");
            list.item(row)->setCheckState(Qt::Checked);
        }
        QTest::mouseClick(Find<QPushButton>(picker, "OKBtn"), Qt::LeftButton);
    });
}

// Triggers `command` and returns the editor it opened, found under index -1, which stands for an
// item not in the document yet. The cast gives null both when no editor came and when it is of
// another type, so one check covers the two. The reference stays usable only as long as the editor
// window lives; callers finish with close().
template <class T>
T& NewEditor(TMainFrm& frm, QAction* command, TItemKind kind)
{
    command->trigger();
    auto* editor = dynamic_cast<T*>(frm.FindEditor(kind, -1));
    Require(editor != nullptr, "open a new editor");
    Require(QTest::qWaitForWindowExposed(editor), "show the new editor");
    return *editor;
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

// Works by polling: `open` runs the dialog's own event loop, the timer ticks inside that loop,
// finds the modal widget and hands it to `user`. One call serves one dialog, since the timer stops
// at the first it finds.
void AnswerModal(const std::function<void()>& open, const std::function<void(QWidget&)>& user)
{
    // Set before `user` runs, so a failure inside the dialog is reported as itself and not as a
    // dialog that never came.
    bool answered = false;
    std::exception_ptr failure;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        // Stopped before `user` runs: `user` may wait and process events, and a further tick would
        // call it again on the same dialog.
        timer.stop();
        answered = true;
        try {
            user(*dialog);
        } catch (...) {
            // An exception must not travel through Qt's event loop, so it is kept here and raised
            // again after `open` has returned.
            failure = std::current_exception();
        }
        // A dialog that `user` accepted is hidden by now and needs nothing more. One still showing
        // would keep `open` from returning.
        if (!dialog->isVisible())
            return;
        if (auto* modal = qobject_cast<QDialog*>(dialog))
            modal->reject();
        else
            dialog->close();
    });
    timer.start();
    open();
    // When no dialog came, the timer is still running here.
    timer.stop();
    if (failure)
        std::rethrow_exception(failure);
    Require(answered, "find the dialog that was to come up");
}

// The focus is confirmed by the page itself before the keys are sent, as keys typed earlier could
// be lost. They go to the browser's focus proxy, not to the browser widget.
void TypeInSurface(TEditingSurface& surface, const QString& text)
{
    surface.Focus();
    Require(WaitFor([&] { return surface.Call("document.hasFocus()").toBool(); }), "focus the editing surface");
    Type(surface.Browser().focusProxy(), text);
    // Compares without the outer blanks, which the page may hold in another form: for " = " it
    // waits for "=". Text already on the surface does not disturb the check, since it looks for a
    // part and not the whole.
    Require(WaitFor([&] { return surface.Call("document.body.textContent").toString().contains(text.trimmed()); }),
            "type '" + text + "' into the editing surface");
}

TEditorDriver::TEditorDriver(TMainFrm& frm, QString picturePrefix) : frm_(frm), prefix_(std::move(picturePrefix))
{
    // The record belongs to the whole program, so messages from before this driver must not fail
    // its first step.
    TDialogs::Instance().ClearRecord();
}

QStringList TEditorDriver::Asked() const { return TDialogs::Instance().AskedMessages(); }

void TEditorDriver::ExpectNothingAsked(const QString& step)
{
    // Copied before the record is cleared, and cleared before the check can raise, so a failed
    // step leaves nothing behind for the next one.
    const QStringList asked = Asked();
    TDialogs::Instance().ClearRecord();
    Require(asked.isEmpty(), step + " without questions (asked: " + asked.join(" / ") + ")");
}

void TEditorDriver::SetProperties(const QString& name, const QString& author, const QString& abstract)
{
    AnswerModal([&] { frm_.PrOptionsActn->trigger(); },
                [&](QWidget& dialog) {
                    // Emptied first, so that the typed text replaces what the dialog came up with.
                    for (const char* edit : {"Edit1", "Edit2"})
                        Find<QLineEdit>(dialog, edit)->clear();
                    Type(Find<QLineEdit>(dialog, "Edit1"), name);
                    Type(Find<QLineEdit>(dialog, "Edit2"), author);
                    auto* memo = Find<QPlainTextEdit>(dialog, "Memo1");
                    memo->clear();
                    Type(memo, abstract);
                    SaveWindowPng(dialog, PictureName("properties"));
                    Find<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok)->click();
                    // A dialog still open after OK has refused the values; raising here makes
                    // AnswerModal cancel it.
                    Require(!dialog.isVisible(), "accept the test's properties");
                });
    ExpectNothingAsked("set the test's properties");
}

void TEditorDriver::AddAnswer(TQuestEditFrm& editor, const TAuthoredQuestion& question,
                              const TAuthoredAnswer& answer, bool picture)
{
    AnswerModal([&] { editor.AddAnswActn->trigger(); },
                [&](QWidget& window) {
                    auto* dialog = qobject_cast<TAnswEditDlg*>(&window);
                    Require(dialog != nullptr, "open the answer dialog");
                    // No frame means the question's kind takes no typed right answer, and
                    // answer.Right is then ignored. With a frame, an editable box is preferred and
                    // a plain line is the fallback.
                    if (TRightAnswFram* frame = dialog->RightAnswerFrame()) {
                        if (auto* box = frame->findChild<QComboBox*>("ComboBox1")) {
                            box->lineEdit()->clear();
                            Type(box->lineEdit(), answer.Right);
                        } else {
                            // Searched inside the frame, because the dialog has an "Edit1" of its
                            // own for the points.
                            Type(Find<QLineEdit>(*frame, "Edit1"), answer.Right);
                        }
                    }
                    if (!answer.Text.isEmpty()) {
                        TEditingSurface& surface = dialog->Surface();
                        surface.Focus();
                        Require(WaitFor([&] { return surface.Call("document.hasFocus()").toBool(); }),
                                "focus the answer's text");
                        Type(surface.Browser().focusProxy(), answer.Text);
                        // The dialog is not accepted until the surface itself reports the change.
                        Require(WaitFor([&] { return surface.IsModified(); }), "type the answer's text");
                    }
                    auto& points = *Find<QLineEdit>(*dialog, "Edit1");
                    // Typing replaces the selection. Without it, 5 typed into a field showing 1
                    // would give 15 or 51.
                    points.selectAll();
                    Type(&points, QString::number(answer.Points));
                    if (picture) {
                        Settle();
                        SaveWindowPng(*dialog, PictureName("answer-" + question.Name));
                    }
                    QTest::mouseClick(Find<QPushButton>(*dialog, "Button1"), Qt::LeftButton);
                    Require(!dialog->isVisible(), "accept the answer '" + answer.Text + "' of " + question.Name);
                });
    ExpectNothingAsked("add an answer to " + question.Name);
}

void TEditorDriver::InsertPicture(TQuestEditFrm& editor, const TAuthoredQuestion& question)
{
    TEditingSurface& surface = editor.Surface();
    // The picture stands in a paragraph of its own below the question's text.
    surface.Focus();
    QTest::keyClick(surface.Browser().focusProxy(), Qt::Key_Return);
    QAction& insert = ToolAction(editor, "InsertImageActn");
    Require(WaitFor([&] { return insert.isEnabled(); }), "reach the picture command of " + question.Name);
    const QString file = QString::fromStdString(question.Picture.string());
    AnswerModal([&] { insert.trigger(); },
                [&](QWidget& dialog) {
                    Type(Find<QLineEdit>(dialog, "FileNameEdt"), file);
                    SaveWindowPng(dialog, PictureName("picture-dialog"));
                    QTest::mouseClick(Find<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
                });
    ExpectNothingAsked("insert the picture '" + file + "'");
    // naturalWidth stays 0 until the image has loaded, so this tells a shown picture from a mere
    // tag. The count must be exactly one, which limits a question to a single picture.
    Require(WaitFor([&] { return surface.Call("document.images.length === 1 && document.images[0].naturalWidth > 0")
                                     .toBool(); }),
            "show the picture '" + file + "' in " + question.Name);
}

void TEditorDriver::AddQuestion(const TAuthoredQuestion& question, bool pictures)
{
    auto& editor = NewEditor<TQuestEditFrm>(frm_, frm_.NewQuestActn, TItemKind::Question);
    Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(question.Kind);
    Find<QComboBox>(editor, "ComboBox5")->setCurrentIndex(question.Free ? 1 : 0);
    Find<QComboBox>(editor, "ComboBox2")->setCurrentIndex(question.Shuffle ? 1 : 0);
    // An empty run types nothing but still gets its field, so a free question can begin or end
    // with one. Runs "", "+" and "" give a field, the plus sign and a second field, with none
    // after the last run.
    for (std::size_t i = 0; i < question.Runs.size(); ++i) {
        if (!question.Runs[i].isEmpty())
            TypeInSurface(editor.Surface(), question.Runs[i]);
        if (question.Free && i + 1 < question.Runs.size()) {
            Require(WaitFor([&] { return editor.InsertAnswEnterActn->isEnabled(); }),
                    "reach the answer field command of " + question.Name);
            editor.InsertAnswEnterActn->trigger();
            // Waits until the markup holds one marker per field inserted so far, 1 after run 0 and
            // 2 after run 1, so the next run is not typed before its field is in.
            Require(WaitFor([&] {
                        return editor.Surface().Call("document.body.innerHTML").toString().count("###ANSW!###") ==
                               static_cast<int>(i + 1);
                    }),
                    "insert an answer field into " + question.Name);
        }
    }
    if (!question.Picture.empty())
        InsertPicture(editor, question);
    // Only the first answer is pictured: the picture is named after the question, so later answers
    // would use the same name.
    for (std::size_t i = 0; i < question.Answers.size(); ++i)
        AddAnswer(editor, question, question.Answers[i], pictures && i == 0);
    if (pictures) {
        Settle();
        SaveWindowPng(editor, PictureName("question-" + question.Name));
    }
    editor.SaveActn->trigger();
    ExpectNothingAsked("save " + question.Name);
    // Silence alone does not prove a save; the editor must also have dropped its modified state.
    Require(!editor.IsModified(), "save " + question.Name);
    editor.close();
}

void TEditorDriver::AddSection(const TAuthoredSection& section, bool picture)
{
    auto& editor = NewEditor<TSectEditFrm>(frm_, frm_.NewSectActn, TItemKind::Section);
    Type(Find<QLineEdit>(editor, "Edit2"), section.Name);
    auto& levels = *Find<QTreeWidget>(editor, "TreeView1");
    // The tree's nodes: any level, then the easy, the middle and the hard one.
    const std::vector<int>* pools[] = {&section.Base, &section.Bad, &section.Middle, &section.Good};
    for (int node = 0; node < 4; ++node) {
        if (pools[node]->empty())
            continue;
        levels.setCurrentItem(levels.topLevelItem(node));
        Pick([&] { editor.AddQLinkActn->trigger(); }, *pools[node]);
        // Chosen while the first node is still the current one. With an empty Base pool the loop
        // has already moved on, and ShuffleBase has no effect.
        if (node == 0)
            Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(section.ShuffleBase ? 1 : 0);
    }
    // The picture shows the first pool that holds questions.
    for (int node = 3; node >= 0; --node) {
        if (!pools[node]->empty())
            levels.setCurrentItem(levels.topLevelItem(node));
    }
    // Taken before the save, so the new section is numbered one past those already in the
    // document: the first is "section-1".
    if (picture)
        SaveWindowPng(editor, PictureName("section-" + QString::number(frm_.Document().Sections.Count() + 1)));
    editor.SaveActn->trigger();
    ExpectNothingAsked("save the section " + section.Name);
    editor.close();
}

void TEditorDriver::AddMessage(const TAuthoredMessage& message, bool picture)
{
    auto& editor = NewEditor<TMsgEditFrm>(frm_, frm_.NewMsgActn, TItemKind::Message);
    // The tool goes on before any typing, because it acts on the text typed after it.
    if (message.Bold) {
        editor.Surface().Focus();
        QAction& bold = ToolAction(editor, "BoldActn");
        Require(WaitFor([&] { return bold.isEnabled(); }), "reach the bold tool");
        bold.trigger();
    }
    TypeInSurface(editor.Surface(), message.Text);
    // Set before the targets are picked, since it decides whether they are questions or sections.
    Find<QComboBox>(editor, "ComboBox1")->setCurrentIndex(message.ForQuestions ? 1 : 0);
    if (!message.Targets.empty())
        Pick([&] { QTest::mouseClick(Find<QPushButton>(editor, "Button1"), Qt::LeftButton); }, message.Targets);
    // This picker is opened with Return in the results field, while the one for targets has a
    // button.
    if (!message.Results.empty())
        Pick([&] { QTest::keyClick(Find<QLineEdit>(editor, "Edit2"), Qt::Key_Return); }, message.Results);
    if (picture) {
        Settle();
        SaveWindowPng(editor, PictureName("message-" + QString::number(frm_.Document().Messages.Count() + 1)));
    }
    editor.SaveActn->trigger();
    ExpectNothingAsked("save the message '" + message.Text + "'");
    editor.close();
}

void TEditorDriver::Picture(TItemKind kind, const QString& name)
{
    frm_.SwitchList(kind);
    Settle();
    SaveWindowPng(frm_, PictureName(name));
}

void TEditorDriver::SaveAs(const std::filesystem::path& file)
{
    // The name must be waiting before the command runs, because the command asks for it while it
    // is being triggered.
    TDialogs::Instance().SetNextFileName(QString::fromStdString(file.string()));
    frm_.SaveAsActn->trigger();
    ExpectNothingAsked("save the test as '" + QString::fromStdString(file.string()) + "'");
    // Confirms that a file is there, not what it holds.
    Require(std::filesystem::exists(file), "find the saved test '" + QString::fromStdString(file.string()) + "'");
}

}  // namespace zelmora::editor::testing
