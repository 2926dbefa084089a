/*
 * Lays out, places and paints a small window of styled lines, and hides it on the next input.
 * ShowAt measures the lines, fits the window to the screen, shows it and starts watching the
 * application's events; the hide event ends the watch. Lines must be filled before ShowAt, since
 * the bounds that paintEvent draws in are computed there. AddHintLines carries the lines made for
 * a list hint over into the tooltip.
 */
#include "editor/checks/MyToolTip.h"

#include "editor/settings/HintFonts.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <chrono>

namespace zelmora::editor {

namespace {

// Shared by measuring and painting, so a text breaks into the same rows in both.
int TextFlags(const TMsgEl& line)
{
    return Qt::AlignLeft | Qt::AlignTop | (line.Wrap ? Qt::TextWordWrap : 0);
}

// The zero height does not limit the result: the width is where wrapped text breaks, and the
// rectangle returned grows to hold the text. A line that does not wrap can come out wider than
// `width`.
QSize Measure(const TMsgEl& line, int width)
{
    return QFontMetrics(line.Font).boundingRect(QRect(0, 0, width, 0), TextFlags(line), line.Text).size();
}

qint64 TickCount()
{
    using namespace std::chrono;
    // A steady clock, so setting the system time does not disturb the gap measured between two
    // showings.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TMsgEl::TMsgEl() : Font(QToolTip::font()), Color(QToolTip::palette().color(QPalette::ToolTipText)) {}

TMsgEl& TMsgList::Add()
{
    // Growing the vector moves the pointers but not the elements they own, which keeps references
    // returned earlier valid.
    items_.push_back(std::make_unique<TMsgEl>());
    return *items_.back();
}

TMyToolTip::TMyToolTip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                         Qt::WindowDoesNotAcceptFocus)
{
    setObjectName("ToolTip");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(QToolTip::font());
}

TMyToolTip::~TMyToolTip()
{
    // The base destructor can no longer reach this class's hideEvent, so the filter is taken off
    // here.
    StopWatching();
}

void TMyToolTip::LayOut(int limit)
{
    int width = 0;
    for (int i = 0; i < Lines.Count(); ++i) {
        TMsgEl& line = Lines.Items(i);
        const QSize size = Measure(line, limit);
        line.Bounds = QRect(0, 0, size.width() + 6, size.height() + 2);
        width = std::max(width, line.Bounds.width());
    }
    // Measured again in the widest line's width: a wrapped line may now take fewer rows.
    int bottom = 0;
    for (int i = 0; i < Lines.Count(); ++i) {
        TMsgEl& line = Lines.Items(i);
        const QSize size = Measure(line, width);
        width = std::max(width, size.width());
        const int top = i == 0 ? 2 : bottom + (line.Separator ? 5 : 2);
        line.Bounds = QRect(4, top, size.width(), size.height());
        bottom = top + size.height();
    }
    resize(width + 8, bottom + 4);
}

void TMyToolTip::ShowAt(int x, int y, int limit)
{
    LayOut(limit);
    const QPoint at(x, y);
    const QScreen* screen = QGuiApplication::screenAt(at);
    // A point outside all screens yields null; with no primary screen either, the window is left
    // where it was asked for.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QRect place(at, size());
    if (screen) {
        const QRect desktop = screen->availableGeometry();
        // Left and top are corrected last, so a tooltip larger than the screen loses its right or
        // bottom edge and keeps the start of its text.
        if (place.bottom() > desktop.bottom())
            place.moveBottom(desktop.bottom());
        if (place.right() > desktop.right())
            place.moveRight(desktop.right());
        if (place.left() < desktop.left())
            place.moveLeft(desktop.left());
        if (place.top() < desktop.top())
            place.moveTop(desktop.top());
    }
    move(place.topLeft());
    // A tooltip that follows another at once appears at once; fading each in would make the list flicker.
    const bool fade = TickCount() - lastShowTick_ > 250 && QApplication::isEffectEnabled(Qt::UI_AnimateTooltip) &&
                      QApplication::isEffectEnabled(Qt::UI_FadeTooltip);
    if (fade) {
        auto* fadeIn = new QPropertyAnimation(this, "windowOpacity", this);
        fadeIn->setDuration(100);
        fadeIn->setStartValue(0.0);
        fadeIn->setEndValue(1.0);
        // Set before show(), or the window would flash at full opacity before the animation
        // starts.
        setWindowOpacity(0.0);
        fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        setWindowOpacity(1.0);
    }
    show();
    // show() does nothing for a window that is already visible, so changed lines need a repaint of
    // their own.
    update();
    Watch();
    // The 250 ms that suppress the next fade run from this showing, not from the moment the window
    // closes.
    lastShowTick_ = TickCount();
    shown_ = true;
}

void TMyToolTip::Close()
{
    hide();
}

void TMyToolTip::Watch()
{
    // Reset even when already watching, so each showing gets its own allowance of moves.
    moves_ = 0;
    if (!watching_ && qApp) {
        qApp->installEventFilter(this);
        watching_ = true;
    }
}

void TMyToolTip::StopWatching()
{
    if (watching_ && qApp)
        qApp->removeEventFilter(this);
    watching_ = false;
}

void TMyToolTip::hideEvent(QHideEvent* event)
{
    // The clean-up is here and not in Close, so a window hidden by another route also stops
    // watching.
    shown_ = false;
    StopWatching();
    QWidget::hideEvent(event);
}

bool TMyToolTip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // This removes the filter while it is running, which Qt permits.
        Close();
        break;
    case QEvent::MouseMove:
        // A move reaches the window first and then each widget it passes through: count it once.
        // The first moves are forgiven, since showing the tooltip can itself make the system report one.
        if (watched->isWindowType()) {
            if (moves_ < 2)
                ++moves_;
            else
                Close();
        }
        break;
    default:
        break;
    }
    // The event still goes on to its receiver: the click or key that closes the tooltip also does
    // its usual work.
    return false;
}

void TMyToolTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle given, hence the
    // -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    for (int i = 0; i < Lines.Count(); ++i) {
        const TMsgEl& line = Lines.Items(i);
        // The rule lies in the five-pixel gap that LayOut leaves above such a line; the first line
        // has no gap and gets no rule.
        if (line.Separator && i > 0) {
            painter.setPen(QColor(0xC0, 0xC0, 0xC0));
            painter.drawLine(1, line.Bounds.top() - 3, width() - 2, line.Bounds.top() - 3);
        }
        painter.setFont(line.Font);
        painter.setPen(line.Color);
        painter.drawText(line.Bounds, TextFlags(line), line.Text);
    }
}

void AddHintLines(TMyToolTip& toolTip, const THintLines& lines, const THintFonts& fonts)
{
    for (const THintLine& hint : lines) {
        TMsgEl& line = toolTip.Lines.Add();
        line.Text = QString::fromStdString(hint.Text);
        line.Wrap = hint.Wrap;
        line.Separator = hint.Separator;
        // Stays null for Default, which keeps the font and colour that the TMsgEl constructor took
        // from the system's tooltip.
        const THintFont* font = nullptr;
        switch (hint.Font) {
        case THintFontKind::Default:
            break;
        case THintFontKind::Bold:
            font = &fonts.Bold;
            break;
        case THintFontKind::Blue:
            font = &fonts.Blue;
            break;
        case THintFontKind::Red:
            font = &fonts.Red;
            break;
        case THintFontKind::Plain:
            font = &fonts.Plain;
            break;
        }
        if (font) {
            line.Font = font->Font;
            line.Color = font->Color;
        }
    }
}

}  // namespace zelmora::editor
