#include "desktop/WindowSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zelmora::desktop {

namespace {

// What a window manager's frame takes around the client area: borders and the title bar.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

}  // namespace

void OpenAtSize(QWidget& window, QSize wanted)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QSize room = screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
        wanted = wanted.boundedTo(room);
    }
    window.resize(wanted.expandedTo(window.minimumSize()));
}

}  // namespace zelmora::desktop
