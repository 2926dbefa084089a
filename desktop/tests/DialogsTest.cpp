/*
 * Checks the harness that the window tests rely on. Answers are queued in the shared TDialogs
 * object, then Message and FileName are called as a program would call them, and the calls consume
 * the queue without a user. What was asked is read back from the same object. The last two tests
 * cover Qt's translated button texts and the saving of a window's picture.
 */
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelmora::desktop {

// The harness every window test stands on: dialogs answered in advance, Russian Qt texts, and
// pictures of the windows.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function, because the TDialogs object outlives them all.
    void cleanup() { TDialogs::Instance().ClearRecord(); }

    void MessagesTakeTheAnswersGivenInAdvanceInTurn()
    {
        TDialogs& dialogs = TDialogs::Instance();
        dialogs.SetNextAnswer(QMessageBox::Yes);
        dialogs.SetNextAnswer(QMessageBox::Cancel);
        // Answers come out in the order they went in: Yes for the first question, Cancel for the
        // second.
        QCOMPARE(dialogs.Message(nullptr, "Quillary", "Сохранить изменения?", QMessageBox::Yes | QMessageBox::No),
                 QMessageBox::Yes);
        QCOMPARE(dialogs.Message(nullptr, "Quillary", "Удалить вопрос?", QMessageBox::Ok | QMessageBox::Cancel),
                 QMessageBox::Cancel);
        QCOMPARE(dialogs.AskedMessages(), QStringList({"Quillary: Сохранить изменения?", "Quillary: Удалить вопрос?"}));
        QVERIFY(!dialogs.HasPendingAnswers());
    }

    void FileDialogsTakeANameOrACancelGivenInAdvance()
    {
        TDialogs& dialogs = TDialogs::Instance();
        dialogs.SetNextFileName(QString("/tmp/тест.xtf"));
        dialogs.SetNextFileName(std::nullopt);
        TDialogs::FileRequest request;
        request.caption = "Открыть тест";
        request.filter = "Тесты (*.xtf)";
        QCOMPARE(dialogs.FileName(nullptr, request), std::optional<QString>("/tmp/тест.xtf"));
        request.open = false;
        // The queued nullopt comes back as an empty optional, which is how callers see a cancel.
        QCOMPARE(dialogs.FileName(nullptr, request), std::optional<QString>());
        QVERIFY(dialogs.LastFileRequest().has_value());
        // The record holds the latest request, even a cancelled one.
        QVERIFY(!dialogs.LastFileRequest()->open);
    }

    void QtsOwnButtonsSpeakRussian()
    {
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString("Отмена"));
    }

    void AWindowsPictureIsSavedWithItsSize()
    {
        QDialog dialog;
        dialog.setWindowTitle("Проверка");
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel("Съешь же ещё этих мягких французских булок", &dialog));
        layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog));
        const QString file = testing::SaveWindowPng(dialog, "harness-dialog");
        const QImage picture(file);
        QVERIFY(!picture.isNull());
        // The picture is measured in device pixels: a 300 x 120 dialog at ratio 2 gives 600 x 240.
        QCOMPARE(picture.size(), dialog.size() * dialog.devicePixelRatio());
    }
};

}  // namespace zelmora::desktop

ZELMORA_QT_TEST_MAIN(zelmora::desktop::DialogsTest)
#include "DialogsTest.moc"
