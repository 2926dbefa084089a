/*
 * Tests the path from a program's file request to the name it gets back. ConvertFileFilter turns
 * bar-separated filters into Qt's form, ShowFileDialog passes the request on through TDialogs, and
 * FilterSuffix picks an extension from a filter entry. Some tests queue the answer in TDialogs and
 * inspect the recorded request; others queue nothing, so a real dialog opens and blocks, and have
 * to arrange beforehand for code that drives it from within its event loop.
 */
#include "desktop/Dialogs.h"
#include "desktop/FileDialog.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WidgetDriving.h"
#include "desktop/testing/WindowPng.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

namespace zelmora::desktop {

// The programs' file dialogs: their filters in Qt's form and the name the user chose.
class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { TDialogs::Instance().ClearRecord(); }

    void FiltersBecomeQtsForm_data()
    {
        // The source form alternates descriptions and patterns between bars, with semicolons
        // between patterns. Qt's form puts the patterns in brackets after the description,
        // separated by spaces, and joins entries with two semicolons.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qtFilter");
        // The bracket already repeats the pattern, so it must not be added a second time.
        QTest::newRow("the paper copy's filter names its pattern already")
            << "Файлы RTF (*.rtf)|*.rtf" << "Файлы RTF (*.rtf)";
        QTest::newRow("a bare description gets its pattern") << "Тесты|*.xtf" << "Тесты (*.xtf)";
        QTest::newRow("several patterns") << "Рисунки|*.bmp;*.jpg;*.png" << "Рисунки (*.bmp *.jpg *.png)";
        QTest::newRow("several patterns named already")
            << "Рисунки (*.bmp;*.jpg)|*.bmp;*.jpg" << "Рисунки (*.bmp *.jpg)";
        // Here the bracket's text differs from the patterns, so it counts as description and a
        // second bracket follows it.
        QTest::newRow("a bracket that is not the pattern stays in the description")
            << "Рисунки (bmp, jpg)|*.bmp;*.jpg" << "Рисунки (bmp, jpg) (*.bmp *.jpg)";
        QTest::newRow("several pairs") << "Тесты (*.xtf)|*.xtf|Все файлы (*.*)|*.*"
                                       << "Тесты (*.xtf);;Все файлы (*.*)";
        // The bar leaves an empty piece after the last pattern, which must not become an empty
        // entry or a stray separator.
        QTest::newRow("a trailing bar adds nothing") << "Тесты|*.xtf|" << "Тесты (*.xtf)";
        QTest::newRow("no filter") << "" << "";
    }
    void FiltersBecomeQtsForm()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qtFilter);
        QCOMPARE(ConvertFileFilter(filter), qtFilter);
    }

    void AChosenFileIsReturnedWithTheRequestMapped_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("mustExist");
        QTest::addColumn<bool>("overwritePrompt");
        QTest::newRow("open an existing file") << true << true << false;
        QTest::newRow("save with an overwrite prompt") << false << false << true;
    }
    void AChosenFileIsReturnedWithTheRequestMapped()
    {
        QFETCH(bool, open);
        QFETCH(bool, mustExist);
        QFETCH(bool, overwritePrompt);
        // With a name queued, ShowFileDialog returns at once and no window waits for a user.
        TDialogs::Instance().SetNextFileName(QString("/tmp/бумажная копия.rtf"));
        // The name goes both ways: it enters as the suggestion and is replaced by the chosen path.
        QString fileName = "копия.rtf";
        QVERIFY(ShowFileDialog(nullptr, "rtf", "Файлы RTF (*.rtf)|*.rtf", "/tmp", "Бумажная копия", fileName,
                               mustExist, overwritePrompt, true, open));
        QCOMPARE(fileName, QString("/tmp/бумажная копия.rtf"));
        const auto& request = TDialogs::Instance().LastFileRequest();
        QVERIFY(request.has_value());
        QCOMPARE(request->caption, QString("Бумажная копия"));
        QCOMPARE(request->folder, QString("/tmp"));
        // The request keeps the suggestion as it was passed in, although fileName itself now holds
        // the chosen path.
        QCOMPARE(request->fileName, QString("копия.rtf"));
        QCOMPARE(request->filter, QString("Файлы RTF (*.rtf)"));
        QCOMPARE(request->defaultSuffix, QString("rtf"));
        QCOMPARE(request->open, open);
        QCOMPARE(request->mustExist, mustExist);
        QCOMPARE(request->promptOverwrite, overwritePrompt);
    }

    // The dialog itself, driven as a person saves: chooses a type, types a name, presses Enter.
    void ANameWithoutExtensionGetsTheChosenFiltersOne_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // The call below passes csv as its default suffix, so this row shows that the chosen
        // filter wins over it.
        QTest::newRow("the second filter") << "(*.rtf)" << "итоги" << "итоги.rtf";
        QTest::newRow("the first filter") << "(*.csv)" << "итоги" << "итоги.csv";
        QTest::newRow("a name with its own extension keeps it") << "(*.rtf)" << "итоги.csv" << "итоги.csv";
        // The chosen text has to match the converted entry, so "Все файлы|*" is looked for as "Все
        // файлы (*)". Its pattern names no extension, and the csv default must not slip in either.
        QTest::newRow("all files add nothing") << "Все файлы (*)" << "итоги" << "итоги";
    }
    void ANameWithoutExtensionGetsTheChosenFiltersOne()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir folder;
        // ShowFileDialog does not return until the dialog closes, so the typing has to come from a
        // timer that fires inside the dialog's own event loop.
        QTimer user;
        user.setInterval(20);
        bool driven = false;
        connect(&user, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // The dialog may not be up at the first tick; the timer keeps running and looks again
            // 20 ms later.
            if (!dialog)
                return;
            // Stopped before any key is sent, so that a further tick cannot start driving the same
            // dialog again.
            user.stop();
            driven = true;
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            // These are the object names inside Qt's own dialog. If either is absent the dialog is
            // rejected, so the test fails on the result instead of hanging.
            if (!types || !name) {
                dialog->reject();
                return;
            }
            types->setFocus();
            // The entry count bounds the key presses, so a text that matches nothing cannot loop
            // forever. Starting from "(*.csv)", the "(*.rtf)" entry takes one press and the last
            // entry two.
            for (int step = 0; step < types->count() && types->currentText() != chosen; ++step)
                QTest::keyClick(types, Qt::Key_Down);
            testing::Type(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible())
                dialog->reject();
        });
        user.start();
        QString fileName;
        const bool accepted = ShowFileDialog(nullptr, "csv", "(*.csv)|*.csv|(*.rtf)|*.rtf|Все файлы|*", folder.path(),
                                             "Сохранить как...", fileName, false, true, false, false);
        // Tells a dialog that never came up from one that was driven but not accepted.
        QVERIFY(driven);
        QVERIFY(accepted);
        // For example, "итоги" typed under "(*.rtf)" must come back as the folder's path followed
        // by "/итоги.rtf".
        QCOMPARE(fileName, folder.path() + "/" + saved);
    }

    void TheSuffixOfAFilterIsItsFirstPlainExtension_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("one pattern") << "Файлы RTF (*.rtf)" << "rtf";
        // Only the first pattern counts: png is taken and jpg ignored.
        QTest::newRow("several patterns") << "Рисунки (*.png *.jpg)" << "png";
        QTest::newRow("every file") << "Все файлы (*)" << "";
        // This pattern has a dot, but a wildcard stands after it, so there is no extension to add.
        QTest::newRow("any extension") << "Все файлы (*.*)" << "";
        QTest::newRow("no pattern") << "Тесты" << "";
    }
    void TheSuffixOfAFilterIsItsFirstPlainExtension()
    {
        QFETCH(QString, entry);
        QFETCH(QString, suffix);
        QCOMPARE(FilterSuffix(entry), suffix);
    }

    void ACancelLeavesTheNameAsItWas()
    {
        TDialogs::Instance().SetNextFileName(std::nullopt);
        QString fileName = "тест.xtf";
        QVERIFY(!ShowFileDialog(nullptr, "xtf", "Тесты|*.xtf", "", "", fileName, true, false, false, true));
        QCOMPARE(fileName, QString("тест.xtf"));
        // The request was recorded with its converted filter even though the answer was a cancel.
        QCOMPARE(TDialogs::Instance().LastFileRequest()->filter, QString("Тесты (*.xtf)"));
    }

    // The real dialog, as a teacher opens a test: Russian throughout, the kind and the date of every
    // entry whole in its column, and the whole dialog on a 1366 x 768 screen.
    void TheFileDialogSpeaksRussianAndShowsWholeDates()
    {
        QTemporaryDir folder;
        // One folder and one file give the list two rows with different kinds.
        QVERIFY(QDir(folder.path()).mkdir("Рисунки"));
        QFile test(folder.filePath("контрольная.xtf"));
        QVERIFY(test.open(QIODevice::WriteOnly));
        test.write(QByteArray(2000, 'x'));
        test.close();

        // Filled in while the dialog is open and checked after it has closed.
        QStringList english;
        QStringList cut;
        QStringList folders;
        QSize size;
        // Has to exist before FileName is called below, since that call blocks until this callback
        // rejects the dialog.
        const testing::TModalAnswer answer("FileDialog", [&](QDialog& dialog) {
            auto& details = *dialog.findChild<QTreeView*>("treeView");
            QVERIFY(details.isVisible());
            const QAbstractItemModel* model = details.model();
            const QModelIndex root = details.rootIndex();
            // Qt's file system model reads folders in the background, so the rows may arrive after
            // the dialog shows.
            QTRY_COMPARE(model->rowCount(root), 2);
            size = dialog.frameGeometry().size();
            QStringList texts;
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                if (label->isVisible())
                    texts << label->text();
            // The folder's own path is the system's, not the dialog's words.
            for (const QComboBox* box : dialog.findChildren<QComboBox*>("lookInCombo"))
                for (int i = 0; i < box->count(); ++i)
                    folders << box->itemText(i);
            for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
                if (button->isVisible())
                    texts << button->text() << button->toolTip();
            for (const QComboBox* box : dialog.findChildren<QComboBox*>())
                if (box->objectName() != "lookInCombo")
                    for (int i = 0; i < box->count(); ++i)
                        texts << box->itemText(i);
            const QFontMetrics metrics(details.font());
            // The kinds and dates that their columns cut off.
            const auto cutOff = [&] {
                QStringList texts;
                // Qt's model orders its columns name, size, kind, date, so counting from 2 leaves
                // out the first two.
                for (int column = 2; column < model->columnCount(root); ++column)
                    for (int row = 0; row < model->rowCount(root); ++row) {
                        const QString text = model->index(row, column, root).data().toString();
                        const int end = details.header()->sectionViewportPosition(column) + details.header()->sectionSize(column);
                        // A text needs its own width plus 6 pixels: one of 120 needs a column of
                        // at least 126. A column that is wide enough still fails when its right
                        // edge lies beyond the visible area.
                        if (metrics.horizontalAdvance(text) + 6 > details.header()->sectionSize(column) ||
                            end > details.viewport()->width())
                            texts << text;
                    }
                return texts;
            };
            // Column widths may settle only after the rows arrive, so the check repeats until
            // nothing is cut off; what is still cut when the wait runs out is kept for the failure
            // message.
            if (!QTest::qWaitFor([&] { return cutOff().isEmpty(); }))
                cut = cutOff();
            testing::SaveWindowPng(dialog, "FileDialog");
            for (int column = 0; column < model->columnCount(root); ++column) {
                texts << model->headerData(column, Qt::Horizontal).toString();
                // Column 0 gives only its header, because the names below it are the test's own
                // and not the dialog's words.
                for (int row = 0; column > 0 && row < model->rowCount(root); ++row)
                    texts << model->index(row, column, root).data().toString();
            }
            const QRegularExpression latin(R"(\b[A-Za-z]{2,}\b)");
            // The test's own extension is removed first, so "Файл теста (*.xtf)" yields nothing,
            // while a header "Date Modified" would be reported twice, once for each word. Single
            // Latin letters pass.
            for (const QString& text : texts)
                for (auto word = latin.globalMatch(QString(text).remove("xtf")); word.hasNext();)
                    english << word.next().captured() + " in \"" + text + "\"";
            dialog.reject();
        });
        TDialogs::FileRequest request;
        request.caption = "Открыть";
        request.folder = folder.path();
        request.filter = "Файл теста (*.xtf)";
        request.defaultSuffix = "xtf";
        // No answer is queued, so the real dialog opens; the callback's reject makes the result
        // empty.
        QVERIFY(!TDialogs::Instance().FileName(nullptr, request));
        // Had the callback not run, the empty lists and the unset size of -1 x -1 would pass the
        // checks on them.
        QVERIFY(answer.Answered());
        QVERIFY2(english.isEmpty(), qPrintable(english.join('\n')));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        QVERIFY(folders.contains(folder.path()));
        QVERIFY(size.width() <= 1366 && size.height() <= 768);
    }
};

}  // namespace zelmora::desktop

ZELMORA_QT_TEST_MAIN(zelmora::desktop::FileDialogTest)
#include "FileDialogTest.moc"
