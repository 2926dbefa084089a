#include "desktop/Dialogs.h"
#include "desktop/FileDialog.h"
#include "desktop/testing/OffscreenEnvironment.h"

namespace zelmora::desktop {

// The programs' file dialogs: their filters in Qt's form and the name the user chose.
class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { TDialogs::Instance().ClearRecord(); }

    void FiltersBecomeQtsForm_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qtFilter");
        QTest::newRow("the paper copy's filter names its pattern already")
            << "Файлы RTF (*.rtf)|*.rtf" << "Файлы RTF (*.rtf)";
        QTest::newRow("a bare description gets its pattern") << "Тесты|*.xtf" << "Тесты (*.xtf)";
        QTest::newRow("several patterns") << "Рисунки|*.bmp;*.jpg;*.png" << "Рисунки (*.bmp *.jpg *.png)";
        QTest::newRow("several patterns named already")
            << "Рисунки (*.bmp;*.jpg)|*.bmp;*.jpg" << "Рисунки (*.bmp *.jpg)";
        QTest::newRow("a bracket that is not the pattern stays in the description")
            << "Рисунки (bmp, jpg)|*.bmp;*.jpg" << "Рисунки (bmp, jpg) (*.bmp *.jpg)";
        QTest::newRow("several pairs") << "Тесты (*.xtf)|*.xtf|Все файлы (*.*)|*.*"
                                       << "Тесты (*.xtf);;Все файлы (*.*)";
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
        TDialogs::Instance().SetNextFileName(QString("/tmp/бумажная копия.rtf"));
        QString fileName = "копия.rtf";
        QVERIFY(ShowFileDialog(nullptr, "rtf", "Файлы RTF (*.rtf)|*.rtf", "/tmp", "Бумажная копия", fileName,
                               mustExist, overwritePrompt, true, open));
        QCOMPARE(fileName, QString("/tmp/бумажная копия.rtf"));
        const auto& request = TDialogs::Instance().LastFileRequest();
        QVERIFY(request.has_value());
        QCOMPARE(request->caption, QString("Бумажная копия"));
        QCOMPARE(request->folder, QString("/tmp"));
        QCOMPARE(request->fileName, QString("копия.rtf"));
        QCOMPARE(request->filter, QString("Файлы RTF (*.rtf)"));
        QCOMPARE(request->defaultSuffix, QString("rtf"));
        QCOMPARE(request->open, open);
        QCOMPARE(request->mustExist, mustExist);
        QCOMPARE(request->promptOverwrite, overwritePrompt);
    }

    void ACancelLeavesTheNameAsItWas()
    {
        TDialogs::Instance().SetNextFileName(std::nullopt);
        QString fileName = "тест.xtf";
        QVERIFY(!ShowFileDialog(nullptr, "xtf", "Тесты|*.xtf", "", "", fileName, true, false, false, true));
        QCOMPARE(fileName, QString("тест.xtf"));
        QCOMPARE(TDialogs::Instance().LastFileRequest()->filter, QString("Тесты (*.xtf)"));
    }
};

}  // namespace zelmora::desktop

ZELMORA_QT_TEST_MAIN(zelmora::desktop::FileDialogTest)
#include "FileDialogTest.moc"
