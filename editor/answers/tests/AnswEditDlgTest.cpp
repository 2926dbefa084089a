#include "editor/answers/AnswEditDlg.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"
#include "editor/answers/RightAnswFram.h"
#include "editor/settings/EditorSettings.h"
#include "editor/surface/EditingSurface.h"
#include "editor/surface/MyCustomWB.h"
#include "model/Question.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineProfile>

#include <filesystem>
#include <functional>
#include <memory>

namespace zelmora::editor {

namespace fs = std::filesystem;
using desktop::testing::Find;
using desktop::testing::Type;

namespace {

// The question editor's side of the dialog: a shown owner window, the editor's settings, a working
// folder and a profile of its own. The profile goes last, after every page made on it.
struct Caller {
    QWebEngineProfile profile;
    QTemporaryDir work;
    QTemporaryDir settingsFolder;
    TEditorSettings settings{fs::path(settingsFolder.path().toStdString()), fs::path(settingsFolder.path().toStdString())};
    QWidget owner;

    Caller()
    {
        owner.resize(700, 500);
        owner.show();
    }

    std::optional<TAnswerItem> Edit(int kind, const std::optional<TAnswerItem>& current = std::nullopt,
                                    const std::vector<std::string>& boxValues = {})
    {
        return MakeAnswerEditing(settings, fs::path(work.path().toStdString()), &profile)(owner, kind, current,
                                                                                           boxValues);
    }
};

// Runs `user` on the answer dialog once its modal loop has begun and the surface holds the answer;
// a dialog still open after it is cancelled, so a failed check cannot hang the test.
void WhenAnswerDialog(std::function<void(TAnswEditDlg&)> user)
{
    auto timer = std::make_shared<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [timer, user] {
        auto* dialog = qobject_cast<TAnswEditDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        timer->stop();
        user(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

QLineEdit& Points(TAnswEditDlg& dialog) { return *Find<QLineEdit>(dialog, "Edit1"); }

void PressOk(TAnswEditDlg& dialog) { QTest::mouseClick(Find<QPushButton>(dialog, "Button1"), Qt::LeftButton); }

void TypeInText(TAnswEditDlg& dialog, const QString& text)
{
    dialog.Surface().Focus();
    QTRY_VERIFY(dialog.Surface().Call("document.hasFocus()").toBool());
    dialog.Surface().Call("document.execCommand('insertText', false, " + ScriptString(text) + ")");
}

}  // namespace

// The answer dialog as the question editor shows it: typed into, confirmed or cancelled, offscreen.
class AnswEditDlgTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { desktop::TDialogs::Instance().ClearRecord(); }

    void ANumberAnswerComesBackAsTyped()
    {
        Caller caller;
        bool checked = false;
        WhenAnswerDialog([&](TAnswEditDlg& dialog) {
            QVERIFY(dialog.RightAnswerFrame() != nullptr);
            QLineEdit& right = *Find<QLineEdit>(*dialog.RightAnswerFrame(), "Edit1");
            // The caret starts in the right answer.
            QTRY_VERIFY(right.hasFocus());
            const QWidget& group = *Find<QWidget>(dialog, "AnsGroop");
            QVERIFY(dialog.RightAnswerFrame()->geometry().bottom() < group.y());
            QVERIFY(Find<QWidget>(dialog, "Button1")->geometry().top() > group.geometry().bottom());
            // Letters never get in; a minus does, and either separator.
            Type(&right, "-2x,5..3.5");
            QCOMPARE(right.text(), QString("-2,5..3.5"));
            TypeInText(dialog, "Число между");
            // A letter anywhere in the points makes them "0", as the box says at once.
            Points(dialog).selectAll();
            Type(&Points(dialog), "5x");
            QCOMPARE(Points(dialog).text(), QString("0"));
            Points(dialog).selectAll();
            Type(&Points(dialog), "3");
            PressOk(dialog);
            checked = true;
        });
        const std::optional<TAnswerItem> item = caller.Edit(kNumberKind);
        QVERIFY(checked);
        QVERIFY(item.has_value());
        QCOMPARE(item->RightAnswer, std::string("-2,5..3.5"));
        QCOMPARE(item->Points, 3);
        QCOMPARE(QString::fromStdString(item->Html), QString("Число между\r\n"));
        QCOMPARE(QString::fromStdString(item->Caption), QString("Число между"));
        QVERIFY(desktop::TDialogs::Instance().AskedMessages().isEmpty());
    }

    // A right answer the question could not store, or points that are not a whole number, keep the
    // dialog open with a message; corrected, OK closes it.
    void OkRefusesWhatCannotBeStored_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty text") << kTextKind << "" << "1" << "Ошибка: Не заполнено поле \"Правильный ответ\"";
        QTest::newRow("bad mask") << kTextKind << "Пар\\иж" << "1"
                                  << "Ошибка: Поле \"Правильный ответ\" заполнено с ошибками";
        QTest::newRow("open range") << kNumberKind << "1.." << "1"
                                    << "Ошибка: Поле \"Правильный ответ\" заполнено с ошибками";
        QTest::newRow("lone minus") << kTextKind << "Париж" << "-"
                                    << "Ошибка: В поле \"Кол-во баллов\" должно быть целое число, например 2 или -1";
        QTest::newRow("minus inside") << kBoxKind << "Рим" << "1-2"
                                      << "Ошибка: В поле \"Кол-во баллов\" должно быть целое число, например 2 или -1";
    }

    void OkRefusesWhatCannotBeStored()
    {
        QFETCH(int, kind);
        QFETCH(QString, right);
        QFETCH(QString, points);
        QFETCH(QString, message);
        Caller caller;
        WhenAnswerDialog([&](TAnswEditDlg& dialog) {
            dialog.RightAnswerFrame()->SetRightAnswer(right.toStdString());
            Points(dialog).setText(points);
            desktop::TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
            PressOk(dialog);
            QVERIFY(dialog.isVisible());
            QCOMPARE(desktop::TDialogs::Instance().AskedMessages(), QStringList{message});
            dialog.RightAnswerFrame()->SetRightAnswer("2");
            Points(dialog).setText("2");
            PressOk(dialog);
        });
        const std::optional<TAnswerItem> item = caller.Edit(kind);
        QVERIFY(item.has_value());
        QCOMPARE(item->Points, 2);
        QCOMPARE(item->RightAnswer, std::string("2"));
    }

    void ABoxAnswerOffersTheValuesInUse()
    {
        Caller caller;
        WhenAnswerDialog([&](TAnswEditDlg& dialog) {
            QComboBox& box = *Find<QComboBox>(dialog, "ComboBox1");
            QCOMPARE(box.count(), 3);
            QCOMPARE(box.itemText(0), QString("Москва"));
            QCOMPARE(box.itemText(2), QString("Рим"));
            // A new answer's right value starts empty: typed text is all it holds.
            QCOMPARE(box.currentText(), QString());
            QTRY_VERIFY(box.hasFocus());
            Type(box.lineEdit(), "Берлин");
            QCOMPARE(box.currentText(), QString("Берлин"));
            box.setCurrentIndex(2);
            TypeInText(dialog, "Столица Италии");
            QTRY_VERIFY(dialog.Surface().IsModified());
            desktop::testing::SaveWindowPng(dialog, "AnswEditDlg-box");
            PressOk(dialog);
        });
        const std::optional<TAnswerItem> item = caller.Edit(kBoxKind, std::nullopt, {"Москва", "Париж", "москва", "Рим"});
        QVERIFY(item.has_value());
        QCOMPARE(item->RightAnswer, std::string("Рим"));
        QCOMPARE(item->Points, 0);
    }

    // An answer being edited shows what it holds; Esc leaves it as it was.
    void AStoredTextAnswerIsShownAndEscCancels()
    {
        Caller caller;
        const TAnswerItem stored{4, "Пар\\*", "<b>Столица</b> Франции", "Столица Франции"};
        WhenAnswerDialog([&](TAnswEditDlg& dialog) {
            QCOMPARE(dialog.RightAnswerFrame()->GetRightAnswer(), stored.RightAnswer);
            QCOMPARE(Points(dialog).text(), QString("4"));
            QCOMPARE(QString::fromStdString(dialog.Surface().ReadBackText()), QString::fromStdString(stored.Html + "\r\n"));
            // The browser paints in its own process; the picture waits for it.
            QTest::qWait(300);
            desktop::testing::SaveWindowPng(dialog, "AnswEditDlg-text");
            Points(dialog).clear();
            QCOMPARE(Points(dialog).text(), QString("0"));
            QTest::keyClick(&Points(dialog), Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        });
        QVERIFY(!caller.Edit(kTextKind, stored).has_value());
    }

    // In the text Shift+Enter breaks the line; Enter confirms the dialog and Esc cancels it.
    void KeysInTheTextCloseTheDialog()
    {
        Caller caller;
        WhenAnswerDialog([&](TAnswEditDlg& dialog) {
            dialog.Surface().Focus();
            QTRY_VERIFY(dialog.Surface().Call("document.hasFocus()").toBool());
            QWidget& keyboard = *dialog.Surface().Browser().focusProxy();
            Type(&keyboard, "Первая");
            QTest::keyClick(&keyboard, Qt::Key_Return, Qt::ShiftModifier);
            Type(&keyboard, "вторая");
            QTest::qWait(100);
            QVERIFY(dialog.isVisible());
            QTest::keyClick(&keyboard, Qt::Key_Return);
            QTRY_VERIFY(!dialog.isVisible());
        });
        const std::optional<TAnswerItem> item = caller.Edit(1);
        QVERIFY(item.has_value());
        QCOMPARE(QString::fromStdString(item->Html), QString("Первая<br />вторая\r\n"));

        WhenAnswerDialog([&](TAnswEditDlg& dialog) {
            dialog.Surface().Focus();
            QTRY_VERIFY(dialog.Surface().Call("document.hasFocus()").toBool());
            QTest::keyClick(dialog.Surface().Browser().focusProxy(), Qt::Key_Escape);
            QTRY_VERIFY(!dialog.isVisible());
        });
        QVERIFY(!caller.Edit(1, item).has_value());
    }

    void AChoiceAnswerHasNoFrameAndClosesOnEnter()
    {
        Caller caller;
        WhenAnswerDialog([&](TAnswEditDlg& dialog) {
            QVERIFY(dialog.RightAnswerFrame() == nullptr);
            QVERIFY(dialog.height() < 337);
            Points(dialog).setText("5");
            QTest::keyClick(&Points(dialog), Qt::Key_Return);
        });
        const std::optional<TAnswerItem> item = caller.Edit(0);
        QVERIFY(item.has_value());
        QCOMPARE(item->Points, 5);
        QCOMPARE(item->RightAnswer, std::string());
    }
};

}  // namespace zelmora::editor

ZELMORA_QT_TEST_MAIN(zelmora::editor::AnswEditDlgTest)
#include "AnswEditDlgTest.moc"
