/*
 * Feeds small trees of action items to the converters for menu bars, tool bars and popup menus and
 * checks what they build. The data-driven tests turn the built widget into a short text, so that
 * one string covers order, nesting, captions and separators. The later tests click and trigger
 * built items, drive the colour selector and save pictures. The actions are shared by all tests:
 * initTestCase makes them once, while the bars are built in windows of the tests' own.
 */
#include "desktop/testing/OffscreenEnvironment.h"
#include "desktop/testing/WindowPng.h"
#include "desktop/toolbars/ActionTree.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

// The data tables store the items as meta-type values. The macro specialises a Qt template, so it
// has to stand outside the namespaces.
Q_DECLARE_METATYPE(zelmora::desktop::TActionItems)

namespace zelmora::desktop {

namespace {

TActionItem Act(QAction* action, bool showCaption = false) { return {action, {}, showCaption, {}}; }
// The "-" caption makes the separator; an action given beside it must leave no trace in the built
// widget.
TActionItem Sep(QAction* action = nullptr) { return {action, "-", false, {}}; }
// An empty `caption` is for items that are to bear their action's text: Sub("", print_, ...) is
// expected as "Печать".
TActionItem Sub(const QString& caption, QAction* action, TActionItems items) { return {action, caption, false, std::move(items)}; }

// The built widget in a short form: actions by text, "-" separators, "Caption[...]" submenus; on a
// tool bar "Caption▾[...]" is a button that runs its action with an arrow to its menu and "+" marks
// a caption shown beside the icon.
QString Describe(const QWidget& target);

// Reads the buttons rather than the actions, since the arrow and the caption's place belong to the
// QToolButton. An action whose widget is not a tool button is described by its text alone.
QString DescribeToolBar(QToolBar& bar)
{
    QStringList parts;
    for (QAction* action : bar.actions()) {
        if (action->isSeparator()) {
            parts.append("-");
            continue;
        }
        auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action));
        QString part = button ? button->text() : action->text();
        if (button && button->menu()) {
            // A menu in any other popup mode is written "?", so that an instant or delayed popup
            // fails the comparison.
            part += button->popupMode() == QToolButton::MenuButtonPopup ? "▾" : "?";
            part += "[" + Describe(*button->menu()) + "]";
        }
        if (button && button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            part += "+";
        parts.append(part);
    }
    return parts.join(",");
}

// Calls itself for each submenu, so the text nests as the menus do. Having a menu decides, not
// what is in it: an empty submenu would read "Caption[]".
QString Describe(const QWidget& target)
{
    QStringList parts;
    for (QAction* action : target.actions()) {
        if (action->isSeparator())
            parts.append("-");
        else if (action->menu())
            parts.append(action->text() + "[" + Describe(*action->menu()) + "]");
        else
            parts.append(action->text());
    }
    return parts.join(",");
}

// Draws a bold letter in the upper 13 rows and a red bar in the lower 3, 16 in all; the bar leaves
// one column free on either side. Pixmaps need the application to exist, so this is called from
// the tests and not at static initialisation.
QIcon TextColorIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 13), Qt::AlignCenter, "А");
    painter.fillRect(QRect(1, 13, 14, 3), Qt::red);
    return QIcon(picture);
}

}  // namespace

// The builders that turn the windows' bar descriptions into menu bars, tool bars and popup menus.
class ActionTreeTest : public QObject {
    Q_OBJECT

    QMainWindow window_;
    // Null until initTestCase has run. The _data functions use these as well, which works because
    // Qt Test calls initTestCase before them.
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    QAction* print_ = nullptr;
    QAction* preview_ = nullptr;
    QAction* exit_ = nullptr;

private slots:
    void initTestCase()
    {
        // The actions belong to window_, which outlives the windows made inside the tests, so they
        // are still there for the next test when a bar showing them is destroyed.
        const auto make = [this](const QString& text, QStyle::StandardPixmap icon) {
            auto* action = new QAction(window_.style()->standardIcon(icon), text, &window_);
            action->setObjectName(text);
            return action;
        };
        open_ = make("Открыть", QStyle::SP_DialogOpenButton);
        save_ = make("Сохранить", QStyle::SP_DialogSaveButton);
        print_ = make("Печать", QStyle::SP_FileIcon);
        preview_ = make("Просмотр", QStyle::SP_FileDialogContentsView);
        exit_ = make("Выход", QStyle::SP_DialogCloseButton);
    }

    void MenuBarsFollowTheMenuRule_data()
    {
        QTest::addColumn<TActionItems>("items");
        QTest::addColumn<QString>("built");
        QTest::newRow("plain actions and a separator")
            << TActionItems{Act(open_), Sep(), Act(exit_)} << "Открыть,-,Выход";
        // The action's own text is "Печать", so the result also shows that the action gets no item
        // of its own in the submenu.
        QTest::newRow("a submenu carries its caption, not its action")
            << TActionItems{Sub("Файл", print_, {Act(open_), Act(save_), Sep(), Act(exit_)})}
            << "Файл[Открыть,Сохранить,-,Выход]";
        // Without children the same caption would give a separator: children are weighed before
        // the caption.
        QTest::newRow("children make a submenu whatever the caption")
            << TActionItems{Sub("-", nullptr, {Act(open_)})} << "-[Открыть]";
        QTest::newRow("submenus nest in their order")
            << TActionItems{Sub("Файл", nullptr, {Act(open_), Sub("Печать", nullptr, {Act(preview_), Act(print_)})}),
                            Sub("Правка", nullptr, {Act(save_)})}
            << "Файл[Открыть,Печать[Просмотр,Печать]],Правка[Сохранить]";
    }
    void MenuBarsFollowTheMenuRule()
    {
        QFETCH(TActionItems, items);
        QFETCH(QString, built);
        QMainWindow window;
        QMenuBar* bar = ConvertMenuBar(items, window);
        QVERIFY(bar);
        // menuBar() makes an empty bar when the window has none, so a converted bar that was never
        // installed shows up here as a different pointer.
        QCOMPARE(window.menuBar(), bar);
        QCOMPARE(Describe(*bar), built);
    }

    void ToolBarsFollowTheToolBarRule_data()
    {
        QTest::addColumn<TActionItems>("items");
        QTest::addColumn<QString>("built");
        QTest::newRow("a caption \"-\" is a separator even with an action")
            << TActionItems{Act(open_), Sep(save_), Act(exit_)} << "Открыть,-,Выход";
        // Two rules meet here: the outer item becomes a button with the action's text, while the
        // nested one, inside the button's menu, is a plain submenu under its caption.
        QTest::newRow("children make a button with an arrow to them")
            << TActionItems{Sub("", print_, {Act(preview_), Sep(), Sub("Ещё", nullptr, {Act(save_)})})}
            << "Печать▾[Просмотр,-,Ещё[Сохранить]]";
        // The flag belongs to a single item: the neighbour without it must come out without the
        // "+".
        QTest::newRow("a caption beside the icon when the item asks")
            << TActionItems{Act(open_, true), Act(save_)} << "Открыть+,Сохранить";
    }
    void ToolBarsFollowTheToolBarRule()
    {
        QFETCH(TActionItems, items);
        QFETCH(QString, built);
        QMainWindow window;
        QToolBar* bar = ConvertToolBar(items, window, "ToolBar1");
        QVERIFY(bar);
        QCOMPARE(bar->objectName(), QString("ToolBar1"));
        // A bar that is merely a child of the window, never added to it, has no area and fails
        // here.
        QCOMPARE(window.toolBarArea(bar), Qt::TopToolBarArea);
        QCOMPARE(DescribeToolBar(*bar), built);
    }

    void PopupMenusFollowThePopupRule_data()
    {
        QTest::addColumn<TActionItems>("items");
        QTest::addColumn<QString>("built");
        QTest::newRow("actions and separators")
            << TActionItems{Act(open_), Sep(exit_), Act(save_)} << "Открыть,-,Сохранить";
        QTest::newRow("sub-items nest under the item's caption")
            << TActionItems{Sub("", print_, {Act(preview_), Sub("Файл", nullptr, {Act(exit_)})})}
            << "Печать[Просмотр,Файл[Выход]]";
    }
    void PopupMenusFollowThePopupRule()
    {
        QFETCH(TActionItems, items);
        QFETCH(QString, built);
        QWidget form;
        QMenu* menu = ConvertPopupMenu(items, form);
        QVERIFY(menu);
        // The test never deletes the menu, so the form has to own it.
        QCOMPARE(menu->parent(), &form);
        QCOMPARE(Describe(*menu), built);
    }

    void EmptyDescriptionsBuildNothing()
    {
        QMainWindow window;
        QCOMPARE(ConvertMenuBar({}, window), nullptr);
        QCOMPARE(ConvertToolBar({}, window, "ToolBar1"), nullptr);
        QCOMPARE(ConvertPopupMenu({}, window), nullptr);
        // A null result alone could hide an empty bar or menu left behind in the window, so its
        // children are searched too.
        QVERIFY(window.findChildren<QToolBar*>().isEmpty());
        QVERIFY(window.findChildren<QMenu*>().isEmpty());
    }

    void BuiltItemsRunTheDesignedActions()
    {
        QMainWindow window;
        QToolBar* bar = ConvertToolBar({Act(open_), Sub("", print_, {Act(preview_)})}, window, "ToolBar1");
        QMenu* popup = ConvertPopupMenu({Act(save_)}, window);
        QVERIFY(bar && popup);
        // The spies watch the given actions, not the buttons or menu items, so a count proves that
        // the click reached the very action passed in.
        QSignalSpy opened(open_, &QAction::triggered);
        QSignalSpy printed(print_, &QAction::triggered);
        QSignalSpy saved(save_, &QAction::triggered);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(bar->widgetForAction(open_), Qt::LeftButton);
        QToolButton* printButton = nullptr;
        // Looked up by default action, as the button may stand on the bar through another action,
        // where widgetForAction(print_) would find nothing.
        for (QToolButton* candidate : bar->findChildren<QToolButton*>())
            if (candidate->defaultAction() == print_)
                printButton = candidate;
        QVERIFY(printButton);
        // An instant popup would open a modal menu here instead of running the action.
        QCOMPARE(printButton->popupMode(), QToolButton::MenuButtonPopup);
        // Four pixels from the left edge is on the button proper; the arrow at the right would
        // open the menu and leave print_ untouched.
        QTest::mouseClick(printButton, Qt::LeftButton, {}, QPoint(4, printButton->height() / 2));
        popup->actions().front()->trigger();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(printed.count(), 1);
        QCOMPARE(saved.count(), 1);
    }

    void ComboBoxesTakeTheirWidth()
    {
        QMainWindow window;
        QToolBar* bar = ConvertToolBar({Act(open_)}, window, "ToolBar1");
        QComboBox* box = AddComboBoxItem(*bar, 140);
        // The window is not shown, so the width must hold without waiting for the bar to be laid
        // out.
        QCOMPARE(box->width(), 140);
        QCOMPARE(bar->widgetForAction(bar->actions().back()), box);
    }

    void TheColourSelectorOffersAPaletteAndOtherColours()
    {
        QMainWindow window;
        QToolBar* bar = ConvertToolBar({Act(open_)}, window, "ToolBar1");
        TColorSelectItms parts;
        AddColorSelector(*bar, TextColorIcon(), parts);
        QVERIFY(parts.Palette && parts.MoreColors && parts.ColorMenu);

        const QList<QAction*> onBar = bar->actions();
        // One action was there before; the selector adds a separator and its button, 1 + 2 = 3.
        QCOMPARE(onBar.size(), 3);
        QVERIFY(onBar[1]->isSeparator());
        QCOMPARE(bar->widgetForAction(onBar[2]), parts.ColorMenu);
        QCOMPARE(parts.ColorMenu->toolTip(), QString("Цвет текста"));
        // The whole button opens the menu, unlike a button built from an item with children, which
        // runs its action and keeps a separate arrow.
        QCOMPARE(parts.ColorMenu->popupMode(), QToolButton::InstantPopup);

        QMenu* menu = parts.ColorMenu->menu();
        QVERIFY(menu);
        const QList<QAction*> inMenu = menu->actions();
        QCOMPARE(inMenu.size(), 3);
        auto* paletteItem = qobject_cast<QWidgetAction*>(inMenu[0]);
        // The menu must hold the same palette that `parts` hands out, or signals connected through
        // `parts` would miss the user's clicks.
        QVERIFY(paletteItem && paletteItem->defaultWidget() == parts.Palette);
        QVERIFY(inMenu[1]->isSeparator());
        QCOMPARE(inMenu[2], parts.MoreColors);
        QCOMPARE(parts.MoreColors->text(), QString("Другие цвета"));
        // Counted against Colors() and not a fixed number, so the palette can grow without a
        // change here.
        QCOMPARE(parts.Palette->findChildren<QToolButton*>().size(), qsizetype(TColorPalette::Colors().size()));
    }

    void TheChosenColourIsReported()
    {
        QMainWindow window;
        QToolBar* bar = ConvertToolBar({Act(open_)}, window, "ToolBar1");
        TColorSelectItms parts;
        AddColorSelector(*bar, TextColorIcon(), parts);
        // Plays the dialog's outcome: a colour for OK, empty for cancel. The lambda below captures
        // it by reference, so resetting it later changes the next answer.
        std::optional<QColor> dialogAnswer = QColor("#123456");
        QColor askedWith;
        parts.Palette->SetColorDialog([&](QWidget*, const QColor& initial) {
            askedWith = initial;
            return dialogAnswer;
        });
        QSignalSpy chosen(parts.Palette, &TColorPalette::ColorChosen);

        // The swatch is found by its colour in hex: ff0000 is red.
        auto* swatch = parts.Palette->findChild<QToolButton*>("Swatch_ff0000");
        QVERIFY(swatch);
        swatch->click();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.back().front().value<QColor>(), QColor(Qt::red));

        parts.MoreColors->trigger();
        // The dialog has to start from the colour in force, red from the swatch; its answer then
        // becomes the palette's colour and is reported as the second choice.
        QCOMPARE(askedWith, QColor(Qt::red));
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(parts.Palette->Color(), QColor("#123456"));

        // Cancelling must change nothing: the count stays at 2 and the colour at #123456.
        dialogAnswer.reset();
        parts.MoreColors->trigger();
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(parts.Palette->Color(), QColor("#123456"));
    }

    // Compares no pixels: the two pictures are for a person to look at, and the test fails only
    // when something cannot be shown or saved.
    void AWindowWithBuiltBarsLooksRight()
    {
        QMainWindow window;
        window.setWindowTitle("Quillary");
        ConvertMenuBar({Sub("Файл", nullptr, {Act(open_), Act(save_), Sep(), Act(print_), Sep(), Act(exit_)}),
                        Sub("Вид", nullptr, {Act(preview_)})},
                       window);
        QToolBar* bar = ConvertToolBar({Act(open_), Act(save_), Sep(), Sub("", print_, {Act(preview_)}),
                                        Act(preview_, true)},
                                       window, "ToolBar1");
        QComboBox* fontName = AddComboBoxItem(*bar, 150);
        fontName->addItem("DejaVu Sans");
        QComboBox* fontSize = AddComboBoxItem(*bar, 50);
        fontSize->addItem("12");
        TColorSelectItms parts;
        AddColorSelector(*bar, TextColorIcon(), parts);
        window.setCentralWidget(new QWidget(&window));
        window.resize(720, 260);
        testing::SaveWindowPng(window, "toolbars-window");

        QMenu* menu = parts.ColorMenu->menu();
        // popup() returns at once, where exec() would hold the test until the menu closed. The
        // point is the button's lower left corner.
        menu->popup(parts.ColorMenu->mapToGlobal(QPoint(0, parts.ColorMenu->height())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The drop-down is a window of its own; the picture shows it over the window as the user sees it.
        QPixmap scene = window.grab();
        {
            QPainter painter(&scene);
            // The menu's position is in screen coordinates and is mapped into the window's, so
            // that it lands under its button. Whatever reaches past the window's edge is cut off,
            // as the scene is no larger than the window.
            painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
        }
        menu->hide();
        QLabel picture;
        picture.setContentsMargins(0, 0, 0, 0);
        picture.setPixmap(scene);
        // SaveWindowPng takes a widget, so a label carries the scene; fixed to the window's size,
        // it shows the scene with no margin around it.
        picture.setFixedSize(window.size());
        testing::SaveWindowPng(picture, "toolbars-colour-menu-open");
    }
};

}  // namespace zelmora::desktop

ZELMORA_QT_TEST_MAIN(zelmora::desktop::ActionTreeTest)
#include "ActionTreeTest.moc"
