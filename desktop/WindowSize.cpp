#include "desktop/WindowSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zelmora::desktop {

namespace {

// What a window manager's frame takes around the client area: borders and the title bar.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

const QScreen* ScreenOf(const QWidget& window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

}  // namespace

void OpenAtSize(QWidget& window, QSize wanted)
{
    if (const QScreen* screen = ScreenOf(window)) {
        const QSize room = screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
        wanted = wanted.boundedTo(room);
    }
    window.resize(wanted.expandedTo(window.minimumSize()));
}

void KeepOnScreen(QWidget& window)
{
    const QScreen* screen = ScreenOf(window);
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // Before the window manager has framed the window, this is the window alone.
    const QRect frame = window.frameGeometry();
    QPoint shift(0, 0);
    if (frame.right() > room.right())
        shift.rx() = room.right() - frame.right();
    if (frame.bottom() > room.bottom())
        shift.ry() = room.bottom() - frame.bottom();
    if (frame.left() + shift.x() < room.left())
        shift.rx() = room.left() - frame.left();
    if (frame.top() + shift.y() < room.top())
        shift.ry() = room.top() - frame.top();
    if (!shift.isNull())
        window.move(window.pos() + shift);
}

}  // namespace zelmora::desktop
