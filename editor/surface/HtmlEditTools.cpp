/*
 * Connects the formatting actions, font boxes and colour palette of an editor window to its
 * editing surface. Commands go out through slots wrapped in Guarded, which shows an Error as a
 * message. States come back through Refresh, which EditToolsView feeds: a report of the surface or
 * a change of focus queues one refresh, and that refresh sets the widgets. AddBoxes is a separate
 * step after construction, so code that uses the boxes, the bar or the palette has to allow for
 * their absence. Widgets are updated with signals blocked where an update could otherwise look
 * like the author's choice.
 */
#include "editor/surface/HtmlEditTools.h"

#include "desktop/Dialogs.h"
#include "desktop/ToolIcons.h"
#include "editor/dialogs/FontLists.h"
#include "editor/dialogs/IMGOptionsDlg.h"
#include "editor/dialogs/InsertImgDlg.h"
#include "editor/dialogs/SelectFontDlg.h"
#include "editor/surface/EditingSurface.h"
#include "editor/surface/MyCustomWB.h"
#include "platform/Errors.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

#include <array>

namespace zelmora::editor {

namespace {

// The drawing functions below use coordinates laid out for this size, so changing it alone would
// not scale the pictures.
constexpr int kIconSize = 20;

// The glyphs of the text formats are drawn, as Russian word processors show them (Ж, К, Ч); the
// other commands take their icons from the theme that comes with the program.
QIcon DrawnIcon(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor("#202020"), 1.4));
    draw(painter);
    return QIcon(pixmap);
}

QIcon LetterIcon(const QString& text, bool bold, bool italic, bool underline, int size = 13)
{
    return DrawnIcon([=](QPainter& p) {
        QFont font("DejaVu Serif");
        font.setPixelSize(size);
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        p.setFont(font);
        p.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, text);
    });
}

QIcon ScriptIcon(bool super)
{
    return DrawnIcon([=](QPainter& p) {
        QFont font("DejaVu Serif");
        font.setPixelSize(12);
        p.setFont(font);
        p.drawText(QRect(1, 3, 10, 14), Qt::AlignCenter, "x");
        font.setPixelSize(8);
        p.setFont(font);
        // The raised digit takes rows 1 to 9 and the lowered one rows 10 to 18, beside an x whose
        // box covers rows 3 to 16.
        p.drawText(QRect(11, super ? 1 : 10, 8, 9), Qt::AlignCenter, "2");
    });
}

QIcon PictureFormatIcon()
{
    return DrawnIcon([=](QPainter& p) {
        p.setBrush(QColor("#cfe6ff"));
        p.drawRect(2, 4, 16, 12);
        p.setBrush(QColor("#3c8c3c"));
        p.drawPolygon(QPolygon({QPoint(3, 15), QPoint(8, 8), QPoint(12, 13), QPoint(14, 11), QPoint(17, 15)}));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor("#c03030"), 1.2, Qt::DashLine));
        p.drawRect(0, 2, 19, 16);
    });
}

// The drop-down shows the text colour as a strip under its letter; an empty frame when the text
// has no one colour.
QIcon ColorIcon(const std::optional<std::uint32_t>& color)
{
    return DrawnIcon([=](QPainter& p) {
        QFont font("DejaVu Serif");
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, kIconSize, 15), Qt::AlignCenter, "А");
        p.setRenderHint(QPainter::Antialiasing, false);
        // In a 20-pixel icon the strip covers rows 16 to 19 and columns 0 to 17; the letter's box
        // ends at row 14, which leaves a row free between them.
        const QRect strip(0, kIconSize - 4, kIconSize - 2, 4);
        if (color) {
            p.fillRect(strip, QColor::fromRgb(*color));
        } else {
            p.setPen(QColor("#808080"));
            // An outline drawn with a one-pixel pen is a pixel wider and higher than its
            // rectangle, hence the -1: the grey frame fills the 18 by 4 strip exactly, and the
            // white one fills the 16 by 2 pixels inside it.
            p.drawRect(strip.adjusted(0, 0, -1, -1));
            p.setPen(Qt::white);
            p.drawRect(strip.adjusted(1, 1, -2, -2));
        }
    });
}

QStringList ToQt(const std::vector<std::string>& list)
{
    QStringList result;
    for (const std::string& item : list)
        result << QString::fromStdString(item);
    return result;
}

// Name is the object name by which Action finds the action; Command is the name looked up in
// kSurfaceCommands and in the view's buttons, and sent to the surface.
struct TCommandAction {
    const char* Name;
    const char* Command;
    const char* Caption;
};

// These commands run directly on the selection. Inserting a picture needs a dialog first, so its
// action is made in the constructor and refreshed on its own.
constexpr std::array<TCommandAction, 11> kCommandActions = {{
    {"CutActn", "Cut", "Вырезать"},
    {"CopyActn", "Copy", "Копировать"},
    {"PasteActn", "Paste", "Вставить"},
    {"BoldActn", "Bold", "Жирный"},
    {"ItalicActn", "Italic", "Курсив"},
    {"UnderlineActn", "Underline", "Подчеркнутый"},
    {"JusLeftActn", "JustifyLeft", "По левому краю"},
    {"JusCenterActn", "JustifyCenter", "По центру"},
    {"JusRightActn", "JustifyRight", "По правому краю"},
    {"SuperscriptActn", "Superscript", "Надстрочный"},
    {"SubscriptActn", "Subscript", "Подстрочный"},
}};

QIcon CommandIcon(std::string_view command)
{
    if (command == "Cut")
        return desktop::ToolIcon("edit-cut");
    if (command == "Copy")
        return desktop::ToolIcon("edit-copy");
    if (command == "Paste")
        return desktop::ToolIcon("edit-paste");
    if (command == "Bold")
        return LetterIcon("Ж", true, false, false);
    if (command == "Italic")
        return LetterIcon("К", false, true, false);
    if (command == "Underline")
        return LetterIcon("Ч", false, false, true);
    if (command == "JustifyLeft")
        return desktop::ToolIcon("format-justify-left");
    if (command == "JustifyCenter")
        return desktop::ToolIcon("format-justify-center");
    if (command == "JustifyRight")
        return desktop::ToolIcon("format-justify-right");
    // Whatever is not matched above gets the subscript or superscript picture, so a new entry in
    // kCommandActions needs its own branch here.
    return ScriptIcon(command == "Superscript");
}

desktop::TActionItem Item(QAction* action) { return desktop::TActionItem{action, {}, false, {}}; }
// An item without an action and with the caption "-" is a separator.
desktop::TActionItem Separator() { return desktop::TActionItem{nullptr, "-", false, {}}; }

}  // namespace

THtmlEditTools::THtmlEditTools(TEditingSurface& surface, const TEditorSettings& settings, QWidget& window)
    : QObject(&window), surface_(surface), window_(window), symbols_(settings)
{
    for (const TCommandAction& entry : kCommandActions) {
        QAction* action = MakeAction(entry.Name, entry.Caption, CommandIcon(entry.Command));
        const std::string command = entry.Command;
        const TCommandInfo* info = nullptr;
        for (const TCommandInfo& candidate : kSurfaceCommands) {
            if (candidate.Name == command)
                info = &candidate;
        }
        // The surface's command table decides whether the button can stay pressed; a command
        // missing from it becomes a plain button.
        action->setCheckable(info != nullptr && info->Kind == TCommandKind::Toggle);
        connect(action, &QAction::triggered, this, [this, command] {
            Guarded([&] { surface_.ExecCommand(command); });
            // Queued even when the command failed: a click flips a checkable action by itself, and
            // the refresh sets it back to the state the page reported.
            QueueRefresh();
        });
    }
    connect(MakeAction("InsertImageActn", "Вставить рисунок", desktop::ToolIcon("insert-image")), &QAction::triggered,
            this, [this] { Guarded([this] { InsertPicture(); }); });
    QAction* format = MakeAction("ImgOptionsAct", "Формат рисунка", PictureFormatIcon());
    connect(format, &QAction::triggered, this, [this] { Guarded([this] { FormatPicture(); }); });
    connect(MakeAction("InsertSymbolActn", "Вставить символ", LetterIcon("Ω", false, false, false, 15)),
            &QAction::triggered, this, [this] { Guarded([this] { InsertSymbol(); }); });
    connect(MakeAction("FontActn", "Шрифт...", LetterIcon("Аа", false, false, false, 11)), &QAction::triggered, this,
            [this] { Guarded([this] { ChooseFont(); }); });
    connect(MakeAction("CustomColorActn", "Другие цвета...", {}), &QAction::triggered, this, [this] {
        // The palette exists once AddBoxes has run; until then the action does nothing.
        if (colors_.Palette)
            colors_.Palette->ChooseOtherColor();
    });

    connect(&surface_, &TEditingSurface::StateChanged, this, &THtmlEditTools::QueueRefresh);
    connect(qApp, &QApplication::focusChanged, this, &THtmlEditTools::QueueRefresh);
    // Has to follow the making of the actions, since Refresh looks them up by name and uses them
    // without a check. The boxes are still missing and are skipped.
    Refresh();
}

THtmlEditTools::~THtmlEditTools()
{
    // The surface may be going too: the map's closing must not reach it.
    if (TInsertSymbolDlg* dialog = symbols_.Dialog())
        dialog->disconnect(this);
    symbols_.CloseInsertSymbol();
}

QAction* THtmlEditTools::MakeAction(const char* name, const QString& caption, const QIcon& icon)
{
    auto* action = new QAction(icon, caption, this);
    action->setObjectName(name);
    return action;
}

QAction* THtmlEditTools::Action(std::string_view name) const
{
    // The search stops at direct children, which is where MakeAction puts the actions. A name that
    // no action bears gives null, so the names in the item lists and in Refresh must match those
    // given to MakeAction.
    return findChild<QAction*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                               Qt::FindDirectChildrenOnly);
}

desktop::TActionItems THtmlEditTools::ToolBarItems(const desktop::TActionItems& afterPicture) const
{
    desktop::TActionItems items = {Item(Action("CutActn")), Item(Action("CopyActn")), Item(Action("PasteActn")),
                                   Separator(), Item(Action("InsertImageActn")), Separator()};
    // The window's own items bring their closing separator with them; without them the separator
    // after the picture action is the one before Bold, and no two stand side by side.
    if (!afterPicture.empty()) {
        items.insert(items.end(), afterPicture.begin(), afterPicture.end());
        items.push_back(Separator());
    }
    for (const char* name : {"BoldActn", "ItalicActn", "UnderlineActn", "-", "JusLeftActn", "JusCenterActn",
                             "JusRightActn", "-", "SuperscriptActn", "SubscriptActn", "-", "InsertSymbolActn", "-"})
        items.push_back(std::string_view(name) == "-" ? Separator() : Item(Action(name)));
    return items;
}

desktop::TActionItems THtmlEditTools::FormatMenuItems() const
{
    desktop::TActionItem align{nullptr, "Выравнивание", false,
                               {Item(Action("JusLeftActn")), Item(Action("JusCenterActn")), Item(Action("JusRightActn"))}};
    return {Item(Action("FontActn")), align, Item(Action("ImgOptionsAct"))};
}

desktop::TActionItems THtmlEditTools::TextPopupItems(const desktop::TActionItems& afterPicture) const
{
    desktop::TActionItems items = {Item(Action("CutActn")), Item(Action("CopyActn")), Item(Action("PasteActn")),
                                   Separator(), Item(Action("InsertImageActn")), Separator()};
    // As on the tool bar, an empty list adds no second separator.
    if (!afterPicture.empty()) {
        items.insert(items.end(), afterPicture.begin(), afterPicture.end());
        items.push_back(Separator());
    }
    items.push_back(Item(Action("ImgOptionsAct")));
    return items;
}

void THtmlEditTools::AddBoxes(QToolBar& bar)
{
    // Remembered so that Context can count focus inside the bar, such as in a font box, as work on
    // the surface.
    bar_ = &bar;
    std::vector<std::string> names;
    FillFontNames(names);
    std::vector<std::string> sizes;
    FillFontSizes(sizes);
    const auto addBox = [&](const char* name, int width, const std::vector<std::string>& entries,
                            const char* command, const QString& hint) {
        QComboBox* box = desktop::AddComboBoxItem(bar, width);
        box->setObjectName(name);
        box->setToolTip(hint);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(ToQt(entries));
        // Adding entries selects the first one; -1 leaves the box blank until the page reports a
        // value.
        box->setCurrentIndex(-1);
        // This signal is sent for the user's choice, not for changes made by the program, so a
        // value shown by Refresh is not sent back as a command. The command name is copied,
        // because the slot outlives the call of addBox.
        connect(box, &QComboBox::textActivated, this, [this, command = std::string(command)](const QString& text) {
            if (!text.trimmed().isEmpty())
                Guarded([&] { surface_.ExecCommand(command, text.toStdString()); });
        });
        return box;
    };
    fontNameBox_ = addBox("FontNameBox", 150, names, "FontName", "Шрифт");
    fontSizeBox_ = addBox("FontSizeBox", 100, sizes, "FontSize", "Размер шрифта");
    desktop::AddColorSelector(bar, ColorIcon(std::nullopt), colors_);
    connect(colors_.Palette, &desktop::TColorPalette::ColorChosen, this, [this](const QColor& color) {
        if (!color.isValid())
            return;
        // Drops the alpha byte, which QColor sets for an opaque colour: 0xFFC03030 becomes
        // 0xC03030.
        const std::uint32_t rgb = color.rgb() & 0xFFFFFF;
        ShowColor(rgb);
        Guarded([&] { surface_.ExecCommand("ForeColor", ColorCommandValue(rgb)); });
    });
    // The constructor's refresh ran before the boxes existed; this one gives them their state.
    Refresh();
}

void THtmlEditTools::QueueRefresh()
{
    // The page's report arrives inside a call of the web channel; the refresh may wait for the page.
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before Refresh, which may wait for the page: a report handled during that wait
        // can then queue another refresh and is not lost.
        refreshQueued_ = false;
        Refresh();
    }, Qt::QueuedConnection);
}

TEditToolsContext THtmlEditTools::Context() const
{
    // The window's own focus widget is asked for, not the application's. It stays the same while
    // another window is active, so the tools do not go grey when the symbol dialog is in front.
    const QWidget* focus = window_.window()->focusWidget();
    const QWidget* view = &surface_.Browser();
    // The focus may sit on a child widget of the view, and a widget does not count as its own
    // ancestor, so both tests are needed.
    const bool focused = focus != nullptr && (focus == view || view->isAncestorOf(focus));
    const bool inBar = focus != nullptr && bar_ && bar_->isAncestorOf(focus);
    return TEditToolsContext{focused || inBar, focused, surface_.PictureSelected(), surface_.PendingFontName()};
}

void THtmlEditTools::Refresh()
{
    // The pending face goes out before the states are read, so that Context below already sees it
    // as applied. While the window is not active it stays pending for a later refresh.
    const bool windowActive = QApplication::activeWindow() == window_.window();
    // While a face is pending, EditToolsView gives no font name, so the box still holds the face
    // from before the symbol.
    const std::string boxText = fontNameBox_ ? fontNameBox_->currentText().toStdString() : std::string();
    if (const std::optional<std::string> face =
            PendingFontNameToApply(surface_.PendingFontName(), windowActive, boxText))
        Guarded([&] { surface_.ApplyPendingFontName(*face); });

    const TEditToolsView view =
        EditToolsView([this](std::string_view name) { return surface_.CommandState(name); }, Context());
    for (const TCommandAction& entry : kCommandActions) {
        QAction* action = Action(entry.Name);
        if (const TToolButtonView* button = view.Button(entry.Command)) {
            const QSignalBlocker blocker(action);
            action->setEnabled(button->Enabled);
            if (action->isCheckable())
                action->setChecked(button->Checked);
        }
    }
    // The picture action has the surface's InsertImage state, though its click opens a dialog.
    if (const TToolButtonView* button = view.Button("InsertImage"))
        Action("InsertImageActn")->setEnabled(button->Enabled);
    Action("ImgOptionsAct")->setEnabled(view.PictureFormatEnabled);
    Action("InsertSymbolActn")->setEnabled(view.SymbolEnabled);
    // The font dialog has no state of its own and follows the FontName command.
    Action("FontActn")->setEnabled(view.FontNameEnabled);
    Action("CustomColorActn")->setEnabled(view.ColorEnabled);

    const auto showBox = [&](QComboBox* box, bool enabled, const std::optional<std::string>& value) {
        // Null until AddBoxes has made the box.
        if (box == nullptr)
            return;
        box->setEnabled(enabled);
        // The box being typed in keeps the author's text.
        if (!view.ShowValues || !value || box->hasFocus())
            return;
        // Keeps the box's change signals from listeners, since this is a display of the state and
        // not a choice.
        const QSignalBlocker blocker(box);
        const QString text = QString::fromStdString(*value);
        // The match ignores case, so a reported "arial" selects the entry "Arial". A value outside
        // the list is shown as plain text.
        const int index = box->findText(text, Qt::MatchFixedString);
        if (index >= 0)
            box->setCurrentIndex(index);
        else
            box->setEditText(text);
    };
    showBox(fontNameBox_, view.FontNameEnabled, view.FontName);
    showBox(fontSizeBox_, view.FontSizeEnabled, view.FontSize);
    if (colors_.ColorMenu) {
        colors_.ColorMenu->setEnabled(view.ColorEnabled);
        if (view.ShowValues)
            ShowColor(view.Color);
    }
}

// May be called only after AddBoxes, as it uses the colour menu unchecked; Refresh tests for the
// menu first, and the palette's slot is connected once it exists.
void THtmlEditTools::ShowColor(const std::optional<std::uint32_t>& color)
{
    // Choosing in the palette closes its open menu: an update while the author looks at it waits.
    if (colors_.ColorMenu->menu()->isVisible())
        return;
    {
        // Without the blocker, a ColorChosen sent during this update would go to the page as a
        // ForeColor command and recolour the selection. No colour is passed on as an invalid
        // QColor.
        const QSignalBlocker blocker(colors_.Palette);
        colors_.Palette->SelectColor(color ? QColor::fromRgb(*color) : QColor());
    }
    colors_.ColorMenu->setIcon(ColorIcon(color));
}

// Runs the work of a slot and shows an Error as a warning, because exceptions must not pass
// through Qt's event loop. Other exception types are not caught. When a step raises Error, the
// rest of the work is skipped.
void THtmlEditTools::Guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Error& error) {
        desktop::TDialogs::Instance().Message(&window_, QCoreApplication::applicationName(),
                                              QString::fromUtf8(error.what()), QMessageBox::Ok, QMessageBox::Warning);
    }
}

void THtmlEditTools::InsertPicture()
{
    TInsertImgDlg dialog(&window_);
    if (dialog.exec() != QDialog::Accepted || dialog.GetFileName().empty())
        return;
    const std::string file = dialog.GetFileName();
    try {
        // The dialog's name is UTF-8 text, so it is converted explicitly instead of by the
        // system's narrow encoding.
        surface_.InsertImage(std::filesystem::u8path(file), dialog.GetAlign());
    } catch (const Error&) {
        // The message names the file the author chose; Guarded, which runs this method, shows it.
        throw Error("Не удается вставить рисунок: файл «" + file + "» не найден или недоступен.");
    }
}

void THtmlEditTools::FormatPicture()
{
    std::optional<TSurfacePicture> picture = surface_.GetSelectedImage();
    if (!picture)
        return;
    TIMGOptionsDlg dialog(&window_);
    dialog.SetImage(*picture);
    // The result is not looked at: the picture object passes each attribute write straight to the
    // page, so nothing is left to apply here. It is declared before the dialog and so outlives it.
    dialog.exec();
}

void THtmlEditTools::ChooseFont()
{
    // Taken once, before the dialog opens, and used again for the comparison afterwards. Reading
    // the states anew at the end could turn an unchanged value into a command.
    const TFontPreset preset =
        FontDialogPreset([this](std::string_view name) { return surface_.CommandState(name); });
    TSelectFontDlg dialog(&window_);
    if (preset.Name)
        dialog.SetFontName(QString::fromStdString(*preset.Name));
    if (preset.Size)
        dialog.SetFontSize(QString::fromStdString(*preset.Size));
    if (preset.Color)
        dialog.SetColor(QColor::fromRgb(*preset.Color));
    dialog.SetBold(preset.Bold);
    dialog.SetItalic(preset.Italic);
    dialog.SetUnderline(preset.Underline);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // With a preset of size "3" and no bold, a choice of size "5" and bold sends FontSize with
    // "5", then the Bold toggle. If one command raises Error, those after it are not sent.
    for (const TSurfaceCommand& command : FontDialogCommands(preset, dialog.Choice()))
        surface_.ExecCommand(command.Name, command.Value);
}

void THtmlEditTools::InsertSymbol()
{
    TInsertSymbolDlg& dialog = symbols_.ShowInsertSymbol(window_);
    // The dialog is still open when this method returns, so each insertion arrives later as a
    // signal. The Guarded around the method has ended by then, hence the one inside the slot.
    connect(&dialog, &TInsertSymbolDlg::OnInsert, this, [this](const QString& symbol, const QString& fontName) {
        Guarded([&] { surface_.InsertSymbol(symbol.toStdString(), fontName.toStdString()); });
    });
    connect(&dialog, &TInsertSymbolDlg::OnDialogClose, this, [this] {
        // The window is made active first, so that the focus set next lands in an active window
        // and typing can go on.
        window_.window()->activateWindow();
        surface_.Focus();
    });
}

// Unlike the destructor, this leaves the dialog's signals connected to the tools.
void THtmlEditTools::CloseInsertSymbol() { symbols_.CloseInsertSymbol(); }

}  // namespace zelmora::editor
