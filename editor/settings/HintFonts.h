#pragma once

#include <QColor>
#include <QFont>

namespace zelmora::editor {

// A font of the list hints with the colour it is drawn in.
struct THintFont {
    QFont Font;
    QColor Color;
};

// The four fonts the hints of the item lists are drawn with, all copies of the system's tooltip font:
// blue, red, plain, and bold (the latter two in the tooltip's own colour).
struct THintFonts {
    THintFont Blue;
    THintFont Red;
    THintFont Plain;
    THintFont Bold;
};

// Made from the tooltip font and colour of the running application.
THintFonts MakeHintFonts();

}  // namespace zelmora::editor
