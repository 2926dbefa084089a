/*
 * Compares the picture of each named action on a tool bar, pixel by pixel, with the icon expected
 * for it and collects a line of text per mismatch; an empty list means the bar is as expected. A
 * second pass over the expected names finds those the bar lacks.
 */
#include "desktop/testing/ToolBarIcons.h"

#include "desktop/ToolIcons.h"

#include <QAction>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include <set>

namespace zelmora::desktop::testing {

QStringList ToolBarIconMismatches(const QToolBar& bar, const std::map<QString, std::string>& expected)
{
    QStringList wrong;
    std::set<QString> seen;
    for (const QAction* action : bar.actions()) {
        // A button with a drop-down stands on the bar for its command.
        if (const auto* button = qobject_cast<const QToolButton*>(bar.widgetForAction(const_cast<QAction*>(action)));
            button && button->defaultAction())
            action = button->defaultAction();
        if (action->isSeparator() || action->objectName().isEmpty())
            continue;
        const QString name = action->objectName();
        // Noted before the checks, so that a command with a wrong picture is not reported as
        // missing too.
        seen.insert(name);
        const auto icon = expected.find(name);
        if (icon == expected.end()) {
            wrong << name + ": not expected on the bar";
            continue;
        }
        const QImage file = ToolIconImage(icon->second, "24x24");
        if (file.isNull()) {
            wrong << name + ": the programs carry no " + QString::fromStdString(icon->second);
            continue;
        }
        // Images of different pixel formats never compare equal, so both sides are brought to one
        // format.
        const auto premultiplied = QImage::Format_ARGB32_Premultiplied;
        const QImage shown = action->icon().pixmap(24, 24).toImage().convertToFormat(premultiplied);
        if (shown != file.convertToFormat(premultiplied))
            wrong << name + ": does not show " + QString::fromStdString(icon->second);
    }
    for (const auto& [name, icon] : expected)
        if (!seen.count(name))
            wrong << name + ": missing from the bar";
    return wrong;
}

}  // namespace zelmora::desktop::testing
