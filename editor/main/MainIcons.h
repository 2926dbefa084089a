#pragma once

#include "editor/main/EditInterfaces.h"

#include <QColor>
#include <QIcon>

namespace zelmora::editor {

// The main window's pictures, drawn rather than shipped so that they scale with the screen.

// A command's tool bar picture: a letter on a rounded square of the colour given.
QIcon CommandIcon(char letter, const QColor& color);
// The picture of a list's button.
QIcon ListIcon(TItemKind kind);
// The state picture of a list row: 0 the item passed its checks, 1 it has remarks.
QIcon StateIcon(int image);

}  // namespace zelmora::editor
