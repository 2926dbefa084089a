/*
 * Paints the program's list and row-state pictures in code, so no image files are needed. Drawn
 * sets up a clear, antialiased square and hands it to a lambda, which does the painting for one
 * kind or state.
 */
#include "editor/main/MainIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zelmora::editor {

namespace {

// A new QPixmap holds undefined pixels, so it is cleared to transparent before anything is drawn.
template <class Draw>
QIcon Drawn(int size, Draw draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, size);
    return QIcon(pixmap);
}

}  // namespace

QIcon ListIcon(TItemKind kind)
{
    return Drawn(32, [&](QPainter& painter, int size) {
        painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.5));
        switch (kind) {
        case TItemKind::Question:
            painter.setBrush(QColor(0x42, 0x85, 0xf4));
            painter.drawEllipse(QRectF(3, 3, size - 6, size - 6));
            painter.setPen(Qt::white);
            {
                QFont font = painter.font();
                font.setBold(true);
                // At size 32 this gives a mark 20 pixels high; drawText uses the white pen set
                // above.
                font.setPixelSize(size * 5 / 8);
                painter.setFont(font);
            }
            painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, "?");
            break;
        case TItemKind::Section:
            painter.setBrush(QColor(0xfb, 0xbc, 0x05));
            // Three 18 by 10 sheets, each shifted by 3 and 7 and covering part of the one before;
            // the last ends at 28, 28.
            for (int i = 0; i < 3; ++i)
                painter.drawRect(QRectF(4 + i * 3, 4 + i * 7, size - 14, 10));
            break;
        case TItemKind::Message: {
            painter.setBrush(QColor(0x34, 0xa8, 0x53));
            QPainterPath bubble;
            bubble.addRoundedRect(QRectF(3, 4, size - 6, size - 12), 5, 5);
            bubble.moveTo(9, size - 8);
            bubble.lineTo(7, size - 2);
            bubble.lineTo(15, size - 8);
            // simplified() merges the tail with the rectangle, so no outline runs along their
            // shared edge at y = 24.
            painter.drawPath(bubble.simplified());
            break;
        }
        }
    });
}

// Every value but 0 gives the warning triangle, so kNoStateImage must not be passed in. The tick's
// coordinates are fixed for the 16-pixel size.
QIcon StateIcon(int image)
{
    return Drawn(16, [&](QPainter& painter, int size) {
        if (image == 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x2e, 0x9d, 0x46));
            painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
            painter.setPen(QPen(Qt::white, 2));
            painter.drawPolyline(QPolygonF({QPointF(4, 8.5), QPointF(7, 11.5), QPointF(12, 5)}));
        } else {
            painter.setPen(QPen(QColor(0x99, 0x66, 0x00), 1));
            painter.setBrush(QColor(0xff, 0xc1, 0x07));
            painter.drawPolygon(QPolygonF({QPointF(size / 2.0, 1), QPointF(size - 1, size - 2), QPointF(1, size - 2)}));
            painter.setPen(QPen(Qt::black, 2));
            painter.drawLine(QPointF(size / 2.0, 5.5), QPointF(size / 2.0, 10));
            painter.drawPoint(QPointF(size / 2.0, 12.5));
        }
    });
}

}  // namespace zelmora::editor
