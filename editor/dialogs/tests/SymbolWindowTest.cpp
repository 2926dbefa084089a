/*
 * Works the symbol map with mouse clicks and checks three things: what it inserts, which symbols
 * become recent, and what it restores when shown again. A keeper opens the dialog, and the tests
 * then choose the font, the charset and the block in that order before they click cells, because
 * the block list is visible for Unicode but not for an ordinary charset. Settings in a temporary
 * folder carry the state from one dialog to the next. Cells run in rows of 14, so a cell's code is
 * the first code plus 14 times the row plus the column.
 */
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"
#include "editor/dialogs/InsertSymbolKeeper.h"
#include "editor/dialogs/tests/WindowTestHelpers.h"
#include "editor/settings/EditorSettings.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include <filesystem>

namespace zelmora::editor {

using namespace testing;

namespace {

// Scrolls first, because a cell outside the visible part has no place in the viewport to click.
// The rectangle holds until the grid scrolls again.
QRect CellRect(QTableView* grid, int row, int col)
{
    const QModelIndex index = grid->model()->index(row, col);
    grid->scrollTo(index);
    return grid->visualRect(index);
}

void ClickCell(QTableView* grid, int row, int col)
{
    // The click goes to the viewport, not to the grid, because visualRect gives viewport
    // coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellRect(grid, row, col).center());
}

// A plain click comes first, as when a user double-clicks, so the cell is already chosen when the
// double-click arrives. Both go to the same point.
void DoubleClickCell(QTableView* grid, int row, int col)
{
    const QPoint at = CellRect(grid, row, col).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Finds a set by its charset number, so the test does not depend on its place in the list. A set
// that is not offered gives -1.
int IndexOfData(QComboBox* list, int charset)
{
    return list->findData(charset);
}

// A font file made by another foundry: the same font with another maker named in its OS/2 table, so
// that the font database lists the family once per foundry, as it does for fonts installed twice.
QByteArray FontOfAnotherFoundry(const QString& file, const QByteArray& vendor)
{
    QFile in(file);
    // An unreadable file gives an empty array, which the font database then refuses, so the
    // calling test fails there.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    // Reads an unsigned number with the high byte first, as font files store them: bytes 01 and 02
    // give 258. The cast to quint8 keeps a byte above 0x7F from being taken as negative where char
    // is signed.
    const auto number = [&bytes](qsizetype at, int size) {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | static_cast<quint8>(bytes[at + i]);
        return value;
    };
    const quint32 tables = number(4, 2);
    for (quint32 i = 0; i < tables; ++i) {
        // Table records of 16 bytes follow a header of 12, so the third record starts at 44. The
        // field 8 bytes into a record is the table's offset in the file, and the maker's name lies
        // 58 bytes into the OS/2 table. The name given must be four bytes long: any other length
        // would shift the data behind it and make the other offsets wrong.
        const qsizetype record = 12 + 16 * static_cast<qsizetype>(i);
        if (bytes.mid(record, 4) == "OS/2")
            bytes.replace(static_cast<qsizetype>(number(record + 8, 4)) + 58, 4, vendor);
    }
    return bytes;
}

}  // namespace

// The symbol map as an author uses it beside the text being edited.
class SymbolWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function. The new folder makes a test start without the
    // recent symbols and choices saved by the one before.
    void init()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        const std::filesystem::path root = folder_->path().toStdString();
        settings_ = std::make_unique<TEditorSettings>(root / "config", root / "data");
    }

    void ChoosingUnicodeBlocksAndSetsAndInserting()
    {
        QWidget editor;
        TInsertSymbolKeeper keeper(*settings_);
        TInsertSymbolDlg& dialog = keeper.ShowInsertSymbol(editor);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy inserted(&dialog, &TInsertSymbolDlg::OnInsert);

        auto* fonts = Find<QComboBox>(dialog, "ComboBox1");
        auto* sets = Find<QComboBox>(dialog, "ComboBox2");
        auto* blocks = Find<QComboBox>(dialog, "ComboBox3");
        auto* mainGrid = Find<QTableView>(dialog, "MainGrid");
        auto* userGrid = Find<QTableView>(dialog, "UserGrid");
        auto* code = Find<QLabel>(dialog, "Label6");
        fonts->setCurrentIndex(fonts->findText("DejaVu Sans"));
        QCOMPARE(fonts->currentText(), QString("DejaVu Sans"));
        QVERIFY(sets->findText("Кириллица") >= 0);
        QCOMPARE(sets->itemText(sets->count() - 1), QString("Юникод"));

        // Charset 1 brings up the block list, which the ordinary set further down hides again.
        sets->setCurrentIndex(IndexOfData(sets, 1));
        QVERIFY(blocks->isVisible());
        QCOMPARE(blocks->count(), 122);
        blocks->setCurrentIndex(9);
        // Block 9 holds 256 codes, 0x0400 to 0x04FF. In rows of 14 that is 18 full rows and a part
        // of one, so 19.
        QCOMPARE(mainGrid->model()->rowCount(), 19);
        // Choosing a block also chooses its first character, without a click.
        QCOMPARE(code->text(), QString("U+0400"));
        // Row 1, column 0 is 0x0400 + 14 = 0x040E.
        ClickCell(mainGrid, 1, 0);
        QCOMPARE(code->text(), QString("U+040E"));
        DoubleClickCell(mainGrid, 1, 1);
        // The single clicks so far inserted nothing; the double-click did, once. The signal
        // carries the text and the font to show it in.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0), (QVariantList{QString("Џ"), QString("DejaVu Sans")}));
        QCOMPARE(userGrid->model()->index(0, 0).data().toString(), QString("Џ"));
        ClickCell(mainGrid, 0, 1);
        desktop::testing::SaveWindowPng(dialog, "insert-symbol-unicode");
        Press(dialog, "OKBtn");
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.at(1).at(0).toString(), QString("Ё"));
        // OKBtn inserts and leaves the map open, so that several symbols can be inserted in a row.
        QVERIFY(dialog.isVisible());

        // Surrogate halves offer nothing to insert.
        blocks->setCurrentIndex(107);
        QCOMPARE(mainGrid->model()->index(0, 0).data().toString(), QString());
        DoubleClickCell(mainGrid, 0, 0);
        Press(dialog, "OKBtn");
        QCOMPARE(inserted.count(), 2);
        // "Вставить" made Ё recent before Џ; the empty cell made nothing recent.
        QCOMPARE(userGrid->model()->index(0, 0).data().toString(), QString("Ё"));
        // Two symbols have been inserted, so the third place must still be blank. The empty
        // surrogate cell must not have taken it.
        QCOMPARE(userGrid->model()->index(0, 2).data().toString(), QString());

        sets->setCurrentIndex(sets->findText("Кириллица"));
        QVERIFY(!blocks->isVisible());
        // An ordinary set shows the codes 32 to 255, which are 224 cells or exactly 16 rows of 14.
        QCOMPARE(mainGrid->model()->rowCount(), 16);
        ClickCell(mainGrid, 11, 6);  // 32 + 11 x 14 + 6 = 0xC0
        // The label gives a plain decimal number here, since 192 is a code within the set and not
        // a Unicode one.
        QCOMPARE(code->text(), QString("192"));
        Press(dialog, "OKBtn");
        QCOMPARE(inserted.count(), 3);
        QCOMPARE(inserted.at(2).at(0).toString(), QString("А"));
        desktop::testing::SaveWindowPng(dialog, "insert-symbol-charset");

        // The recent symbols are now А, Ё and Џ, so column 2 is Џ. Its label is U+040F although
        // the main grid shows the Cyrillic set: a recent symbol keeps the charset it was inserted
        // from. Choosing it clears the selection in the main grid, so that the two grids do not
        // both show a choice.
        userGrid->setFocus();
        ClickCell(userGrid, 0, 2);
        QCOMPARE(code->text(), QString("U+040F"));
        QVERIFY(mainGrid->selectionModel()->selectedIndexes().isEmpty());
    }

    void ClosingSavesTheStateAndTheNextShowingRestoresIt()
    {
        QWidget editor;
        TInsertSymbolKeeper keeper(*settings_);
        // The closed dialog is deleted, and the QPointer turns null when that happens, where a
        // plain pointer would dangle.
        QPointer<TInsertSymbolDlg> first = &keeper.ShowInsertSymbol(editor);
        QVERIFY(QTest::qWaitForWindowExposed(first.data()));
        QSignalSpy closed(first.data(), &TInsertSymbolDlg::OnDialogClose);
        auto* fonts = Find<QComboBox>(*first, "ComboBox1");
        fonts->setCurrentIndex(fonts->findText("DejaVu Sans"));
        auto* sets = Find<QComboBox>(*first, "ComboBox2");
        sets->setCurrentIndex(IndexOfData(sets, 1));
        Find<QComboBox>(*first, "ComboBox3")->setCurrentIndex(9);
        DoubleClickCell(Find<QTableView>(*first, "MainGrid"), 0, 1);  // U+0401
        // Moves the choice away from the inserted symbol, so the test can tell the restored
        // current cell, U+041F, from the restored recent symbol, U+0401. It also makes the main
        // grid the active one.
        ClickCell(Find<QTableView>(*first, "MainGrid"), 2, 3);
        Press(*first, "CancelBtn");
        QCOMPARE(closed.count(), 1);
        // The deletion may come later, from the event loop, so the check is repeated until it
        // holds or the time is up.
        QTRY_VERIFY(first.isNull());

        const IniFile ini(settings_->DisplFolder() / TEditorSettings::kLayoutFile);
        QCOMPARE(ini.ReadString("InsertSymbolDlg", "FontName", ""), std::string("DejaVu Sans"));
        // The block is saved as its first code in decimal, 0x0400 = 1024, and not as its place in
        // the list.
        QCOMPARE(ini.ReadString("InsertSymbolDlg", "USubsetB", ""), std::string("1024"));
        QCOMPARE(ini.ReadString("InsertSymbolDlg", "ActiveGrid", ""), std::string("MainGrid"));
        // A recent symbol is stored as font, charset and decimal code, ended by a semicolon. 1025
        // is 0x0401.
        QVERIFY(ini.ReadString("InsertSymbolDlg", "UseSymbols", "").starts_with("DejaVu Sans,1,1025;"));

        TInsertSymbolDlg& second = keeper.ShowInsertSymbol(editor);
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        QCOMPARE(Find<QComboBox>(second, "ComboBox1")->currentText(), QString("DejaVu Sans"));
        QCOMPARE(Find<QComboBox>(second, "ComboBox2")->currentText(), QString("Юникод"));
        QCOMPARE(Find<QComboBox>(second, "ComboBox3")->currentText(), QString("Кириллица"));
        QCOMPARE(Find<QLabel>(second, "Label6")->text(), QString("U+041F"));  // row 2, column 3
        QCOMPARE(Find<QTableView>(second, "UserGrid")->model()->index(0, 0).data().toString(), QString("Ё"));

        // Opening the map again replaces the one open.
        QPointer<TInsertSymbolDlg> replaced = &second;
        // The reference second must not be used after this call, because the dialog it names is on
        // its way to being deleted.
        keeper.ShowInsertSymbol(editor);
        QTRY_VERIFY(replaced.isNull());
        QVERIFY(keeper.Dialog() && keeper.Dialog()->isVisible());
    }

    // A family that two foundries make is offered once, by its family name, which is what the text
    // and the paper copy then name.
    void FontsAreOfferedByFamilyWithoutTheirFoundry()
    {
        const QByteArray font = FontOfAnotherFoundry("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "UKWN");
        QVERIFY(QFontDatabase::addApplicationFontFromData(font) >= 0);
        // Makes sure that Qt really lists the family with its foundry in brackets. Without that,
        // the checks on the dialog would pass and prove nothing.
        QVERIFY(QFontDatabase::families().contains("DejaVu Serif [UKWN]"));

        QWidget editor;
        TInsertSymbolKeeper keeper(*settings_);
        TInsertSymbolDlg& dialog = keeper.ShowInsertSymbol(editor);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy inserted(&dialog, &TInsertSymbolDlg::OnInsert);
        auto* fonts = Find<QComboBox>(dialog, "ComboBox1");
        QStringList names;
        for (int i = 0; i < fonts->count(); ++i)
            names << fonts->itemText(i);
        // On failure the message lists the names offered, to show which one kept its bracket.
        QVERIFY2(names.filter("[").isEmpty(), qPrintable(names.join(", ")));
        // Exactly one: the plain family and the one with a foundry must merge, not stand twice
        // under the same name.
        QCOMPARE(names.count("DejaVu Serif"), 1);
        fonts->setCurrentIndex(fonts->findText("DejaVu Serif"));
        // No cell has been clicked: a newly opened map already has a symbol chosen that can be
        // inserted.
        Press(dialog, "OKBtn");
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toString(), QString("DejaVu Serif"));
    }

    // "Вставить" makes a symbol recent as a double-click does, once however often it is inserted,
    // and the next run of the program finds it there.
    void InsertedSymbolsStayRecentIntoTheNextRun()
    {
        {
            // The inner block destroys the keeper and then the editor while the map is open.
            // CancelBtn is never pressed, so the recent symbols must be saved on this way out too.
            QWidget editor;
            TInsertSymbolKeeper keeper(*settings_);
            TInsertSymbolDlg& dialog = keeper.ShowInsertSymbol(editor);
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto* fonts = Find<QComboBox>(dialog, "ComboBox1");
            fonts->setCurrentIndex(fonts->findText("DejaVu Sans"));
            auto* sets = Find<QComboBox>(dialog, "ComboBox2");
            sets->setCurrentIndex(IndexOfData(sets, 1));
            Find<QComboBox>(dialog, "ComboBox3")->setCurrentIndex(9);
            auto* mainGrid = Find<QTableView>(dialog, "MainGrid");
            auto* userGrid = Find<QTableView>(dialog, "UserGrid");
            // Ё is inserted twice and then Ђ once. The newest comes first and the repeat takes no
            // second place, which leaves Ђ, Ё and a blank.
            ClickCell(mainGrid, 0, 1);
            Press(dialog, "OKBtn");
            Press(dialog, "OKBtn");
            ClickCell(mainGrid, 0, 2);
            Press(dialog, "OKBtn");
            QCOMPARE(userGrid->model()->index(0, 0).data().toString(), QString("Ђ"));
            QCOMPARE(userGrid->model()->index(0, 1).data().toString(), QString("Ё"));
            QCOMPARE(userGrid->model()->index(0, 2).data().toString(), QString());
            // The editor closes with the map still open: the program ends so.
        }
        const std::filesystem::path root = folder_->path().toStdString();
        // A second settings object over the same folders has to find the symbols on disk, since it
        // shares no memory with the first keeper's settings.
        TEditorSettings nextRun(root / "config", root / "data");
        QWidget editor;
        TInsertSymbolKeeper keeper(nextRun);
        TInsertSymbolDlg& dialog = keeper.ShowInsertSymbol(editor);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* userGrid = Find<QTableView>(dialog, "UserGrid");
        QCOMPARE(userGrid->model()->index(0, 0).data().toString(), QString("Ђ"));
        QCOMPARE(userGrid->model()->index(0, 1).data().toString(), QString("Ё"));
    }

    // The Latin-1 area begins with its first character, not with rows of blank control cells.
    void TheLatin1AreaStartsWithCharacters()
    {
        QWidget editor;
        TInsertSymbolKeeper keeper(*settings_);
        TInsertSymbolDlg& dialog = keeper.ShowInsertSymbol(editor);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* fonts = Find<QComboBox>(dialog, "ComboBox1");
        fonts->setCurrentIndex(fonts->findText("DejaVu Sans"));
        auto* sets = Find<QComboBox>(dialog, "ComboBox2");
        sets->setCurrentIndex(IndexOfData(sets, 1));
        auto* blocks = Find<QComboBox>(dialog, "ComboBox3");
        blocks->setCurrentIndex(blocks->findText("Латиница1"));
        // The block is entered at 0x00A0, its first row's first cell, and not at the control
        // characters from 0x0080.
        QCOMPARE(Find<QLabel>(dialog, "Label6")->text(), QString("U+00A0"));
        auto* mainGrid = Find<QTableView>(dialog, "MainGrid");
        for (int row = 0; row < mainGrid->model()->rowCount(); ++row) {
            for (int col = 0; col < mainGrid->model()->columnCount(); ++col) {
                const QString text = mainGrid->model()->index(row, col).data().toString();
                // Blank cells are allowed, and they are tested for first because front() needs a
                // string that is not empty.
                QVERIFY2(text.isEmpty() || text.front().category() != QChar::Other_Control,
                         qPrintable(QString("control character in row %1, column %2").arg(row).arg(col)));
            }
        }
        // Column 1 is 0x00A0 + 1 = 0x00A1, so the cells run on from the no-break space without a
        // gap.
        QCOMPARE(mainGrid->model()->index(0, 1).data().toString(), QString("¡"));
        QTest::qWait(100);
        desktop::testing::SaveWindowPng(dialog, "insert-symbol-latin1");
    }

private:
    // Declared before the settings, so the folder is destroyed after them and still exists while
    // they are taken down.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TEditorSettings> settings_;
};

}  // namespace zelmora::editor

ZELMORA_QT_TEST_MAIN(zelmora::editor::SymbolWindowTest)
#include "SymbolWindowTest.moc"
