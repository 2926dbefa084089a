/*
 * Drives the options dialog through its widgets, found by object name, and checks what reaches the
 * settings object and quillary.ini. QtTest calls init() and cleanup() around each test, so each
 * one starts in an empty temporary folder with new settings. MakeDialog() ties a dialog to those
 * settings and answers the page button with a fixed page. Tests then read results back from the
 * widgets, from settings_->Values or from the file. The later tests skip the dialog and save and
 * restore window placement, toolbars and column widths through displ.ini in the same folder.
 */
#include "editor/settings/EditorSettings.h"
#include "editor/settings/SettingsDlg.h"

#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QToolBar>
#include <QTreeView>

#include <fstream>
#include <memory>

namespace zelmora::editor {

// The options dialog driven as its user drives it, and the layout of windows kept in displ.ini.
class SettingsDlgTest : public QObject {
    Q_OBJECT

private:
    // Declared before settings_, so that it is also destroyed after it, the same order cleanup()
    // uses.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TEditorSettings> settings_;
    // Counts calls of the page callback that MakeDialog() hands over; init() sets it back to zero.
    int pageEdits_ = 0;

    std::filesystem::path Folder() const { return folder_->path().toStdString(); }
    std::filesystem::path SettingsFile() const { return Folder() / "quillary.ini"; }
    void WriteSettings(const char* text) const { std::ofstream(SettingsFile()) << text; }
    void WriteLayout(const char* text) const { std::ofstream(Folder() / "displ.ini") << text; }

    // The dialog works on *settings_ and its callback captures this, so a test must let go of the
    // dialog before cleanup() resets the settings. Tests keep it in a local variable for that
    // reason.
    std::unique_ptr<TSettingsDlg> MakeDialog()
    {
        return std::make_unique<TSettingsDlg>(*settings_, [this](TPageLayout& page) {
            ++pageEdits_;
            // Returning at once with true stands for an accepted page dialog, so nothing modal
            // opens. The page is landscape, 297 wide and 210 high, and differs from the default,
            // so a test can tell that it was taken over.
            page = TPageLayout{297, 210, 5, 6, 7, 8, false, true};
            return true;
        });
    }

    // Searches the whole tree of children by object name and type, so a widget of another type
    // under the same name counts as missing. qFatal ends the program, which is why callers use the
    // result without a null check.
    template <typename Widget>
    static Widget* Find(QWidget& window, const char* name)
    {
        auto* widget = window.findChild<Widget*>(name);
        if (widget == nullptr)
            qFatal("no widget %s", name);
        return widget;
    }

    // Sends a mouse click through Qt's event handling instead of calling a slot, so the button's
    // own connections do the work.
    static void Press(QWidget& dialog, const char* button) { QTest::mouseClick(Find<QPushButton>(dialog, button), Qt::LeftButton); }

private slots:
    // Runs before each test function and each data row. The folder has to exist first because both
    // paths given to the settings are taken from it.
    void init()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        settings_ = std::make_unique<TEditorSettings>(Folder(), Folder());
        pageEdits_ = 0;
    }

    // Runs after a failed test too. The settings go first, while their folder still exists;
    // destroying the QTemporaryDir then removes the files.
    void cleanup()
    {
        settings_.reset();
        folder_.reset();
    }

    // No quillary.ini exists yet, so the values checked here are the built-in defaults.
    void TheDialogShowsFourPagesWithTheFirstStartValues()
    {
        auto dialog = MakeDialog();
        QCOMPARE(dialog->windowTitle(), QString("Параметры"));
        auto* pages = Find<QTabWidget>(*dialog, "PageControl1");
        QCOMPARE(pages->count(), 4);
        const QStringList captions = {"Редактирование", "Выполнение", "Бумажная версия", "Дополнительно"};
        for (int index = 0; index < 4; ++index)
            QCOMPARE(pages->tabText(index), captions[index]);
        // Ties index 2 to the paper copy page, which the missing font test later selects by that
        // number.
        QCOMPARE(pages->widget(2)->objectName(), QString("PrintTab"));

        QCOMPARE(Find<QComboBox>(*dialog, "ComboBox1")->currentText(), QString("Пошаговый"));
        QCOMPARE(Find<QComboBox>(*dialog, "ComboBox2")->currentText(), QString("Авто"));
        QCOMPARE(Find<QComboBox>(*dialog, "ComboBox5")->currentText(), QString("Случайным образом"));
        QCOMPARE(Find<QComboBox>(*dialog, "ComboBox10")->currentText(), QString("Юникод (UTF-8)"));
        QCOMPARE(Find<QComboBox>(*dialog, "ComboBox10")->count(), 4);
        QCOMPARE(Find<QComboBox>(*dialog, "ComboBox9")->currentText(), QString("Средний"));
        QCOMPARE(Find<QComboBox>(*dialog, "ComboBox3")->count(), 4);
        QCOMPARE(Find<QComboBox>(*dialog, "ComboBox8")->currentText(), QString("12"));
        // The sizes run from 7 to 30, which makes 30 - 7 + 1 = 24 entries.
        QCOMPARE(Find<QComboBox>(*dialog, "ComboBox8")->count(), 24);
        QCOMPARE(Find<QLabel>(*dialog, "Panel1")->text(), QString("AaBbБбФф"));
        QCOMPARE(Find<QLabel>(*dialog, "Panel1")->font().pointSize(), 12);
        QVERIFY(Find<QCheckBox>(*dialog, "CheckBox7")->isChecked());
        QVERIFY(Find<QCheckBox>(*dialog, "CheckBox11")->isChecked());
        QVERIFY(Find<QRadioButton>(*dialog, "RadioButton1")->isChecked());
        QVERIFY(Find<QCheckBox>(*dialog, "CheckBox16")->isChecked());

        // Saves one picture per page, settings-dialog-1 to settings-dialog-4; the page must be
        // made current first, as the tab widget shows only that one.
        for (int index = 0; index < 4; ++index) {
            pages->setCurrentIndex(index);
            desktop::testing::SaveWindowPng(*dialog, QString("settings-dialog-%1").arg(index + 1));
        }
    }

    void TheHintChoiceIsEnabledOnlyWhileMainWindowHintsAreOn()
    {
        auto dialog = MakeDialog();
        auto* mainHint = Find<QCheckBox>(*dialog, "CheckBox11");
        // The box starts checked, so the first false is already a real change. The sequence covers
        // switching off, on and off again, and both radio buttons must follow at each step.
        for (const bool on : {false, true, false}) {
            mainHint->setChecked(on);
            QCOMPARE(Find<QRadioButton>(*dialog, "RadioButton1")->isEnabled(), on);
            QCOMPARE(Find<QRadioButton>(*dialog, "RadioButton2")->isEnabled(), on);
        }
    }

    // Follows values the whole way: widgets, OK button, ini file, then a second settings object
    // and dialog that share only the folder with the first.
    void ValuesChangedAndAcceptedAreWrittenAndShownByTheNextDialog()
    {
        {
            auto dialog = MakeDialog();
            Find<QComboBox>(*dialog, "ComboBox1")->setCurrentIndex(2);
            Find<QComboBox>(*dialog, "ComboBox2")->setCurrentIndex(3);
            Find<QComboBox>(*dialog, "ComboBox10")->setCurrentIndex(3);
            Find<QComboBox>(*dialog, "ComboBox9")->setCurrentIndex(0);
            auto* author = Find<QLineEdit>(*dialog, "Edit2");
            // The Latin part is typed key by key, while the Cyrillic part is inserted as text
            // because QTest derives key codes from Latin characters.
            QTest::keyClicks(author, "A. P. ");
            author->insert("Сидорова");
            Find<QCheckBox>(*dialog, "CheckBox5")->setChecked(false);
            Find<QRadioButton>(*dialog, "RadioButton2")->setChecked(true);
            Find<QCheckBox>(*dialog, "CheckBox14")->setChecked(false);
            // Entry 1 is the title font. It must be picked before the size and style are changed,
            // because those controls act on the font currently chosen; the sample label follows
            // them at once.
            Find<QComboBox>(*dialog, "ComboBox3")->setCurrentIndex(1);
            QVERIFY(Find<QCheckBox>(*dialog, "CheckBox8")->isChecked());  // the title is bold
            Find<QComboBox>(*dialog, "ComboBox8")->setCurrentText("20");
            Find<QCheckBox>(*dialog, "CheckBox9")->setChecked(true);
            QCOMPARE(Find<QLabel>(*dialog, "Panel1")->font().pointSize(), 20);
            QVERIFY(Find<QLabel>(*dialog, "Panel1")->font().italic());
            // The callback from MakeDialog() replaces the page here, which is where the 297 and
            // PAGETWO=1 checked below come from.
            Press(*dialog, "Button2");
            QCOMPARE(pageEdits_, 1);
            Press(*dialog, "OKBtn");
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
        }
        // Opened only after OK was pressed and the dialog is gone, so it reads the finished file.
        const IniFile file(SettingsFile());
        QCOMPARE(file.ReadInteger("RUN", "RUNMODE", -1), 2);
        QCOMPARE(file.ReadString("EDIT", "TESTAUTHOR", ""), std::string("A. P. Сидорова"));
        QCOMPARE(file.ReadString("EDIT", "DEFAULTENCODING", ""), std::string("Windows-1251"));
        QCOMPARE(file.ReadInteger("EDIT", "TEXTSIZE", -1), 0);
        // Face, size and three style flags, with -1 for on and 0 for off: size 20 was picked, bold
        // was already set, italic was added and the third flag stayed off. FONTDEF keeps 12 and no
        // styles, which shows that only the chosen font changed.
        QCOMPARE(file.ReadString("RTF", "FONTTITLE", ""), std::string("Arial;20;-1;-1;0"));
        QCOMPARE(file.ReadString("RTF", "FONTDEF", ""), std::string("Arial;12;0;0;0"));
        QCOMPARE(file.ReadInteger("RTF", "PAGEWIDTH", -1), 297);
        QCOMPARE(file.ReadInteger("RTF", "PAGETWO", -1), 1);
        // The main hint box is still on and the second radio button is chosen, which gives 2; 1
        // would stand for the first button and 0 for the box being off.
        QCOMPARE(file.ReadInteger("HINT", "MAIN", -1), 2);
        QCOMPARE(file.ReadInteger("HINT", "SSELECT", -1), 0);
        QCOMPARE(file.ReadInteger("RTF", "PRINTUSER", -1), 0);

        // A second settings object holds nothing from the first in memory, so whatever its dialog
        // shows must come from the file.
        TEditorSettings fresh(Folder(), Folder());
        auto again = std::make_unique<TSettingsDlg>(fresh, nullptr);
        QCOMPARE(Find<QComboBox>(*again, "ComboBox2")->currentText(), QString("Максимальный"));
        QCOMPARE(Find<QComboBox>(*again, "ComboBox9")->currentText(), QString("Самый мелкий"));
        QCOMPARE(Find<QLineEdit>(*again, "Edit2")->text(), QString("A. P. Сидорова"));
        QVERIFY(!Find<QCheckBox>(*again, "CheckBox5")->isChecked());
        QVERIFY(Find<QRadioButton>(*again, "RadioButton2")->isChecked());
        QVERIFY(!Find<QCheckBox>(*again, "CheckBox14")->isChecked());
        // A size of 20 belongs to the title, so that font has to be chosen before the size and
        // style controls can show its values.
        Find<QComboBox>(*again, "ComboBox3")->setCurrentIndex(1);
        QCOMPARE(Find<QComboBox>(*again, "ComboBox8")->currentText(), QString("20"));
        QVERIFY(Find<QCheckBox>(*again, "CheckBox9")->isChecked());
        QCOMPARE(fresh.Values.Page.PageHeight, 210);
    }

    // Blue and red differ from the plain tooltip style in colour only. Plain takes its colour from
    // the tooltip palette, and bold is compared by family because its weight differs from the
    // tooltip font.
    void HintFontsAreTheTooltipFontInBlueRedPlainAndBold()
    {
        auto dialog = MakeDialog();
        const THintFonts& hints = dialog->HintFonts;
        QCOMPARE(hints.Blue.Color, QColor(Qt::blue));
        QCOMPARE(hints.Red.Color, QColor(Qt::red));
        QCOMPARE(hints.Plain.Font, QToolTip::font());
        QCOMPARE(hints.Plain.Color, QToolTip::palette().color(QPalette::ToolTipText));
        QVERIFY(hints.Bold.Font.bold());
        QCOMPARE(hints.Bold.Font.family(), QToolTip::font().family());
        QCOMPARE(hints.Blue.Font, QToolTip::font());
    }

    void PageButtonOpensThePageSettingsDialogAndTakesItsPage()
    {
        // Built without a page callback, so the button opens the real page settings dialog.
        TSettingsDlg dialog(*settings_);
        // The page dialog is modal: it is answered once it shows, as its user would.
        bool answered = false;
        // Must be queued before the click, because Press() does not return until the modal dialog
        // closes. The timer fires inside that dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* page = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A failing QVERIFY leaves only this lambda, not the test, so the flag set at the end
            // tells the test whether the steps ran through.
            QVERIFY(page != nullptr);
            QCOMPARE(page->windowTitle(), QString("Параметры страницы"));
            Find<QRadioButton>(*page, "RadioButton2")->setChecked(true);
            Find<QComboBox>(*page, "ComboBox1")->setCurrentText("A5");
            page->accept();
            answered = true;
        });
        Press(dialog, "Button2");
        QVERIFY(answered);
        // A5 in landscape: the first value is the height, the second the width.
        QCOMPARE(settings_->Values.Page.PageHeight, 148);
        // A5 is 148 by 210 upright; landscape swaps the sides, giving height 148 and width 210.
        QCOMPARE(settings_->Values.Page.PageWidth, 210);
        QVERIFY(!settings_->Values.Page.PagePortrait);
    }

    // Fonts and run mode are changed in the dialog's own copy, so Cancel drops them, while a page
    // taken through Button2 goes straight into the settings and outlives Cancel.
    void CancelWritesNothingAndLeavesTheSettingsAsTheyWere()
    {
        auto dialog = MakeDialog();
        Find<QComboBox>(*dialog, "ComboBox1")->setCurrentIndex(1);
        Find<QComboBox>(*dialog, "ComboBox3")->setCurrentIndex(2);
        Find<QComboBox>(*dialog, "ComboBox8")->setCurrentText("25");
        Press(*dialog, "Button2");
        Press(*dialog, "CancelBtn");
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        // The folder started empty, so a file here could only come from the dialog writing on
        // Cancel or on a page change.
        QVERIFY(!std::filesystem::exists(SettingsFile()));
        QCOMPARE(settings_->Values.RunMode, 0);
        // The dialog had size 25 for entry 2, the headline font, yet the settings still hold the
        // default 12.
        QCOMPARE(settings_->Values.HeadlineFont.Size, 12);
        // The page chosen stays in force for the paper copy until the file is read again.
        QCOMPARE(settings_->Values.Page.PageWidth, 297);
    }

    void AMalformedFontStillOpensTheDialogWithTheRestOfTheFile()
    {
        // Written after init() built the settings, so the values shown must be read when the
        // dialog is made. FONTDEF has two of its five parts and falls back to size 12, while
        // FONTTITLE, with a flag spelled as a word, still delivers its size 11 and its last flag.
        WriteSettings("[RUN]\nRUNMODE=1\n[RTF]\nFONTDEF=Arial;12\nFONTTITLE=Times;11;True;0;-1\n[HINT]\nMAIN=0\n");
        auto dialog = MakeDialog();
        QCOMPARE(Find<QComboBox>(*dialog, "ComboBox1")->currentText(), QString("Список"));
        QCOMPARE(Find<QComboBox>(*dialog, "ComboBox8")->currentText(), QString("12"));
        QVERIFY(!Find<QCheckBox>(*dialog, "CheckBox11")->isChecked());
        // MAIN=0 unchecks the hint box, and the choice below it must start disabled without any
        // toggle by the user.
        QVERIFY(!Find<QRadioButton>(*dialog, "RadioButton1")->isEnabled());
        Find<QComboBox>(*dialog, "ComboBox3")->setCurrentIndex(1);
        QCOMPARE(Find<QComboBox>(*dialog, "ComboBox8")->currentText(), QString("11"));
        QVERIFY(Find<QCheckBox>(*dialog, "CheckBox10")->isChecked());
    }

    // A face this computer lacks: the box names the face the text is set in instead, the sample shows it,
    // and the chosen face stays in the settings until another is picked.
    void AFaceNotInstalledShowsTheFaceUsedInItsPlace()
    {
        WriteSettings("[RTF]\nFONTDEF=Нет Такого Шрифта;12;0;0;0\nFONTTITLE=Нет Такого Шрифта;16;-1;0;0\n");
        auto dialog = MakeDialog();
        // Asks Qt which face it substitutes on this machine, so the expected name does not depend
        // on the fonts installed.
        const QString used = QFontInfo(QFont("Нет Такого Шрифта")).family();
        QVERIFY(!used.isEmpty());
        for (int category : {0, 1}) {
            Find<QComboBox>(*dialog, "ComboBox3")->setCurrentIndex(category);
            QCOMPARE(Find<QComboBox>(*dialog, "ComboBox7")->currentText(), used);
            QCOMPARE(QFontInfo(Find<QLabel>(*dialog, "Panel1")->font()).family(), used);
        }
        Find<QTabWidget>(*dialog, "PageControl1")->setCurrentIndex(2);
        desktop::testing::SaveWindowPng(*dialog, "settings-dialog-font-not-installed");
        // Accepting without touching the face box must write back the name from the file, not the
        // substitute on show.
        Press(*dialog, "OKBtn");
        QCOMPARE(IniFile(SettingsFile()).ReadString("RTF", "FONTDEF", ""), std::string("Нет Такого Шрифта;12;0;0;0"));
    }

    // Supplies two rows, so the test of the same name runs twice, with init() and cleanup() around
    // each run.
    void PlacementIsRestoredWithOrWithoutThePosition_data()
    {
        QTest::addColumn<bool>("restorePosition");
        QTest::newRow("position and size") << true;
        QTest::newRow("size only") << false;
    }

    void PlacementIsRestoredWithOrWithoutThePosition()
    {
        QFETCH(bool, restorePosition);
        QWidget saved;
        saved.setGeometry(40, 50, 320, 240);
        settings_->SaveFormPlacement(saved, "QuestEditFrm");
        QWidget restored;
        // Starts with a geometry unlike the saved one, so each restored part shows: the size
        // becomes 320 by 240 in both rows, while the position moves to 40, 50 only when asked for
        // and otherwise stays 5, 6.
        restored.setGeometry(5, 6, 100, 90);
        settings_->RestoreFormPlacement(restored, "QuestEditFrm", restorePosition);
        QCOMPARE(restored.size(), QSize(320, 240));
        QCOMPARE(restored.pos(), restorePosition ? QPoint(40, 50) : QPoint(5, 6));
        QVERIFY(!restored.isMaximized());
        const IniFile layout(Folder() / "displ.ini");
        QCOMPARE(layout.ReadInteger("QuestEditFrm", "maximized", -1), 0);
    }

    void AMaximizedWindowIsStoredSoAndComesBackMaximizedWithItsOwnGeometry()
    {
        QMainWindow saved;
        saved.setGeometry(40, 50, 320, 240);
        saved.showMaximized();
        settings_->SaveFormPlacement(saved, "MainFrm");
        QCOMPARE(IniFile(Folder() / "displ.ini").ReadInteger("MainFrm", "maximized", -1), 1);

        // Replaces the saved layout with known numbers that differ from the new window's geometry.
        // With maximized=1 the window takes the state but keeps its own 5, 6, 100, 90 rather than
        // the stored 40, 50, 320, 240.
        WriteLayout("[MainFrm]\nleft=40\ntop=50\nheight=240\nwidth=320\nmaximized=1\n");
        QMainWindow restored;
        restored.setGeometry(5, 6, 100, 90);
        settings_->RestoreFormPlacement(restored, "MainFrm", true);
        QVERIFY(restored.windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(restored.geometry(), QRect(5, 6, 100, 90));
    }

    void ToolbarPositionsComeBackUnderTheirOwnSection()
    {
        const auto makeWindow = [](Qt::ToolBarArea area) {
            auto window = std::make_unique<QMainWindow>();
            auto* toolbar = new QToolBar("Правка", window.get());
            // QMainWindow identifies toolbars by object name when it saves and restores its state,
            // so both windows must use the same one.
            toolbar->setObjectName("EditBar");
            window->addToolBar(area, toolbar);
            return window;
        };
        auto saved = makeWindow(Qt::LeftToolBarArea);
        settings_->SaveFormPlacement(*saved, "MainFrm");
        // Toolbar state goes under the window's name with an underscore added, apart from the
        // placement in MainFrm.
        QVERIFY(IniFile(Folder() / "displ.ini").SectionExists("MainFrm_"));
        // The toolbar starts at the top, so finding it on the left proves that the saved state was
        // applied.
        auto restored = makeWindow(Qt::TopToolBarArea);
        settings_->RestoreFormPlacement(*restored, "MainFrm", true);
        QCOMPARE(restored->toolBarArea(restored->findChild<QToolBar*>("EditBar")), Qt::LeftToolBarArea);
    }

    void ColumnWidthsAreKeptExceptForSelfSizingColumnsAndZero()
    {
        // Declared before the views that use it, so it outlives them.
        QStandardItemModel model(1, 3);
        const auto makeView = [&model] {
            auto view = std::make_unique<QTreeView>();
            view->setModel(&model);
            // With stretching on, the last column would fill the view and its width of 90 would
            // not hold. Column 1 sizes itself to its contents and so gets no stored width.
            view->header()->setStretchLastSection(false);
            view->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
            return view;
        };
        auto saved = makeView();
        saved->header()->resizeSection(0, 140);
        saved->header()->resizeSection(2, 90);
        settings_->SaveColumnWidths(*saved->header(), "QuestionGrid");
        const IniFile layout(Folder() / "displ.ini");
        QCOMPARE(layout.Keys("QuestionGrid"), (std::vector<std::string>{"Col0_w", "Col2_w"}));

        auto restored = makeView();
        // Moves column 0 away from 140 so that only the restore can bring that width back.
        restored->header()->resizeSection(0, 50);
        settings_->RestoreColumnWidths(*restored->header(), "QuestionGrid");
        QCOMPARE(restored->header()->sectionSize(0), 140);
        QCOMPARE(restored->header()->sectionSize(2), 90);

        // A zero width is ignored, so column 0 stays at 140 instead of vanishing. The 300 for
        // column 1 is ignored because that column sizes itself, and column 2 takes its 75.
        WriteLayout("[QuestionGrid]\nCol0_w=0\nCol1_w=300\nCol2_w=75\n");
        const int contents = restored->header()->sectionSize(1);
        settings_->RestoreColumnWidths(*restored->header(), "QuestionGrid");
        QCOMPARE(restored->header()->sectionSize(0), 140);
        QCOMPARE(restored->header()->sectionSize(1), contents);
        QCOMPARE(restored->header()->sectionSize(2), 75);
    }
};

}  // namespace zelmora::editor

// The Q_OBJECT class is defined in a source file, so its generated moc code has to be included
// after the full definition.
ZELMORA_QT_TEST_MAIN(zelmora::editor::SettingsDlgTest)
#include "SettingsDlgTest.moc"
