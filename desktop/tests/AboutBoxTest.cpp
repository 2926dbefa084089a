/*
 * Checks the about box from its data to the dialog: the label texts made from version values, the
 * values the build gives each program, and the box with its link and OK button. EditorInfo is the
 * fixed sample behind the text and box tests, which keeps them independent of the build's numbers.
 */
#include "desktop/about/AboutBox.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"

#include <QLabel>
#include <QPushButton>

namespace zelmora::desktop {

namespace {

// The two versions differ on purpose of the check: were they swapped in the version label, its
// comparison would fail.
TAboutInfo EditorInfo()
{
    TAboutInfo info;
    info.CompanyName = "Olmirex";
    info.ProductName = "Zelmora";
    info.ProductVersion = "1.8";
    info.FileVersion = "1.8.1.125";
    info.Comments = "Система компьютерного тестирования";
    info.InternalName = "Quillary";
    return info;
}

}  // namespace

// The about box: the label texts from the version values, the build's own values and the link.
class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void LabelsReadTheVersionValues()
    {
        const TAboutTexts texts = AboutTexts(EditorInfo());
        QCOMPARE(QString::fromStdString(texts.ProductNameLbl), QString("Zelmora:Quillary"));
        QCOMPARE(QString::fromStdString(texts.VersionLbl), QString("Версия 1.8(Сборка 1.8.1.125)"));
        // Together these two lines ask for some text first and then the company's name on a last
        // line of its own, without fixing the text itself.
        QVERIFY(QString::fromStdString(texts.NoticeLbl).endsWith("\nOlmirex"));
        QVERIFY(!QString::fromStdString(texts.NoticeLbl).startsWith("\n"));
        QCOMPARE(QString::fromStdString(texts.CommentsLbl), QString("Система компьютерного тестирования"));
        QVERIFY(QUrl(QString::fromStdString(texts.MakerUrl)).isValid());
    }

    void EachProgramGetsTheBuildsValuesUnderItsOwnName_data()
    {
        QTest::addColumn<QString>("internalName");
        QTest::newRow("editor") << "Quillary";
        QTest::newRow("console") << "Wardenry";
    }
    void EachProgramGetsTheBuildsValuesUnderItsOwnName()
    {
        QFETCH(QString, internalName);
        const TAboutInfo info = BuildAboutInfo(internalName.toStdString());
        QCOMPARE(QString::fromStdString(info.InternalName), internalName);
        QCOMPARE(QString::fromStdString(info.ProductName), QString("Zelmora"));
        QCOMPARE(QString::fromStdString(info.ProductVersion), QString("1.8"));
        const QStringList fileVersion = QString::fromStdString(info.FileVersion).split('.');
        QCOMPARE(fileVersion.size(), 4);
        QCOMPARE(fileVersion.mid(0, 2).join('.'), QString("1.8"));
        QCOMPARE(QString::fromStdString(AboutTexts(info).ProductNameLbl), "Zelmora:" + internalName);
    }

    void TheBoxShowsTheTextsAndOpensTheMakersAddress()
    {
        TAboutBox box(EditorInfo());
        QList<QUrl> opened;
        // Replaces the opening of a real browser; the addresses are kept for the comparison below.
        box.SetUrlOpener([&](const QUrl& url) { opened.append(url); });
        QCOMPARE(box.windowTitle(), QString("О программе"));
        QCOMPARE(box.Info.InternalName, std::string("Quillary"));
        const TAboutTexts texts = AboutTexts(EditorInfo());
        // A missing label gives "<no ...>" instead of a null pointer, so the comparison fails and
        // names it.
        const auto text = [&](const char* name) {
            auto* label = box.findChild<QLabel*>(name);
            return label ? label->text() : QString("<no %1>").arg(name);
        };
        QCOMPARE(text("ProductNameLbl"), QString("Zelmora:Quillary"));
        QCOMPARE(text("VersionLbl"), QString("Версия 1.8(Сборка 1.8.1.125)"));
        QCOMPARE(text("NoticeLbl"), QString::fromStdString(texts.NoticeLbl));
        QCOMPARE(text("CommentsLbl"), QString("Система компьютерного тестирования"));

        auto* link = box.findChild<QLabel*>("Label1");
        QVERIFY(link);
        emit link->linkActivated(QString::fromStdString(texts.MakerUrl));
        QCOMPARE(opened, QList<QUrl>({QUrl(QString::fromStdString(texts.MakerUrl))}));

        testing::SaveWindowPng(box, "about-box");
        // The box was shown without exec, so the click alone has to set the result; a fresh
        // dialog's is Rejected.
        box.findChild<QPushButton*>("OKButton")->click();
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }
};

}  // namespace zelmora::desktop

ZELMORA_QT_TEST_MAIN(zelmora::desktop::AboutBoxTest)
#include "AboutBoxTest.moc"
