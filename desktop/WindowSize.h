#pragma once

#include <QSize>

class QWidget;

namespace zelmora::desktop {

// Gives a window the size it opens at: `wanted`, or less where the screen it stands on has less room,
// leaving space for the window's frame.
void OpenAtSize(QWidget& window, QSize wanted);
// Moves a window, with its frame once it has one, as little as needed to lie wholly on the screen it
// stands on.
void KeepOnScreen(QWidget& window);

}  // namespace zelmora::desktop
