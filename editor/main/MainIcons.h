#pragma once

#include "editor/main/EditInterfaces.h"

#include <QColor>
#include <QIcon>

namespace zelmora::editor {

// The main window's own pictures, drawn so that they scale with the screen; its commands take theirs
// from the icon theme that comes with the program (desktop/ToolIcons.h).

// The picture of a list's button.
QIcon ListIcon(TItemKind kind);
// The state picture of a list row: 0 the item passed its checks, 1 it has remarks.
QIcon StateIcon(int image);

}  // namespace zelmora::editor
