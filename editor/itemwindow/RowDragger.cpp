/*
 * Turns mouse events on the list's viewport into row moves. A left press records the row, moving
 * past the drag distance starts the drag, and the release hands both row numbers to the callback.
 * Between events the state lives in from_ and dragging_, and Reset puts it back to idle.
 */
#include "editor/itemwindow/RowDragger.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>

namespace zelmora::editor {

TRowDragger::TRowDragger(QTreeWidget& list, TMove move) : QObject(&list), list_(list), move_(std::move(move))
{
    list_.setDragEnabled(false);
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // miss them.
    list_.viewport()->installEventFilter(this);
}

TRowDragger::~TRowDragger() = default;

void TRowDragger::Reset()
{
    if (dragging_)
        list_.viewport()->unsetCursor();
    from_ = -1;
    dragging_ = false;
}

bool TRowDragger::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != list_.viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& press = static_cast<QMouseEvent&>(*event);
        Reset();
        if (press.button() == Qt::LeftButton) {
            pressedAt_ = press.position().toPoint();
            // A press on empty space or on a child row gives -1, which keeps the later moves from
            // starting a drag.
            from_ = list_.indexOfTopLevelItem(list_.itemAt(pressedAt_));
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto& moved = static_cast<QMouseEvent&>(*event);
        if (from_ < 0 || !(moved.buttons() & Qt::LeftButton))
            return false;
        if (!dragging_ &&
            (moved.position().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
            dragging_ = true;
            list_.viewport()->setCursor(Qt::DragMoveCursor);
        }
        // While a row is dragged the selection stays on it.
        return dragging_;
    }
    case QEvent::MouseButtonRelease: {
        if (!dragging_) {
            Reset();
            return false;
        }
        const int from = from_;
        const int to = list_.indexOfTopLevelItem(list_.itemAt(static_cast<QMouseEvent&>(*event).position().toPoint()));
        // The state is already idle when move_ runs, hence the copy of from_ above.
        Reset();
        if (to >= 0 && to != from)
            move_(from, to);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace zelmora::editor
