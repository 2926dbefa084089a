/*
 * Turns trees of designed items into Qt menu bars, tool bars and popup menus, and builds the text
 * colour drop-down. The Convert functions create the outer widget, have an Add function fill it
 * and, for the window's own bars, attach it afterwards. Menus recurse through nested items, while
 * a tool bar makes buttons itself and leaves the menus under them to AddMenuItems. Designed
 * actions go in as they are, so an action shown in several places keeps one state and one set of
 * handlers. In the colour palette both a swatch click and the colour dialog end in SelectColor,
 * which stores the colour, closes the menu and then emits the signal.
 */
#include "desktop/toolbars/ActionTree.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace zelmora::desktop {

// The text is read when a menu or button is built, so a submenu title does not follow a later
// change of the action's text. With neither caption nor action it is an empty string.
QString TActionItem::ShownCaption() const
{
    if (!Caption.isEmpty())
        return Caption;
    return Action ? Action->text() : QString();
}

QMenuBar* ConvertMenuBar(const TActionItems& items, QMainWindow& window)
{
    if (items.empty())
        return nullptr;
    auto* bar = new QMenuBar(&window);
    bar->setObjectName("MenuBar");
    AddMenuItems(*bar, items);
    // The window takes ownership here and disposes of a menu bar set earlier, so pointers to the
    // old bar must not be kept.
    window.setMenuBar(bar);
    return bar;
}

QToolBar* ConvertToolBar(const TActionItems& items, QMainWindow& window, const QString& objectName)
{
    if (items.empty())
        return nullptr;
    auto* bar = new QToolBar(&window);
    bar->setObjectName(objectName);
    AddToolBarItems(*bar, items);
    window.addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

QMenu* ConvertPopupMenu(const TActionItems& items, QWidget& form)
{
    if (items.empty())
        return nullptr;
    auto* menu = new QMenu(&form);
    AddPopupItems(*menu, items);
    return menu;
}

namespace {

// Goes through a separator action because QWidget, the common base of QMenuBar and QMenu, offers
// addAction but no addSeparator.
void AddSeparator(QWidget& target)
{
    auto* separator = new QAction(&target);
    separator->setSeparator(true);
    target.addAction(separator);
}

}  // namespace

// Nested items are tested before the separator mark, so an item captioned "-" that has children
// becomes a submenu here, while the tool bar and popup builders make it a separator. An item with
// a caption but neither children nor action adds nothing.
void AddMenuItems(QWidget& target, const TActionItems& items)
{
    for (const TActionItem& item : items) {
        if (!item.Items.empty()) {
            // A submenu carries only its caption: a menu bar entry cannot also run an action.
            auto* submenu = new QMenu(item.ShownCaption(), &target);
            AddMenuItems(*submenu, item.Items);
            target.addAction(submenu->menuAction());
        } else if (item.IsSeparator()) {
            AddSeparator(target);
        } else if (item.Action) {
            target.addAction(item.Action);
        }
    }
}

void AddToolBarItems(QToolBar& bar, const TActionItems& items)
{
    for (const TActionItem& item : items) {
        QToolButton* button = nullptr;
        if (item.IsSeparator()) {
            bar.addSeparator();
            continue;
        }
        if (!item.Items.empty()) {
            button = new QToolButton(&bar);
            // A default action gives the button its icon, text and enabled state and runs on a
            // click; without one the button has only its caption, and just the arrow part does
            // something.
            if (item.Action)
                button->setDefaultAction(item.Action);
            else
                button->setText(item.ShownCaption());
            // setMenu does not take ownership, so the button is made the menu's parent and the two
            // go together.
            auto* menu = new QMenu(button);
            AddMenuItems(*menu, item.Items);
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
            bar.addWidget(button);
        } else if (item.Action) {
            bar.addAction(item.Action);
            // The tool bar creates the button for a plain action itself, so it has to be asked
            // for. The cast gives null when the action brings another kind of widget, and the
            // caption style is then skipped.
            button = qobject_cast<QToolButton*>(bar.widgetForAction(item.Action));
        }
        if (button && item.ShowCaption)
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

// Unlike AddMenuItems, a submenu here also borrows the icon of its item's action. The action
// itself is not added, so an item with children never triggers it.
void AddPopupItems(QMenu& menu, const TActionItems& items)
{
    for (const TActionItem& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
        } else if (!item.Items.empty()) {
            auto* submenu = new QMenu(item.ShownCaption(), &menu);
            if (item.Action)
                submenu->setIcon(item.Action->icon());
            AddPopupItems(*submenu, item.Items);
            // addMenu leaves ownership alone; the submenu is freed through the parent given at its
            // construction.
            menu.addMenu(submenu);
        } else if (item.Action) {
            menu.addAction(item.Action);
        }
    }
}

QComboBox* AddComboBoxItem(QToolBar& bar, int width)
{
    auto* box = new QComboBox(&bar);
    box->setEditable(true);
    box->setFixedWidth(width);
    bar.addWidget(box);
    return box;
}

TColorPalette::TColorPalette(QWidget* parent)
    : QWidget(parent)
    , colorDialog_([](QWidget* owner, const QColor& initial) -> std::optional<QColor> {
        const QColor color = QColorDialog::getColor(initial, owner, "Другие цвета");
        // QColorDialog reports Cancel as an invalid colour; turning it into an empty optional lets
        // ChooseOtherColor leave the current colour as it was.
        if (!color.isValid())
            return std::nullopt;
        return color;
    })
{
    setObjectName("Palette");
    constexpr int columns = 8;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    const std::vector<QColor>& colors = Colors();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const QColor color = colors[i];
        auto* swatch = new QToolButton(this);
        // mid(1) drops the "#", so "#993300" gives the object name "Swatch_993300".
        swatch->setObjectName("Swatch_" + color.name().mid(1));
        swatch->setToolTip(color.name());
        swatch->setAutoRaise(true);
        swatch->setFixedSize(18, 18);
        swatch->setStyleSheet(QString("QToolButton { background: %1; border: 1px solid #808080; }").arg(color.name()));
        connect(swatch, &QToolButton::clicked, this, [this, color] { SelectColor(color); });
        // Fills the grid row by row: index 10 lands in row 10 / 8 = 1, column 10 % 8 = 2. The
        // order of Colors() is therefore the order on screen.
        grid->addWidget(swatch, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
}

const std::vector<QColor>& TColorPalette::Colors()
{
    static const std::vector<QColor> colors = {
        "#000000", "#993300", "#333300", "#003300", "#003366", "#000080", "#333399", "#333333",
        "#800000", "#ff6600", "#808000", "#008000", "#008080", "#0000ff", "#666699", "#808080",
        "#ff0000", "#ff9900", "#99cc00", "#339966", "#33cccc", "#3366ff", "#800080", "#969696",
        "#ff00ff", "#ffcc00", "#ffff00", "#00ff00", "#00ffff", "#00ccff", "#993366", "#c0c0c0",
        "#ff99cc", "#ffcc99", "#ffff99", "#ccffcc", "#ccffff", "#99ccff", "#cc99ff", "#ffffff",
    };
    return colors;
}

void TColorPalette::SelectColor(const QColor& color)
{
    // Stored before the signal goes out, so a slot that calls Color() already gets the new value.
    color_ = color;
    // The palette sits in a drop-down menu, which a choice closes as a menu item would.
    for (QWidget* owner = parentWidget(); owner; owner = owner->parentWidget()) {
        if (auto* menu = qobject_cast<QMenu*>(owner)) {
            menu->hide();
            break;
        }
    }
    emit ColorChosen(color);
}

void TColorPalette::ChooseOtherColor()
{
    // The dialog opens on the current colour; an empty result emits nothing and changes nothing.
    if (const std::optional<QColor> color = colorDialog_(window(), color_))
        SelectColor(*color);
}

void AddColorSelector(QToolBar& bar, const QIcon& icon, TColorSelectItms& parts)
{
    bar.addSeparator();
    auto* button = new QToolButton(&bar);
    button->setObjectName("ColorMenu");
    button->setIcon(icon);
    button->setToolTip("Цвет текста");
    // The whole button opens the menu, since it has no action of its own to run.
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->setObjectName("ColorPopup");
    // The palette must sit inside this menu, because SelectColor finds the menu to close through
    // the palette's parents.
    auto* palette = new TColorPalette(menu);
    auto* paletteItem = new QWidgetAction(menu);
    paletteItem->setDefaultWidget(palette);
    menu->addAction(paletteItem);
    menu->addSeparator();
    QAction* moreColors = menu->addAction("Другие цвета");
    moreColors->setObjectName("MoreColors");
    QObject::connect(moreColors, &QAction::triggered, palette, &TColorPalette::ChooseOtherColor);
    button->setMenu(menu);
    bar.addWidget(button);
    // These pointers do not own anything: the parts live under the button and become invalid when
    // it is destroyed.
    parts.Palette = palette;
    parts.MoreColors = moreColors;
    parts.ColorMenu = button;
}

}  // namespace zelmora::desktop
