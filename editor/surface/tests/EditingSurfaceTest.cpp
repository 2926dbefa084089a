/*
 * Drives the editing surface through a real browser page and checks the HTML that comes out of it.
 * A fixture builds a shown panel, a profile and a temporary folder; a test loads an item, places
 * the selection by script, acts through the surface's methods or through Qt key and mouse events,
 * and reads the body back. The page answers input in its own time, so effects of keys, clicks and
 * loading are polled with the QTRY macros, while the result of a direct call is compared at once.
 * Messages go to a shared dialogs object, which has to be cleared between tests.
 */
#include "editor/surface/EditingSurface.h"

#include "desktop/Dialogs.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"
#include "editor/surface/MyCustomWB.h"
#include "platform/Errors.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <filesystem>
#include <memory>

namespace zelmora::editor {

namespace fs = std::filesystem;

namespace {

// The body's HTML as one run, so that a test sees what the page wrote before the content filter.
TSXContentList PassThrough(const std::string& html)
{
    // Body() looks at item 0 alone, so the whole page must stay in a single item for the
    // comparisons to be complete.
    TSXContentList list;
    list.AddItem(TSXContentItem::kHtml, html);
    return list;
}

// One surface on a shown panel, in a working folder and an off-the-record profile of its own;
// the members go in reverse order, so the page is gone before its profile.
struct Fixture {
    // Declared first and so removed last: the page may load pictures from this folder for as long
    // as it lives.
    QTemporaryDir work;
    QWebEngineProfile profile;
    QWidget panel;
    // Held by pointer because it can be built only in the constructor's body, once the panel is
    // shown.
    std::unique_ptr<TEditingSurface> surface;

    // The panel is sized, shown and active before the surface is built on it. A panel that stays
    // inactive gives a warning and no failure, so tests that need no focus can still run.
    explicit Fixture(TSurfaceLimits limits = {})
    {
        panel.resize(640, 420);
        panel.show();
        panel.activateWindow();
        if (!QTest::qWaitForWindowActive(&panel))
            qWarning("the panel did not become active: focus tests will fail");
        surface = std::make_unique<TEditingSurface>(panel, &profile, Folder(), limits);
        // Set before a test loads its first item, so that Body() compares the page's own HTML and
        // not the content filter's.
        surface->SetFilter(PassThrough);
    }

    fs::path Folder() const { return fs::path(work.path().toStdString()); }
    // An empty list gives a null string instead of an access to item 0. A test that uses the
    // content filter has to read the list itself, since that filter can split the body into
    // several items.
    QString Body() const
    {
        const TSXContentList list = surface->ReadBack();
        return list.Count() == 0 ? QString() : QString::fromStdString(list.Items(0).Text);
    }
    // The script's value comes back as the result of the call, so a condition in the page can be
    // polled inside QTRY_VERIFY.
    QVariant Js(const QString& script) const { return surface->Call(script); }
    // Selects the first occurrence of `text` in the document.
    void Select(const QString& text) const
    {
        // Text nodes are searched one by one, so text that is split by a tag is not found; the
        // script then returns false and leaves the selection alone. Offsets are UTF-16 units in
        // both JavaScript and QString, so the sizes agree: in "Было слово здесь" the word "слово"
        // starts at 5 and the range ends at 5 + 5 = 10.
        Js("(() => { const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);"
           " while (walker.nextNode()) { const at = walker.currentNode.data.indexOf(" + ScriptString(text) + ");"
           "   if (at >= 0) { const range = document.createRange();"
           "     range.setStart(walker.currentNode, at); range.setEnd(walker.currentNode, at + " +
           QString::number(text.size()) + ");"
           "     const s = getSelection(); s.removeAllRanges(); s.addRange(range); return true; } }"
           " return false; })()");
    }
    // Input for the page has to go to the view's focus proxy, the inner widget that takes it, and
    // not to the view. Every call also moves the focus to the browser, which matters to tests that
    // watch the focus.
    QWidget& Keyboard() const
    {
        surface->Browser().setFocus();
        return *surface->Browser().focusProxy();
    }
};

// A plain picture of the given size and colour, as PNG bytes.
QByteArray PngBytes(int width, int height, Qt::GlobalColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before the picture is encoded into it; it writes
    // straight into `bytes`.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The file is closed, and so flushed, when it goes out of scope, which is before the caller lets a
// page load it. Returning the path lets a caller write and name a source in one expression.
fs::path WritePng(const fs::path& path, int width, int height, Qt::GlobalColor color)
{
    QFile file(QString::fromStdString(path.string()));
    file.open(QIODevice::WriteOnly);
    file.write(PngBytes(width, height, color));
    return path;
}

// Types text as key presses that carry it; QTest's own typing knows ASCII letters only.
void Type(QWidget& keyboard, const QString& text)
{
    // One event pair is sent for each UTF-16 unit, which is enough for the Cyrillic and Greek
    // letters used here but would split a surrogate pair. Sending delivers the events to the
    // widget at once, yet the page handles them later, so callers poll for the result.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&keyboard, &press);
        QCoreApplication::sendEvent(&keyboard, &release);
    }
}

// A file that cannot be opened gives an empty array, which then differs from the real picture it
// is compared with.
QByteArray ReadBytes(const fs::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace

// The editing surface in a real browser view, offscreen: what each edit writes into the item's
// HTML, the modified flag, the keys, pictures and symbols.
class EditingSurfaceTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row. The dialogs object outlives
    // the fixtures, so a message left in it would spoil the counts of a later test.
    void cleanup() { desktop::TDialogs::Instance().ClearRecord(); }

    // An empty `value` stands for a command without an argument. The expected text includes the
    // body element, because the pass-through filter hands on all that the page wrote.
    void FormattingCommandsWriteTheStoredVocabulary_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        const QString para = "<p>Было слово здесь</p>";
        QTest::newRow("bold") << "Bold" << "" << para << "<body><p>Было <b>слово</b> здесь</p></body>";
        QTest::newRow("italic") << "Italic" << "" << para << "<body><p>Было <i>слово</i> здесь</p></body>";
        QTest::newRow("underline") << "Underline" << "" << para << "<body><p>Было <u>слово</u> здесь</p></body>";
        QTest::newRow("superscript") << "Superscript" << "" << para << "<body><p>Было <sup>слово</sup> здесь</p></body>";
        QTest::newRow("subscript") << "Subscript" << "" << para << "<body><p>Было <sub>слово</sub> здесь</p></body>";
        QTest::newRow("font name") << "FontName" << "Liberation Serif" << para
                                   << "<body><p>Было <font face=\"Liberation Serif\">слово</font> здесь</p></body>";
        QTest::newRow("font size") << "FontSize" << "5" << para
                                   << "<body><p>Было <font size=\"5\">слово</font> здесь</p></body>";
        QTest::newRow("colour") << "ForeColor" << "#ff0000" << para
                                << "<body><p>Было <font color=\"#ff0000\">слово</font> здесь</p></body>";
        // Alignment belongs to the block: one word is selected, yet the whole paragraph gets the
        // attribute. Bare text has no block to carry it, so the next row expects a paragraph to be
        // made around the text.
        QTest::newRow("centre a paragraph") << "JustifyCenter" << "" << para
                                            << "<body><p align=\"center\">Было слово здесь</p></body>";
        QTest::newRow("right-align bare text") << "JustifyRight" << "" << "Было слово здесь"
                                               << "<body><p align=\"right\">Было слово здесь</p></body>";
        // Going back to the left writes align="left" and does not drop the attribute.
        QTest::newRow("left-align a centred paragraph")
            << "JustifyLeft" << "" << "<p align=\"center\">Было слово здесь</p>"
            << "<body><p align=\"left\">Было слово здесь</p></body>";
    }

    void FormattingCommandsWriteTheStoredVocabulary()
    {
        QFETCH(QString, command);
        QFETCH(QString, value);
        QFETCH(QString, html);
        QFETCH(QString, expected);
        Fixture f;
        f.surface->LoadItem(html.toStdString());
        f.Select("слово");
        // An empty value becomes nullopt, so "Bold" goes out without an argument while "FontSize"
        // goes out with "5".
        f.surface->ExecCommand(command.toStdString(),
                               value.isEmpty() ? std::nullopt : std::optional<std::string>(value.toStdString()));
        // No polling is needed: the command's change must be visible to the very next read.
        QCOMPARE(f.Body(), expected);
        QVERIFY(f.surface->IsModified());
        // The cached state follows the selection, so the window's refresh shows the command.
        QTRY_VERIFY(f.surface->CommandState(command.toStdString()).Enabled);
        const std::string name = command.toStdString();
        if (command == "ForeColor") {
            // The colour has an accessor of its own and comes as a number with red in the high
            // byte, so "#ff0000" is expected as 0xFF0000.
            QTRY_COMPARE(f.surface->ForeColor(), std::optional<std::uint32_t>(0xFF0000));
        } else if (!value.isEmpty()) {
            // A command with a value reports that value in the form it was given, so the size is
            // compared as the string "5" and not as a number.
            QTRY_COMPARE(f.surface->CommandState(name).Value, std::optional<std::string>(value.toStdString()));
        } else {
            QTRY_VERIFY(f.surface->CommandState(name).State);
            // Moving the selection out of a formatted word is reported as well.
            if (!command.startsWith("Justify")) {
                // Alignment is left out of this step because "Было" stands in the same paragraph
                // as "слово": its state rightly stays on when the selection moves there.
                f.Select("Было");
                QTRY_VERIFY(!f.surface->CommandState(name).State);
            }
        }
    }

    // Chromium's own choices would store divs and styles, which the vocabulary has no room for.
    void TypingKeepsToTheStoredVocabulary()
    {
        Fixture f;
        // An empty item has no paragraph yet, so the first one has to come from the typing itself.
        f.surface->LoadItem("");
        f.surface->Focus();
        // The page must have the focus before keys are sent, or the first letters could go
        // missing.
        QTRY_VERIFY(f.Js("document.hasFocus()").toBool());
        Type(f.Keyboard(), "Первая");
        // Return goes as a real key code, since it has to split the paragraph and not insert a
        // character.
        QTest::keyClick(&f.Keyboard(), Qt::Key_Return);
        Type(f.Keyboard(), "вторая");
        QTRY_COMPARE(f.Body(), QString("<body><p>Первая</p><p>вторая</p></body>"));
        f.Select("вторая");
        // The selection must survive the first command for the second to work on the same word.
        // The paragraph takes the alignment and the word takes the bold tag, while the first
        // paragraph stays as it was.
        f.surface->ExecCommand("JustifyCenter");
        f.surface->ExecCommand("Bold");
        QCOMPARE(f.Body(), QString("<body><p>Первая</p><p align=\"center\"><b>вторая</b></p></body>"));
    }

    void ModifiedMeansChangedSinceTheLastBaseline()
    {
        Fixture f;
        f.surface->LoadItem("<p>Текст <b>вопроса</b></p>");
        QVERIFY(!f.surface->IsModified());
        // Reading back at once gives the whole body to the filter, and changes nothing.
        std::string filtered;
        // This filter notes what it was given and returns something else, so the two checks below
        // can tell the filter's input from its output.
        f.surface->SetFilter([&](const std::string& html) {
            filtered = html;
            return PassThrough("<p>после фильтра</p>");
        });
        // The caller gets the filter's result, not the page's text.
        QCOMPARE(f.surface->ReadBack().All(), PassThrough("<p>после фильтра</p>").All());
        QCOMPARE(filtered, std::string("<body><p>Текст <b>вопроса</b></p></body>"));
        QVERIFY(!f.surface->IsModified());
        f.surface->SetFilter(PassThrough);

        // Offset 1 in the body is the place behind its first child, so the caret stands after the
        // only paragraph and the typing changes the item.
        f.Js("zelmora.focus(); getSelection().collapse(document.body, 1)");
        Type(f.Keyboard(), "ещё");
        QTRY_VERIFY(f.surface->IsModified());
        // The reported flag follows the page with a delay and is polled in both directions.
        // IsModified() must already be right on return from TakeBaseline(), so it is checked there
        // without waiting.
        QTRY_VERIFY(f.surface->LastReportedModified());
        QVERIFY(f.Body().contains("ещё"));
        f.surface->TakeBaseline();
        QVERIFY(!f.surface->IsModified());
        QTRY_VERIFY(!f.surface->LastReportedModified());

        // The flag can be set with no change to the text; loading another item clears it again.
        f.surface->SetChanged();
        QVERIFY(f.surface->IsModified());
        f.surface->LoadItem("<p>Другой</p>");
        QVERIFY(!f.surface->IsModified());
    }

    // Keys and modifiers travel through the table as plain integers and are cast back to the Qt
    // types in the test.
    void KeysReachTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "escape";
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier) << "new";
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << "save";
        QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << "save and close";
    }

    void KeysReachTheWindow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        Fixture f;
        QStringList heard;
        int keyDowns = 0;
        // Counts key presses whether or not a shortcut handler takes them as well.
        f.surface->Keys.KeyDown = [&](int, bool, bool, bool) { ++keyDowns; };
        f.surface->Keys.Escape = [&] { heard << "escape"; };
        f.surface->Keys.New = [&] { heard << "new"; };
        f.surface->Keys.Save = [&] { heard << "save"; };
        f.surface->Keys.SaveAndClose = [&] { heard << "save and close"; };
        f.surface->LoadItem("<p>x</p>");
        // Offset 1 in the paragraph puts the caret behind "x", so the letter typed later must give
        // "xy".
        f.Js("zelmora.focus(); getSelection().collapse(document.body.firstChild, 1)");
        QTest::keyClick(&f.Keyboard(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The plain Y shows that the page still takes input after the shortcut. It also orders the
        // checks: once "xy" is there, the shortcut sent before it has been through the page too,
        // and it has written no character of its own.
        QTest::keyClick(&f.Keyboard(), Qt::Key_Y);
        QTRY_COMPARE(f.Body(), QString("<body><p>xy</p></body>"));
        // The whole list is compared, so Ctrl+Shift+S must call the save-and-close handler and
        // must not call the save handler besides.
        QTRY_COMPARE(heard, QStringList{expected});
        // Two is the least that can be right, the shortcut's key and Y; further key presses do no
        // harm.
        QTRY_VERIFY(keyDowns >= 2);
    }

    void APictureIsCopiedInAndShownFromTheWorkingFolder()
    {
        Fixture f;
        const QTemporaryDir elsewhere;
        // The source lies outside the working folder and has a Cyrillic name, so neither its place
        // nor its name can help the page to find it.
        const fs::path source = WritePng(fs::path(elsewhere.path().toStdString()) / "рисунок.png", 40, 30, Qt::red);
        f.surface->LoadItem("<p>До</p>");
        f.Js("getSelection().collapse(document.body.firstChild, 1)");
        // The returned name is that of the copy, relative to the working folder, and it is what
        // the page stores as the source.
        const std::string name = f.surface->InsertImage(source, "left");
        // The copy is compared byte for byte, so a picture that was encoded again would fail.
        QCOMPARE(ReadBytes(f.Folder() / name), ReadBytes(source));
        // A relative name resolves in the working folder.
        QTRY_COMPARE(f.Js("document.images[0].naturalWidth").toInt(), 40);
        // The test gave no size: 40 and 30 come from the loaded picture. That is why the body is
        // read only after the natural width is known.
        QCOMPARE(f.Body(), QString("<body><p>До<img src=\"%1\" align=\"left\" width=\"40\" height=\"30\"></p></body>")
                               .arg(name.c_str()));
    }

    void TheSelectedPictureIsReadAndWrittenByAttribute()
    {
        Fixture f;
        WritePng(f.Folder() / "pic.png", 40, 30, Qt::blue);
        // Both pictures show the same file and differ only in the marker in `alt`, so picture 0 is
        // the answer field and picture 1 is the ordinary one.
        f.surface->LoadItem("<p>Ответ: <img src=\"pic.png\" alt=\"###ANSW!###\"> и <img src=\"pic.png\"></p>");
        // Both must be loaded first, because the sizes read below are not written in the HTML and
        // have to come from the file.
        QTRY_VERIFY(f.Js("Array.from(document.images).every(i => i.naturalWidth === 40)").toBool());
        QVERIFY(!f.surface->GetSelectedImage());
        // The answer field's marker is never a picture, even when clicked.
        f.Js("zelmora.selectPicture(0)");
        QVERIFY(!f.surface->GetSelectedImage());
        // Selecting the second picture works although the attempt on the first one was refused.
        f.Js("zelmora.selectPicture(1)");
        std::optional<TSurfacePicture> picture = f.surface->GetSelectedImage();
        QVERIFY(picture);
        // Attribute names are given in capitals and still match the page's lower-case ones.
        QCOMPARE(picture->GetAttribute("SRC"), std::string("pic.png"));
        // An attribute that is not there reads as an empty string.
        QCOMPARE(picture->GetAttribute("ALIGN"), std::string());
        QCOMPARE(picture->GetAttribute("WIDTH"), std::string("40"));
        QCOMPARE(picture->GetAttribute("HEIGHT"), std::string("30"));
        picture->SetAttribute("ALIGN", "right");
        picture->SetAttribute("WIDTH", "80");
        // A height of 0 leaves no height attribute behind, while the width of 80 set before it
        // stays.
        picture->SetAttribute("HEIGHT", "0");
        QCOMPARE(picture->GetAttribute("WIDTH"), std::string("80"));
        // The element is read straight from the page, because reading the body back would write
        // the known sizes into it first and hide what SetAttribute() did.
        QCOMPARE(f.Js("document.images[1].outerHTML").toString(),
                 QString("<img src=\"pic.png\" align=\"right\" width=\"80\">"));
        QTRY_VERIFY(f.surface->CommandState("Bold").Enabled);
    }

    // A size that is not known yet (a missing file) must not be written as 0: the picture would vanish.
    void ReapplyingWritesKnownSizesAndNeverZero()
    {
        Fixture f;
        WritePng(f.Folder() / "pic.png", 40, 30, Qt::green);
        f.surface->LoadItem("<p><img src=\"pic.png\" align=\"middle\"><img src=\"missing.png\">"
                            "<img src=\"missing.png\" width=\"50\"></p>");
        // Only picture 0 is awaited: the other two name a missing file and will never have a
        // natural width.
        QTRY_VERIFY(f.Js("document.images[0].naturalWidth === 40").toBool());
        // Three cases in one line: a loaded picture gets 40 and 30, a missing one without a size
        // stays without, and a missing one with a width of 50 keeps it and gets no height.
        QCOMPARE(f.Body(), QString("<body><p><img src=\"pic.png\" align=\"middle\" width=\"40\" height=\"30\">"
                                   "<img src=\"missing.png\"><img src=\"missing.png\" width=\"50\"></p></body>"));
    }

    // Every picture gets its options written back by the picture dialogs' rules before the text is read.
    void ReadingBackWritesPictureSizesByThePictureRules_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("expected");
        // With no size of its own the picture takes that of the file, 40 by 30.
        QTest::newRow("loaded, no size") << "<img src=\"pic.png\">"
                                         << "<img src=\"pic.png\" width=\"40\" height=\"30\">";
        // A size that is written wins over the file's, and the unit goes: "80px" becomes "80".
        QTest::newRow("loaded, size in pixels") << "<img src=\"pic.png\" width=\"80px\" height=\"60\">"
                                                << "<img src=\"pic.png\" width=\"80\" height=\"60\">";
        // Zero is dropped with and without a unit, so both attributes disappear.
        QTest::newRow("zero size would hide it") << "<img src=\"missing.png\" width=\"0\" height=\"0px\">"
                                                 << "<img src=\"missing.png\">";
        // The percent sign has to survive: as a plain 50 the width would mean pixels.
        QTest::newRow("percentage kept") << "<img src=\"missing.png\" width=\"50%\">"
                                         << "<img src=\"missing.png\" width=\"50%\">";
        QTest::newRow("alignment kept as written") << "<img src=\"missing.png\" align=\"center\">"
                                                   << "<img src=\"missing.png\" align=\"center\">";
        // The marker cannot be selected as a picture, yet its size is written like any other, and
        // its alignment keeps its capitals.
        QTest::newRow("answer field marker too")
            << "<img src=\"pic.png\" alt=\"###ANSW!###\" align=\"ABSMIDDLE\">"
            << "<img src=\"pic.png\" alt=\"###ANSW!###\" align=\"ABSMIDDLE\" width=\"40\" height=\"30\">";
    }

    void ReadingBackWritesPictureSizesByThePictureRules()
    {
        QFETCH(QString, picture);
        QFETCH(QString, expected);
        Fixture f;
        WritePng(f.Folder() / "pic.png", 40, 30, Qt::green);
        f.surface->LoadItem(("<p>" + picture + "</p>").toStdString());
        // `complete` turns true for a picture that failed to load as well, so the wait also ends
        // in the rows with a missing file, where a natural width would never come.
        QTRY_VERIFY(f.Js("Array.from(document.images).every(i => i.complete)").toBool());
        QCOMPARE(f.Body(), "<body><p>" + expected + "</p></body>");
    }

    // Unless a test gives another, the surface reads back through the editor's content filter: the
    // items for the question and answer editors, the joined text for the message editor.
    void ReadBackGoesThroughTheContentFilter()
    {
        Fixture f;
        f.surface->SetFilter(nullptr);
        // The filter has three things to do here: turn the centring style into an align attribute,
        // drop the span while keeping the bold text in it, and cut the text at the answer field.
        f.surface->LoadItem("<p style=\"text-align: center;\">Вопрос <span class=\"x\"><b>1</b></span></p>"
                            "<p>Ответ: <img src=\"pic.png\" alt=\"###ANSW!###\"> и всё</p>");
        const TSXContentList content = f.surface->ReadBack();
        // The cut goes through the second paragraph: it opens at the end of item 0 and closes in
        // item 2, so no item can be taken for complete HTML.
        QCOMPARE(content.Count(), 3);
        QCOMPARE(content.Items(0).Text, std::string("<p align=\"center\">Вопрос <b>1</b></p><p>Ответ: "));
        QCOMPARE(content.Items(1).Kind, TSXContentItem::kAnswerField);
        QCOMPARE(content.Items(2).Text, std::string(" и всё</p>"));
        // In the joined text the answer field leaves nothing behind, and each of the two text
        // items is followed by a line break.
        QCOMPARE(f.surface->ReadBackText(),
                 std::string("<p align=\"center\">Вопрос <b>1</b></p><p>Ответ: \r\n и всё</p>\r\n"));
    }

    void ASymbolReplacesTheSelectedPictureInItsOwnFace()
    {
        Fixture f;
        WritePng(f.Folder() / "pic.png", 40, 30, Qt::blue);
        f.surface->LoadItem("<p>Угол <img src=\"pic.png\"> равен</p>");
        // A selected picture is replaced by the symbol; the spaces on both sides of it must stay.
        f.Js("zelmora.selectPicture(0)");
        QVERIFY(f.surface->GetSelectedImage());
        f.surface->InsertSymbol("α", "Symbol");
        QCOMPARE(f.Body(), QString("<body><p>Угол <font face=\"Symbol\">α</font> равен</p></body>"));
        // After a symbol a font name is pending until it is applied. Applying one ends that state,
        // and the replaced picture is no longer selected.
        QVERIFY(f.surface->PendingFontName());
        f.surface->ApplyPendingFontName("DejaVu Sans");
        QVERIFY(!f.surface->PendingFontName());
        QVERIFY(!f.surface->GetSelectedImage());
    }

    // What is typed after a symbol is the text's own, not the symbol's font: also when no face is shown
    // to apply again, and also after a symbol inserted in the middle of a word.
    void TextTypedAfterASymbolStaysOutOfItsFont()
    {
        Fixture f;
        f.surface->LoadItem("<p>Угол равен</p>");
        // "Угол равен" has 10 characters, so offset 10 puts the caret at the very end of the text.
        f.Js("zelmora.focus(); getSelection().collapse(document.body.firstChild.firstChild, 10)");
        f.surface->Focus();
        f.surface->InsertSymbol("α", "Symbol");
        f.surface->ApplyPendingFontName("");
        Type(f.Keyboard(), " и β");
        // A space that ends the line is kept as the browser keeps one there.
        QTRY_COMPARE(f.Body(), QString("<body><p>Угол равен<font face=\"Symbol\">α</font>&nbsp;и β</p></body>"));
        f.Select("Угол");
        // The caret now stands inside the text node, between "Угол" and the space before "равен".
        f.Js("getSelection().collapseToEnd()");
        // This time no pending face is applied before typing, and the letter must stay out of the
        // symbol's font all the same.
        f.surface->InsertSymbol("∠", "DejaVu Sans");
        Type(f.Keyboard(), "A");
        QTRY_COMPARE(f.Body(),
                     QString("<body><p>Угол<font face=\"DejaVu Sans\">∠</font>A равен<font face=\"Symbol\">α</font>&nbsp;и β</p></body>"));
    }

    void PastedPicturesAreSavedIntoTheWorkingFolderOrRefused()
    {
        Fixture f;
        f.surface->LoadItem("<p>Текст</p>");
        f.Js("zelmora.focus(); getSelection().collapse(document.body.firstChild, 1)");
        const QByteArray png = PngBytes(20, 10, Qt::magenta);
        // Created with new because the clipboard takes ownership of the data in setMimeData().
        auto* mime = new QMimeData;
        // One picture carries its bytes in the HTML and can be saved; the other only names a place
        // on the network and is to be refused.
        mime->setHtml("<img src=\"data:image/png;base64," + QString::fromLatin1(png.toBase64()) +
                      "\"><img src=\"http://example.org/far.png\">");
        QGuiApplication::clipboard()->setMimeData(mime);
        // The answer is set before the paste, so that it is ready when the refusal message comes
        // up.
        desktop::TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        f.surface->Browser().setFocus();
        f.surface->Page().triggerAction(QWebEnginePage::Paste);
        // A colon in the source would mean a data or network address. One picture without a colon
        // shows that the first was saved under a file name and the second was removed.
        QTRY_VERIFY(f.Js("document.images.length === 1 && !document.images[0].getAttribute('src').includes(':')").toBool());
        const QString name = f.Js("document.images[0].getAttribute('src')").toString();
        // The saved file holds the pasted bytes themselves, not a picture encoded again.
        QCOMPARE(ReadBytes(f.Folder() / name.toStdString()), png);
        QTRY_VERIFY(f.Js("document.images[0].naturalWidth === 20").toBool());
        QTRY_COMPARE(desktop::TDialogs::Instance().AskedMessages().size(), 1);
        QVERIFY(desktop::TDialogs::Instance().AskedMessages()[0].contains("http://example.org/far.png"));
    }

    void DroppedPictureFilesAreSavedAndOtherFilesRefused()
    {
        Fixture f;
        f.surface->LoadItem("<p>Текст</p>");
        const QByteArray png = PngBytes(12, 8, Qt::cyan);
        desktop::TDialogs::Instance().SetNextAnswer(QMessageBox::Ok);
        // The drop is made inside the page: the bytes go in as base64 and are turned back into a
        // file there. The drop point lies one pixel inside the paragraph's right edge and two
        // below its top, so it falls on the paragraph.
        f.Js("(() => { const bytes = Uint8Array.from(atob('" + QString::fromLatin1(png.toBase64()) +
             "'), c => c.charCodeAt(0));"
             " const data = new DataTransfer();"
             " data.items.add(new File([bytes], 'снимок.png', {type: 'image/png'}));"
             " data.items.add(new File(['text'], 'заметка.txt', {type: 'text/plain'}));"
             " const p = document.body.firstChild.getBoundingClientRect();"
             " document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true,"
             "   clientX: p.right - 1, clientY: p.top + 2})); })()");
        // The saved file gets a new name of eight digits or capital letters, not the name of the
        // dropped one.
        QTRY_VERIFY(f.Js("document.images.length === 1 && /^[0-9A-Z]{8}\\.png$/.test(document.images[0].getAttribute('src'))").toBool());
        const QString name = f.Js("document.images[0].getAttribute('src')").toString();
        QCOMPARE(ReadBytes(f.Folder() / name.toStdString()), png);
        QTRY_COMPARE(desktop::TDialogs::Instance().AskedMessages().size(), 1);
        // The refusal names the text file, so the user can tell which of the two was left out.
        QVERIFY(desktop::TDialogs::Instance().AskedMessages()[0].contains("заметка.txt"));
    }

    void WaitsForTheBrowserAreBounded()
    {
        try {
            // The first limit bounds the preparation of the browser, the second each later answer.
            // With 1 ms for the first, the constructor has to throw.
            Fixture hurried(TSurfaceLimits{std::chrono::milliseconds(1), std::chrono::seconds(5)});
            QFAIL("a browser cannot be ready within a millisecond");
        } catch (const Error& error) {
            QCOMPARE(QString(error.what()), QString("Не удается подготовить поле редактирования: браузер не ответил за 0.001 с"));
        }
        // The limits are now the other way round: ample time to start, but 200 ms for an answer.
        Fixture f(TSurfaceLimits{std::chrono::seconds(20), std::chrono::milliseconds(200)});
        f.surface->LoadItem("<p>Текст</p>");
        // A page busy for longer than the limit.
        f.surface->Page().runJavaScript("(() => { const end = Date.now() + 1500; while (Date.now() < end) {} })()");
        // The page is busy for 1500 ms, so the wait for the baseline has to give up after 200 ms
        // and report "0.2 с".
        try {
            f.surface->TakeBaseline();
            QFAIL("the baseline waited past its limit");
        } catch (const Error& error) {
            QCOMPARE(QString(error.what()), QString("Поле редактирования не ответило за 0.2 с"));
        }
        // While the page cannot answer, the item counts as modified, so that no change is lost by
        // taking silence for a no.
        QVERIFY(f.surface->IsModified());
        // The busy loop ends after about 1.5 s, well within the 5 s allowed, and then the flag
        // must come right without another call.
        QTRY_VERIFY_WITH_TIMEOUT(!f.surface->IsModified(), 5000);
    }

    void AClickSelectsAPictureButNeverAnAnswerField()
    {
        Fixture f;
        WritePng(f.Folder() / "pic.png", 40, 30, Qt::blue);
        f.surface->LoadItem("<p><img src=\"pic.png\" alt=\"###ANSW!###\"> <img src=\"pic.png\"></p>");
        QTRY_VERIFY(f.Js("Array.from(document.images).every(i => i.naturalWidth === 40)").toBool());
        // The page measures boxes from the top left of its view, and the result serves directly as
        // a position in the input widget. For a 40 by 30 picture the centre is 20 right of and 15
        // below its corner.
        const auto centre = [&](int index) {
            const QVariantList box = f.Js(QString("(() => { const r = document.images[%1].getBoundingClientRect();"
                                                  " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                              .arg(index))
                                         .toList();
            return QPoint(box[0].toInt(), box[1].toInt());
        };
        QTest::mouseClick(&f.Keyboard(), Qt::LeftButton, {}, centre(0));
        // There is no event to poll for when nothing should happen, so the click gets a fixed time
        // to reach the page.
        QTest::qWait(100);
        QVERIFY(!f.surface->GetSelectedImage());
        QTest::mouseClick(&f.Keyboard(), Qt::LeftButton, {}, centre(1));
        QTRY_VERIFY(f.surface->GetSelectedImage().has_value());
        // Typing over the selected picture replaces it, as with any selection.
        Type(f.Keyboard(), "Ж");
        // The answer field survives with its size written, the second picture has given way to the
        // letter, and the space between them is now a non-breaking one.
        QTRY_COMPARE(f.Body(), QString("<body><p><img src=\"pic.png\" alt=\"###ANSW!###\" width=\"40\" height=\"30\">&nbsp;Ж</p></body>"));
    }

    void TheWindowReplacesTheContextMenuAndFollowsTheFocus()
    {
        Fixture f;
        // It lives on the stack with the panel as parent. Being declared after the fixture it is
        // destroyed first and takes itself off the panel, so it is not deleted twice.
        QLineEdit other(&f.panel);
        other.show();
        int entered = 0;
        int left = 0;
        std::optional<QPoint> menuAt;
        TMyCustomWB& browser = f.surface->Browser();
        browser.OnEnter = [&] { ++entered; };
        browser.OnExit = [&] { ++left; };
        browser.OnShowContextMenu = [&](const QPoint& at) { menuAt = at; };
        f.surface->LoadItem("<p>Текст</p>");
        f.surface->Focus();
        // At least one call is asked for, because the focus may come more than once.
        QTRY_VERIFY(entered >= 1);
        other.setFocus();
        QTRY_VERIFY(left >= 1);

        QTest::mouseClick(&f.Keyboard(), Qt::RightButton, {}, QPoint(20, 20));
        QTRY_VERIFY(menuAt.has_value());
        // The handler gets the position in screen coordinates, ready for opening a menu there.
        QCOMPARE(*menuAt, browser.mapToGlobal(QPoint(20, 20)));
        QVERIFY(!QApplication::activePopupWidget());

        // Without a handler the browser's own menu comes up.
        browser.OnShowContextMenu = nullptr;
        QTest::mouseClick(&f.Keyboard(), Qt::RightButton, {}, QPoint(20, 20));
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        // An open popup keeps the input to itself, so it is closed before the fixture goes.
        QApplication::activePopupWidget()->close();
    }

    // Saves a picture for the eye. Its own checks go no further than that the picture has loaded
    // and the panel has been painted.
    void ThePictureOfAFormattedItem()
    {
        Fixture f;
        f.panel.resize(560, 300);
        WritePng(f.Folder() / "pic.png", 60, 40, Qt::darkCyan);
        f.surface->LoadItem(
            "<p align=\"center\"><font size=\"5\" color=\"#003399\"><b>Вопрос 1.</b></font></p>"
            "<p>Найдите <i>значение</i> выражения x<sup>2</sup> + y<sub>1</sub> и "
            "<u>подчеркните</u> ответ. <img src=\"pic.png\" align=\"middle\"></p>"
            "<table border=\"1\" cellpadding=\"4\"><tr><td>Сторона</td><td>Длина, см</td></tr>"
            "<tr><td>АБ</td><td>12</td></tr></table>");
        QTRY_VERIFY(f.Js("document.images[0].naturalWidth === 60").toBool());
        // Polls one point near the top, at half the width, where the centred heading stands; at a
        // width of 560 it is (280, 20).
        QTRY_VERIFY(f.panel.grab().toImage().pixelColor(f.panel.width() / 2, 20) != QColor(Qt::white));
        // The view paints a moment after it has the content.
        QTest::qWait(300);
        desktop::testing::SaveWindowPng(f.panel, "editing-surface");
    }
};

}  // namespace zelmora::editor

// The class is declared in a source file, so the code that moc writes for it has to be included
// below, after the class.
ZELMORA_QT_TEST_MAIN(zelmora::editor::EditingSurfaceTest)
#include "EditingSurfaceTest.moc"
