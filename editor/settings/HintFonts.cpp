/*
 * Copies Qt's tooltip font and text colour at the moment of the call; a later tooltip change does
 * not reach them.
 */
#include "editor/settings/HintFonts.h"

#include <QPalette>
#include <QToolTip>

namespace zelmora::editor {

THintFonts MakeHintFonts()
{
    const QFont font = QToolTip::font();
    const QColor text = QToolTip::palette().color(QPalette::ToolTipText);
    QFont bold = font;
    bold.setBold(true);
    return {{font, QColor(Qt::blue)}, {font, QColor(Qt::red)}, {font, text}, {bold, text}};
}

}  // namespace zelmora::editor
