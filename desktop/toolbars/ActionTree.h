#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;

namespace zelmora::desktop {

// One designed item of a menu bar, tool bar or popup menu: the windows describe their bars with these
// trees and the builders below turn them into Qt's widgets, keeping the designed actions.
struct TActionItem {
    QAction* Action = nullptr;  // not owned; the window keeps its actions
    QString Caption;            // "-" is a separator; empty takes the action's text
    bool ShowCaption = false;   // tool bar only: the caption beside the icon
    std::vector<TActionItem> Items;

    bool IsSeparator() const { return Caption == "-"; }
    QString ShownCaption() const;
};

using TActionItems = std::vector<TActionItem>;

// The built widgets are owned by the window or widget passed in (Qt parents); the pointers returned
// only look at them. An empty description builds nothing and returns nullptr.
QMenuBar* ConvertMenuBar(const TActionItems& items, QMainWindow& window);
QToolBar* ConvertToolBar(const TActionItems& items, QMainWindow& window, const QString& objectName);
QMenu* ConvertPopupMenu(const TActionItems& items, QWidget& form);

// The recursive rules; `target` is a QMenuBar or a QMenu, the items are appended in their order.
void AddMenuItems(QWidget& target, const TActionItems& items);
void AddToolBarItems(QToolBar& bar, const TActionItems& items);
void AddPopupItems(QMenu& menu, const TActionItems& items);

// A combo box of the given width appended to the tool bar (the editors' font name and size boxes).
QComboBox* AddComboBoxItem(QToolBar& bar, int width);

// A swatch grid reporting the colour the user picks; "Другие цвета" asks a colour dialog through a
// replaceable function so that tests can answer it.
class TColorPalette : public QWidget {
    Q_OBJECT
public:
    using ColorDialog = std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)>;

    explicit TColorPalette(QWidget* parent = nullptr);

    static const std::vector<QColor>& Colors();
    QColor Color() const { return color_; }
    void SetColorDialog(ColorDialog dialog) { colorDialog_ = std::move(dialog); }

public slots:
    void SelectColor(const QColor& color);
    void ChooseOtherColor();

signals:
    void ColorChosen(const QColor& color);

private:
    QColor color_ = Qt::black;
    ColorDialog colorDialog_;
};

// The parts of an editor's text colour drop-down, through which the editor reads the user's choice.
struct TColorSelectItms {
    TColorPalette* Palette = nullptr;
    QAction* MoreColors = nullptr;
    QToolButton* ColorMenu = nullptr;
};

// Appends a separator and the text colour drop-down ("Цвет текста") to the tool bar and fills `parts`.
void AddColorSelector(QToolBar& bar, const QIcon& icon, TColorSelectItms& parts);

}  // namespace zelmora::desktop
