/*
 * Runs the three dialogs offscreen, working their named child widgets, and checks what they hand
 * back or write into the picture. The steps for a dialog are passed to WhenShown before exec is
 * called, because exec returns only once the dialog closes; that is why each set of steps ends by
 * pressing OKBtn or CancelBtn. Results are read after exec. File requests go through the shared
 * TDialogs instance, which supplies a prepared name and records the request.
 */
#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"
#include "editor/dialogs/IMGOptionsDlg.h"
#include "editor/dialogs/InsertImgDlg.h"
#include "editor/dialogs/SelectFontDlg.h"
#include "editor/dialogs/tests/FakePicture.h"
#include "editor/dialogs/tests/WindowTestHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include <map>

namespace zelmora::editor {

using namespace testing;

// The picture, picture format and font dialogs as an author drives them.
class PictureWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function. TDialogs outlives a single test, so without it
    // a file request recorded by one test could be taken for that of the next.
    void cleanup() { desktop::TDialogs::Instance().ClearRecord(); }

    void InsertImgTakesABrowsedFileOrATypedOne()
    {
        TInsertImgDlg dialog;
        WhenShown(dialog, [&] {
            auto* align = Find<QComboBox>(dialog, "ImgAlignCB");
            QCOMPARE(align->count(), 10);
            QCOMPARE(align->currentText(), QString("не задано"));
            // The name has to be in place before Button1 is pressed, since the press asks TDialogs
            // for a file and takes this answer.
            desktop::TDialogs::Instance().SetNextFileName(QString("/home/учитель/Рисунки/кот.gif"));
            Press(dialog, "Button1");
            const auto& request = desktop::TDialogs::Instance().LastFileRequest();
            QVERIFY(request.has_value());
            QCOMPARE(request->filter, QString("Файлы рисунков (*.png *.jpg *.jpeg *.gif *.bmp)"));
            QVERIFY(request->open);
            // The request does not demand an existing file. The second half of the test agrees: a
            // typed name is accepted as it stands.
            QVERIFY(!request->mustExist);
            QCOMPARE(Find<QLineEdit>(dialog, "FileNameEdt")->text(), QString("/home/учитель/Рисунки/кот.gif"));
            align->setCurrentIndex(4);
            desktop::testing::SaveWindowPng(dialog, "insert-picture");
            Press(dialog, "OKBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.GetFileName(), std::string("/home/учитель/Рисунки/кот.gif"));
        QCOMPARE(dialog.GetAlign(), std::string("absmiddle"));

        WhenShown(dialog, [&] {
            auto* edit = Find<QLineEdit>(dialog, "FileNameEdt");
            // The same dialog runs a second time, so the field is emptied and the alignment is set
            // to 0 outright. The outcome then does not depend on what the first run left behind.
            edit->clear();
            Type(edit, "нет такого.png");
            Find<QComboBox>(dialog, "ImgAlignCB")->setCurrentIndex(0);
            Press(dialog, "OKBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.GetFileName(), std::string("нет такого.png"));
        QCOMPARE(dialog.GetAlign(), std::string());
    }

    void ImgOptionsShowsThePictureAndOkWritesIt()
    {
        TFakePicture picture{{"src", "a.gif"}, {"align", "ABSMIDDLE"}, {"width", "40"}, {"height", "30"}};
        TIMGOptionsDlg dialog;
        // The picture is handed over before the dialog is shown, and OK writes into this same
        // object, so it must outlive the dialog.
        dialog.SetImage(picture);
        WhenShown(dialog, [&] {
            QCOMPARE(Find<QComboBox>(dialog, "ImgAlignCB")->currentText(), QString("абс. середина"));
            QCOMPARE(Find<QLineEdit>(dialog, "Edit1")->text(), QString("40"));
            QCOMPARE(Find<QLineEdit>(dialog, "Edit2")->text(), QString("30"));
            Find<QComboBox>(dialog, "ImgAlignCB")->setCurrentIndex(1);
            auto* width = Find<QLineEdit>(dialog, "Edit1");
            // With the old text selected, typing replaces it. Otherwise the digits of 120 would
            // join the 40 already there.
            width->selectAll();
            QTest::keyClicks(width, "120");
            desktop::testing::SaveWindowPng(dialog, "picture-format");
            Press(dialog, "OKBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // Alignment index 1 becomes "left" and the typed 120 becomes the width. The height was not
        // touched and is written back as 30.
        QCOMPARE(picture.Attributes(), (std::map<std::string, std::string>{
                                           {"SRC", "a.gif"}, {"ALIGN", "left"}, {"WIDTH", "120"}, {"HEIGHT", "30"}}));
    }

    void ImgOptionsCancelAndAnUnknownSizeLeaveThePictureWhole()
    {
        TFakePicture picture{{"src", "a.gif"}, {"align", "center"}};
        TIMGOptionsDlg dialog;
        dialog.SetImage(picture);
        WhenShown(dialog, [&] {
            // A value is changed before Cancel, so the intact picture below proves that the edit
            // was dropped, not that there was none.
            Find<QSpinBox>(dialog, "UpDown1")->setValue(55);
            Press(dialog, "CancelBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(picture.Attributes(),
                 (std::map<std::string, std::string>{{"SRC", "a.gif"}, {"ALIGN", "center"}}));

        // The cancelled dialog takes the picture anew. Edit1 reads 0 because the picture has no
        // width.
        dialog.SetImage(picture);
        WhenShown(dialog, [&] {
            QCOMPARE(Find<QComboBox>(dialog, "ImgAlignCB")->currentIndex(), 0);
            QCOMPARE(Find<QLineEdit>(dialog, "Edit1")->text(), QString("0"));
            Press(dialog, "OKBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // "center" is not in the list and shows as index 0, so OK removes ALIGN. The 0 in Edit1
        // does not become a WIDTH of 0.
        QCOMPARE(picture.Attributes(), (std::map<std::string, std::string>{{"SRC", "a.gif"}}));
    }

    void SelectFontOnMixedTextHandsBackOnlyWhatTheAuthorChose()
    {
        TSelectFontDlg dialog;
        // Bold is the one value the caller gives; the rest stay unset, as for text of mixed
        // formatting.
        dialog.SetBold(true);
        WhenShown(dialog, [&] {
            auto* fonts = Find<QComboBox>(dialog, "ComboBox1");
            // The font list comes from the machine, so its length is not fixed here, unlike the
            // seven sizes.
            QVERIFY(fonts->count() > 0);
            QCOMPARE(fonts->currentIndex(), -1);
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox2")->currentIndex(), -1);
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox2")->count(), 7);
            QCOMPARE(Find<QCheckBox>(dialog, "CheckBox1")->checkState(), Qt::Checked);
            // The half-checked state stands for a value that is not set, which keeps it apart from
            // an unchecked box, meaning false.
            QCOMPARE(Find<QCheckBox>(dialog, "CheckBox2")->checkState(), Qt::PartiallyChecked);
            QCOMPARE(Find<QLabel>(dialog, "Shape1")->text(), QString("не задан"));
            desktop::testing::SaveWindowPng(dialog, "font-mixed");
            Find<QCheckBox>(dialog, "CheckBox2")->click();  // half-checked -> checked
            Press(dialog, "OKBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        // Name, size, colour and underline stay unset in the expected choice, since neither the
        // caller nor the author gave them.
        TFontChoice expected;
        expected.Bold = true;
        expected.Italic = true;
        QCOMPARE(dialog.Choice(), expected);
    }

    void SelectFontShowsTheTextsFontAndTakesNewChoices()
    {
        TSelectFontDlg dialog;
        dialog.SetFontName("dejavu sans");
        dialog.SetFontSize("3");
        dialog.SetColor(QColor(0, 0, 0));
        dialog.SetBold(false);
        dialog.SetItalic(false);
        dialog.SetUnderline(false);
        QColor offered;
        // Takes the place of the colour window, which would otherwise wait for a user. It notes
        // the colour it was offered, so that the test can check that the picker starts from the
        // text's own colour, here black.
        dialog.SetColorPicker([&](QWidget*, const QColor& initial) -> std::optional<QColor> {
            offered = initial;
            return QColor(0xCC, 0x00, 0x33);
        });
        WhenShown(dialog, [&] {
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox1")->currentText(), QString("DejaVu Sans"));
            QCOMPARE(Find<QComboBox>(dialog, "ComboBox2")->currentText(), QString("3"));
            Find<QComboBox>(dialog, "ComboBox2")->setCurrentIndex(5);
            // Underline was set to false, so the box starts unchecked and one click makes it true.
            Find<QCheckBox>(dialog, "CheckBox3")->click();
            QTest::mouseClick(Find<QToolButton>(dialog, "SpeedButton1"), Qt::LeftButton);
            desktop::testing::SaveWindowPng(dialog, "font-chosen");
            Press(dialog, "OKBtn");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(offered, QColor(0, 0, 0));
        // Size index 5 is "6", and the picked colour is packed with red highest: CC, 00, 33 gives
        // 0xCC0033. The font name has the list's spelling, though the caller gave it in lower
        // case.
        TFontChoice expected{"DejaVu Sans", "6", 0xCC0033, false, false, true};
        QCOMPARE(dialog.Choice(), expected);

        // This dialog is never shown: the setter fills the combo box at once. An unknown font
        // leaves it blank and hands back no name.
        TSelectFontDlg unknown;
        unknown.SetFontName("Шрифт, которого нет");
        QCOMPARE(Find<QComboBox>(unknown, "ComboBox1")->currentText(), QString());
        QVERIFY(!unknown.Choice().Name);
    }
};

}  // namespace zelmora::editor

// The class has Q_OBJECT in a .cpp file, so the moc code for it is included below, after the class
// is complete.
ZELMORA_QT_TEST_MAIN(zelmora::editor::PictureWindowsTest)
#include "PictureWindowsTest.moc"
