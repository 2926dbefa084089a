/*
 * Drives the formatting tools as a user meets them, through buttons, boxes and dialogs, over a
 * real editing surface. A tool's action changes the surface and the test reads the filtered text
 * back; in the other direction the selection and the focus in the page decide which actions are
 * checked and enabled. That second path has a delay, so a test waits for an action to be enabled
 * before it clicks. A modal dialog holds up the call that opens it, so the steps to perform in it
 * are arranged beforehand with WhenModal().
 */
#include "editor/surface/HtmlEditTools.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"
#include "editor/dialogs/InsertSymbolDlg.h"
#include "editor/settings/EditorSettings.h"
#include "editor/surface/EditingSurface.h"
#include "editor/surface/MyCustomWB.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineProfile>

#include <filesystem>
#include <functional>
#include <memory>

namespace zelmora::editor {

namespace fs = std::filesystem;

namespace {

// A small editor window: the "EditTool" bar over a surface, a line edit standing for the window's
// other fields, and the tools bound to both. Members go in reverse order: the tools before the
// surface, the page before its profile.
struct Window {
    // Pictures and settings have separate folders, so the surface's files and the editor's
    // settings do not mix.
    QTemporaryDir work;
    QTemporaryDir settingsFolder;
    QWebEngineProfile profile;
    // The initialiser reads settingsFolder, so it has to stay below that member.
    TEditorSettings settings{fs::path(settingsFolder.path().toStdString()), fs::path(settingsFolder.path().toStdString())};
    QMainWindow window;
    // The plain pointers are set in the constructor and belong to Qt parents, so nothing here
    // deletes them.
    QLineEdit* otherField = nullptr;
    QToolBar* bar = nullptr;
    QMenu* popup = nullptr;
    std::unique_ptr<TEditingSurface> surface;
    std::unique_ptr<THtmlEditTools> tools;

    // The order is fixed by what each step needs: the surface wants a shown panel, the tools want
    // the surface, the menus and the bar are made from the tools' items, and the boxes go into the
    // finished bar.
    Window()
    {
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        layout->setContentsMargins(0, 0, 0, 0);
        otherField = new QLineEdit(central);
        otherField->setObjectName("OtherField");
        layout->addWidget(otherField);
        auto* panel = new QWidget(central);
        // The stretch factor gives the surface all the height that the line edit leaves.
        layout->addWidget(panel, 1);
        window.setCentralWidget(central);
        window.resize(820, 420);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active: focus tests will fail");
        surface = std::make_unique<TEditingSurface>(*panel, &profile, Folder());
        tools = std::make_unique<THtmlEditTools>(*surface, settings, window);
        desktop::ConvertMenuBar({desktop::TActionItem{nullptr, "Формат", false, tools->FormatMenuItems()}}, window);
        popup = desktop::ConvertPopupMenu(tools->TextPopupItems(), window);
        // The position comes in screen coordinates, which is what QMenu::popup() expects. The
        // handler keeps `this`, so a Window must stay where it was built.
        surface->Browser().OnShowContextMenu = [this](const QPoint& at) { popup->popup(at); };
        bar = desktop::ConvertToolBar(tools->ToolBarItems(), window, "EditTool");
        bar->setWindowTitle("Редактирование");
        tools->AddBoxes(*bar);
    }

    fs::path Folder() const { return fs::path(work.path().toStdString()); }
    QVariant Js(const QString& script) const { return surface->Call(script); }
    // No filter is set in this file, so the text comes through the content filter, in the form in
    // which it is stored, with a line break at the end.
    QString Text() const { return QString::fromStdString(surface->ReadBackText()); }
    // A name that is not found ends the program with that name in the message, so callers can use
    // the reference without a check.
    QAction& Action(const char* name) const
    {
        QAction* action = tools->Action(name);
        if (!action)
            qFatal("no action %s", name);
        return *action;
    }
    // Clicks the action's button on the tool bar, as the author does.
    void Click(const char* name) const
    {
        // Works only for actions that have a button on this bar; others are run with trigger(). A
        // click on a disabled button does nothing, which is why tests wait for the action first.
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(&Action(name)));
        if (!button)
            qFatal("no button for %s", name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The tools are enabled only while the text or its bar has the focus, so this comes before a
    // test uses them.
    void FocusText() const
    {
        surface->Focus();
        QTRY_VERIFY(Js("document.hasFocus()").toBool());
    }
    // Selects the text from the first occurrence of `from` to the end of the first occurrence of `to`.
    void Select(const QString& from, const QString& to = {}) const
    {
        // The two ends may lie in different text nodes, so a selection can run across several
        // fonts. With `to` left empty both ends come from the same word: "слово" in "Было слово
        // здесь" gives 5 and 5 + 5 = 10.
        Js("(() => { const find = (text) => { const walker = document.createTreeWalker(document.body,"
           " NodeFilter.SHOW_TEXT); while (walker.nextNode()) { const at = walker.currentNode.data.indexOf(text);"
           " if (at >= 0) return [walker.currentNode, at]; } return null; };"
           " const a = find(" + ScriptString(from) + "), b = find(" + ScriptString(to.isEmpty() ? from : to) + ");"
           " const range = document.createRange(); range.setStart(a[0], a[1]);"
           " range.setEnd(b[0], b[1] + " + QString::number((to.isEmpty() ? from : to).size()) + ");"
           " const s = getSelection(); s.removeAllRanges(); s.addRange(range); })()");
    }
};

fs::path WritePng(const fs::path& path, int width, int height, Qt::GlobalColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    image.save(QString::fromStdString(path.string()), "PNG");
    return path;
}

// Runs `user` on the next modal dialog once its loop has begun; a dialog still open after it is
// rejected, so a failed check cannot hang the test.
void WhenModal(std::function<void(QDialog&)> user)
{
    // The connected function holds the timer and the counter, because nothing else does once
    // WhenModal() has returned.
    auto timer = std::make_shared<QTimer>();
    auto ticks = std::make_shared<int>(0);
    // A tick every 10 ms and a limit of 1000 ticks give a dialog about ten seconds to appear.
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [timer, ticks, user] {
        // The timer also fires inside the dialog's own event loop. That is what lets the steps run
        // while the call that opened the dialog is still waiting.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A dialog that never came leaves no watcher behind for the next test.
        if (!dialog && ++*ticks > 1000)
            timer->stop();
        if (!dialog)
            return;
        // Stopped before the steps run: a step may process events itself, and the next tick would
        // then start the same steps again on the same dialog.
        timer->stop();
        user(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

// Looks among all descendants by type and object name. As with actions, a missing widget ends the
// program with its name instead of returning null.
template <typename T>
T& Find(QWidget& parent, const char* name)
{
    T* widget = parent.findChild<T*>(name);
    if (!widget)
        qFatal("no widget %s", name);
    return *widget;
}

void Press(QWidget& dialog, const char* button) { QTest::mouseClick(&Find<QPushButton>(dialog, button), Qt::LeftButton); }

// The old text is selected first so that typing replaces it, and Return is what commits the entry.
// QTest's ASCII typing is enough for the font names and sizes used here.
void Enter(QComboBox& box, const QString& text)
{
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), text);
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
}

}  // namespace

// The formatting tools of an HTML editor window, driven through their buttons, boxes and dialogs on
// a real surface, offscreen.
class HtmlEditToolsTest : public QObject {
    Q_OBJECT

private slots:
    // A data-driven test builds a new window for each row but shares the dialogs object, so the
    // record is cleared after each row too.
    void cleanup() { desktop::TDialogs::Instance().ClearRecord(); }

    // The `tool` column also says how the tool is worked: "Box:text" is typed into a box,
    // "Swatch_" names a button of the palette, and the rest are action names.
    void EachToolGivesTheFilteredHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("expected");
        // A lone paragraph is stored as bare text.
        const QString para = "<p>Было слово здесь</p>";
        QTest::newRow("bold") << para << "BoldActn" << "Было <b>слово</b> здесь\r\n";
        QTest::newRow("italic") << para << "ItalicActn" << "Было <i>слово</i> здесь\r\n";
        QTest::newRow("underline") << para << "UnderlineActn" << "Было <u>слово</u> здесь\r\n";
        QTest::newRow("superscript") << para << "SuperscriptActn" << "Было <sup>слово</sup> здесь\r\n";
        QTest::newRow("subscript") << para << "SubscriptActn" << "Было <sub>слово</sub> здесь\r\n";
        // A lone paragraph's alignment is not stored: these have a second one.
        const QString two = para + "<p>Ещё</p>";
        QTest::newRow("centre") << two << "JusCenterActn" << "<p align=\"center\">Было слово здесь</p><p>Ещё</p>\r\n";
        QTest::newRow("right") << two << "JusRightActn" << "<p align=\"right\">Было слово здесь</p><p>Ещё</p>\r\n";
        QTest::newRow("left") << "<p align=\"center\">Было слово здесь</p><p>Ещё</p>" << "JusLeftActn"
                              << "<p align=\"left\">Было слово здесь</p><p>Ещё</p>\r\n";
        QTest::newRow("font name box") << para << "FontNameBox:Liberation Serif"
                                       << "Было <font face=\"Liberation Serif\">слово</font> здесь\r\n";
        QTest::newRow("font size box") << para << "FontSizeBox:5"
                                       << "Было <font size=\"5\">слово</font> здесь\r\n";
        QTest::newRow("palette swatch") << para << "Swatch_ff0000"
                                        << "Было <font color=\"#ff0000\">слово</font> здесь\r\n";
        QTest::newRow("other colours") << para << "CustomColorActn"
                                       << "Было <font color=\"#123456\">слово</font> здесь\r\n";
    }

    void EachToolGivesTheFilteredHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, tool);
        QFETCH(QString, expected);
        Window w;
        w.surface->LoadItem(html.toStdString());
        w.FocusText();
        w.Select("слово");
        // Stands in for the system's colour dialog, which a test could not answer, and returns the
        // same colour each time. It is set in every row, though only the row for other colours
        // needs it.
        w.tools->ColorSelector().Palette->SetColorDialog(
            [](QWidget*, const QColor&) { return std::optional<QColor>(QColor("#123456")); });
        // The part before the colon is the box's name and the rest is the entry: "FontSizeBox:5"
        // gives "FontSizeBox" and "5".
        if (tool.contains(':')) {
            auto& box = Find<QComboBox>(w.window, tool.section(':', 0, 0).toUtf8().constData());
            QTRY_VERIFY(box.isEnabled());
            Enter(box, tool.section(':', 1));
        } else if (tool.startsWith("Swatch_")) {
            QTest::mouseClick(&Find<QToolButton>(w.window, tool.toUtf8().constData()), Qt::LeftButton);
        } else if (tool == "CustomColorActn") {
            QTRY_VERIFY(w.Action("CustomColorActn").isEnabled());
            w.Action("CustomColorActn").trigger();
        } else {
            // The action is enabled only after the page has reported the selection; an earlier
            // click would be lost.
            QTRY_VERIFY(w.Action(tool.toUtf8().constData()).isEnabled());
            w.Click(tool.toUtf8().constData());
        }
        // The change travels from the tool to the page, so the text is polled.
        QTRY_COMPARE(w.Text(), expected);
    }

    void CutAndPasteMoveTheSelection()
    {
        Window w;
        w.surface->LoadItem("<p>Было слово здесь</p>");
        w.FocusText();
        // The space goes with the word, so that cutting leaves "Было здесь" with a single space,
        // and pasting at the start needs none added.
        w.Select("слово ");
        QTRY_VERIFY(w.Action("CutActn").isEnabled());
        QTRY_VERIFY(w.Action("CopyActn").isEnabled());
        w.Click("CutActn");
        QTRY_COMPARE(w.Text(), QString("Было здесь\r\n"));
        w.Js("getSelection().collapse(document.body.firstChild.firstChild, 0)");
        // Paste has to be enabled with a bare caret, where nothing is selected.
        QTRY_VERIFY(w.Action("PasteActn").isEnabled());
        w.Click("PasteActn");
        QTRY_COMPARE(w.Text(), QString("слово Было здесь\r\n"));
        w.Select("Было");
        QTRY_VERIFY(w.Action("CopyActn").isEnabled());
        w.Click("CopyActn");
        // The paste may have left the paragraph with more than one text node, so the caret goes to
        // the end of its last child and not to a counted offset.
        w.Js("getSelection().collapse(document.body.firstChild.lastChild, document.body.firstChild.lastChild.length)");
        w.Click("PasteActn");
        // The copied word is still in its old place as well, which sets copying apart from
        // cutting.
        QTRY_COMPARE(w.Text(), QString("слово Было здесьБыло\r\n"));
    }

    // The tools show what holds at the caret, and only while the text or its tool bar has the focus.
    void RefreshFollowsTheCaretAndTheFocus()
    {
        Window w;
        WritePng(w.Folder() / "pic.png", 40, 30, Qt::blue);
        w.surface->LoadItem("<p align=\"center\"><font size=\"5\"><b>Жирный</b></font> простой "
                            "<img src=\"pic.png\"></p>");
        w.FocusText();
        // A bare caret inside the bold word, with nothing selected, must be enough for the tools
        // to show its formatting.
        w.Js("getSelection().collapse(document.body.querySelector('b').firstChild, 2)");
        QTRY_VERIFY(w.Action("BoldActn").isChecked());
        // Once Bold has been refreshed, the other states are expected to be right as well and are
        // checked without waiting.
        QVERIFY(w.Action("JusCenterActn").isChecked());
        QVERIFY(!w.Action("JusLeftActn").isChecked());
        QVERIFY(!w.Action("ItalicActn").isChecked());
        QTRY_COMPARE(w.tools->FontSizeBox()->currentText(), QString("5"));
        QVERIFY(w.Action("InsertSymbolActn").isEnabled());
        // Picture options need a selected picture, and so far there is only a caret in the text.
        QVERIFY(!w.Action("ImgOptionsAct").isEnabled());

        w.Select("простой");
        QTRY_VERIFY(!w.Action("BoldActn").isChecked());
        // Plain text has no size of its own, so the box shows 3, the default of the HTML font
        // element.
        QTRY_COMPARE(w.tools->FontSizeBox()->currentText(), QString("3"));
        // Both words stand in one centred paragraph, so the alignment stays on while Bold goes
        // off.
        QVERIFY(w.Action("JusCenterActn").isChecked());

        w.Js("zelmora.selectPicture(0)");
        QTRY_VERIFY(w.Action("ImgOptionsAct").isEnabled());
        // Showing the state in the boxes and the palette sends nothing back to the text.
        QVERIFY(!w.surface->IsModified());

        // Typing in the font box keeps the tools; the symbol needs the text itself.
        w.tools->FontNameBox()->setFocus();
        // The symbol action is the one that goes off here, so polling it shows that the refresh
        // has taken place before the other tools are checked.
        QTRY_VERIFY(!w.Action("InsertSymbolActn").isEnabled());
        QVERIFY(w.Action("BoldActn").isEnabled());
        QVERIFY(w.tools->FontSizeBox()->isEnabled());

        w.otherField->setFocus();
        // With the focus in another field of the window all the tools checked here go off, the
        // boxes and the colour menu among them.
        QTRY_VERIFY(!w.Action("BoldActn").isEnabled());
        for (const char* name : {"CutActn", "PasteActn", "JusCenterActn", "InsertImageActn", "ImgOptionsAct",
                                 "InsertSymbolActn"})
            QVERIFY2(!w.Action(name).isEnabled(), name);
        QVERIFY(!w.tools->FontNameBox()->isEnabled());
        QVERIFY(!w.tools->ColorSelector().ColorMenu->isEnabled());

        // Giving the focus back to the text is enough to bring the tools back.
        w.FocusText();
        QTRY_VERIFY(w.Action("BoldActn").isEnabled());
    }

    // Fonts, sizes and colours that differ across the selection stay as they are; only what the author
    // changed in the dialog is applied.
    void FontDialogOnAMixedSelectionChangesNothingUnset()
    {
        Window w;
        const QString html = "<p><font face=\"Liberation Serif\" size=\"5\" color=\"#ff0000\">красный</font> и "
                             "<font face=\"DejaVu Sans\" size=\"2\" color=\"#0000ff\">синий</font></p>";
        w.surface->LoadItem(html.toStdString());
        w.FocusText();
        // The selection covers three runs: a red word, a plain " и " and a blue word, so that
        // font, size and colour all differ within it.
        w.Select("красный", "синий");
        QTRY_VERIFY(w.Action("FontActn").isEnabled());

        // Confirmed untouched: nothing changes.
        WhenModal([&](QDialog& dialog) { Press(dialog, "OKBtn"); });
        // trigger() returns after the dialog has closed, so the check that follows needs no
        // waiting.
        w.Action("FontActn").trigger();
        QVERIFY(!w.surface->IsModified());

        WhenModal([&](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), QString("SelectFontDlg"));
            QCheckBox& italic = Find<QCheckBox>(dialog, "CheckBox2");
            // The click is aimed at the box itself, 6 pixels from the left edge, because the
            // middle of a wide check box may be empty space that does not react.
            QTest::mouseClick(&italic, Qt::LeftButton, {}, QPoint(6, italic.height() / 2));
            Press(dialog, "OKBtn");
        });
        w.Action("FontActn").trigger();
        // The expected text is the old one without its paragraph tags: mid(3, size - 7) drops the
        // 3 characters of the opening tag and the 4 of the closing one. A single italic tag goes
        // round it, and the fonts inside are untouched.
        QCOMPARE(w.Text(), "<i>" + html.mid(3, html.size() - 7) + "</i>\r\n");
    }

    void APictureIsInsertedAndFormatted()
    {
        Window w;
        const QTemporaryDir elsewhere;
        const fs::path source = WritePng(fs::path(elsewhere.path().toStdString()) / "рисунок.png", 40, 30, Qt::red);
        QCOMPARE(w.Action("InsertImageActn").text(), QString("Вставить рисунок"));
        QCOMPARE(w.Action("ImgOptionsAct").text(), QString("Формат рисунка"));
        w.surface->LoadItem("<p>До после</p><p><img src=\"missing.png\" align=\"left\"></p>");
        w.FocusText();
        // Offset 2 is the place between "До" and the space after it, so the picture lands in the
        // middle of the text.
        w.Js("getSelection().collapse(document.body.firstChild.firstChild, 2)");
        QTRY_VERIFY(w.Action("InsertImageActn").isEnabled());
        WhenModal([&](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), QString("InsertImgDlg"));
            Find<QLineEdit>(dialog, "FileNameEdt").setText(QString::fromStdString(source.string()));
            // Entry 4 of the alignment list is the one that writes "absmiddle", and entry 2, used
            // further down, writes "right".
            Find<QComboBox>(dialog, "ImgAlignCB").setCurrentIndex(4);
            Press(dialog, "OKBtn");
        });
        w.Click("InsertImageActn");
        // The new picture comes before the missing one in the document, so it is now picture 0 and
        // the missing one is picture 1.
        QTRY_VERIFY(w.Js("document.images[0].naturalWidth === 40").toBool());
        const QString name = w.Js("document.images[0].getAttribute('src')").toString();
        QVERIFY(fs::exists(w.Folder() / name.toStdString()));
        // Both sizes come from the loaded file, and the picture with no file gets none. The
        // content filter closes the tags with a slash, which the page's own HTML lacks.
        QCOMPARE(w.Text(), QString("<p>До<img src=\"%1\" align=\"absmiddle\" width=\"40\" height=\"30\" /> после</p>"
                                   "<p><img src=\"missing.png\" align=\"left\" /></p>\r\n")
                               .arg(name));

        // The format dialog shows the picture and writes what the author set.
        w.Js("zelmora.selectPicture(0)");
        QTRY_VERIFY(w.Action("ImgOptionsAct").isEnabled());
        // The dialog must open with what the picture has now, 40 by 30 and alignment entry 4,
        // before the width alone is changed.
        WhenModal([&](QDialog& dialog) {
            QCOMPARE(Find<QLineEdit>(dialog, "Edit1").text(), QString("40"));
            QCOMPARE(Find<QLineEdit>(dialog, "Edit2").text(), QString("30"));
            QCOMPARE(Find<QComboBox>(dialog, "ImgAlignCB").currentIndex(), 4);
            Find<QSpinBox>(dialog, "UpDown1").setValue(80);
            Press(dialog, "OKBtn");
        });
        w.Action("ImgOptionsAct").trigger();
        // The height is still 30 at a width of 80, so one size does not pull the other along.
        QTRY_VERIFY(w.Text().contains("align=\"absmiddle\" width=\"80\" height=\"30\""));

        // A picture of unknown size keeps none: 0 in the dialog is never written.
        w.Js("zelmora.selectPicture(1)");
        WhenModal([&](QDialog& dialog) {
            // An unknown size is shown as 0. Only the alignment is changed here, so the 0 goes
            // through OK and must still not reach the text.
            QCOMPARE(Find<QLineEdit>(dialog, "Edit1").text(), QString("0"));
            Find<QComboBox>(dialog, "ImgAlignCB").setCurrentIndex(2);
            Press(dialog, "OKBtn");
        });
        w.Action("ImgOptionsAct").trigger();
        QTRY_VERIFY(w.Text().endsWith("<p><img src=\"missing.png\" align=\"right\" /></p>\r\n"));

        // A file that is not there is refused with a message, and the text stays.
        const QString before = w.Text();
        // The answer to the coming message is set in advance, since the message appears while
        // trigger() is still running.
        desktop::TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        WhenModal([&](QDialog& dialog) {
            Find<QLineEdit>(dialog, "FileNameEdt").setText("/нет/такого.png");
            Press(dialog, "OKBtn");
        });
        w.Action("InsertImageActn").trigger();
        QCOMPARE(desktop::TDialogs::Instance().AskedMessages().size(), 1);
        QVERIFY(desktop::TDialogs::Instance().AskedMessages()[0].contains("/нет/такого.png"));
        // Compared with the whole earlier text, so not even an empty tag may be left behind.
        QCOMPARE(w.Text(), before);
    }

    void ASymbolIsInsertedAndTypingGoesOnInTheBoxFont()
    {
        Window w;
        w.surface->LoadItem("<p>Угол  равен</p>");
        w.FocusText();
        // The text has two spaces in a row and offset 5 lies between them, so the symbol gets one
        // space on each side.
        w.Js("getSelection().collapse(document.body.firstChild.firstChild, 5)");
        QTRY_VERIFY(w.Action("InsertSymbolActn").isEnabled());
        w.Click("InsertSymbolActn");
        // The map does not hold up the call that opens it, so it is found as a child of the window
        // and worked directly, without WhenModal().
        auto* map = w.window.findChild<TInsertSymbolDlg*>();
        QVERIFY(map && map->isVisible());
        // Sends the signal that a choice in the map would send, so the test need not find the
        // character in the grid.
        emit map->OnInsert("α", "DejaVu Sans");
        QCOMPARE(w.Text(), QString("Угол <font face=\"DejaVu Sans\">α</font> равен\r\n"));
        QVERIFY(w.surface->PendingFontName());
        // Till then the font box keeps its face, whatever the symbol's.
        w.tools->FontNameBox()->setEditText("Liberation Mono");
        // Gives a wrong refresh time to happen: one that took over the symbol's face would
        // overwrite the box's text here.
        QTest::qWait(50);
        QCOMPARE(w.tools->FontNameBox()->currentText(), QString("Liberation Mono"));

        // Closing the map gives the text the focus back; the window's next refresh takes the box's face.
        map->close();
        QTRY_VERIFY(w.Js("document.hasFocus()").toBool());
        // The pending name goes when the refresh applies the box's face. Typing before that could
        // still miss the font.
        QTRY_VERIFY(!w.surface->PendingFontName());
        QTest::keyClicks(w.surface->Browser().focusProxy(), "b");
        // The letter stands in a font element of its own, next to the symbol's and not inside it.
        QTRY_COMPARE(w.Text(), QString("Угол <font face=\"DejaVu Sans\">α</font><font face=\"Liberation Mono\">b</font> равен\r\n"));
    }

    void PicturesOfTheWindowAndItsFontDialog()
    {
        Window w;
        w.window.resize(900, 380);
        WritePng(w.Folder() / "pic.png", 60, 40, Qt::darkCyan);
        w.surface->LoadItem(
            "<p align=\"center\"><font size=\"5\" color=\"#003399\"><b>Вопрос 1.</b></font></p>"
            "<p>Найдите <i>значение</i> выражения x<sup>2</sup> + y<sub>1</sub> и "
            "<u>подчеркните</u> ответ. <img src=\"pic.png\" align=\"middle\"></p>"
            "<table border=\"1\" cellpadding=\"4\"><tr><td>Сторона</td><td>Длина, см</td></tr>"
            "<tr><td>АБ</td><td>12</td></tr></table>");
        QTRY_VERIFY(w.Js("document.images[0].naturalWidth === 60").toBool());
        w.FocusText();
        w.Select("Вопрос");
        // Waits for the bar to show the selection's state, so that the saved picture has the Bold
        // button pressed.
        QTRY_VERIFY(w.Action("BoldActn").isChecked());
        // Polls a point 60 pixels below the bar's height at half the width, until the page there
        // is no longer plain white.
        QTRY_VERIFY(w.window.grab().toImage().pixelColor(w.window.width() / 2, w.bar->height() + 60) !=
                    QColor(Qt::white));
        // The view paints a moment after it has the content.
        QTest::qWait(300);
        desktop::testing::SaveWindowPng(w.window, "html-edit-tools");

        WhenModal([&](QDialog& dialog) {
            // The dialog needs a moment to paint itself before it can be grabbed.
            QTest::qWait(100);
            QPixmap picture = w.window.grab();
            QPainter painter(&picture);
            // The dialog is a window of its own and is missing from the grab of the main one, so
            // it is drawn in at its offset: a dialog at (300, 200) over a window at (100, 50) goes
            // to (200, 150).
            painter.drawPixmap(dialog.frameGeometry().topLeft() - w.window.geometry().topLeft(), dialog.grab());
            // The painter must be done with the pixmap before the label takes it.
            painter.end();
            QLabel shot;
            shot.setPixmap(picture);
            shot.resize(picture.size());
            desktop::testing::SaveWindowPng(shot, "html-edit-tools-font");
            Press(dialog, "CancelBtn");
        });
        w.Action("FontActn").trigger();
        // Cancelling the font dialog must leave the text as it was loaded.
        QVERIFY(!w.surface->IsModified());
    }
};

}  // namespace zelmora::editor

// The include below has to come after the class, because moc's code for it needs the full
// declaration.
ZELMORA_QT_TEST_MAIN(zelmora::editor::HtmlEditToolsTest)
#include "HtmlEditToolsTest.moc"
