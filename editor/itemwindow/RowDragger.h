#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QTreeWidget;

namespace zelmora::editor {

// Lets the author drag a row of a list onto another row to move it there: a press on a row, a move
// of the pointer beyond the drag distance with the button held, and a release over another row. Only
// the list's own rows move; a release over no row or over the dragged row moves nothing.
class TRowDragger : public QObject {
public:
    using TMove = std::function<void(int from, int to)>;

    // Watches the list's rows; the list must outlive this object, which the list's owner keeps.
    TRowDragger(QTreeWidget& list, TMove move);
    ~TRowDragger() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Reset();

    QTreeWidget& list_;
    TMove move_;
    int from_ = -1;
    QPoint pressedAt_;
    bool dragging_ = false;
};

}  // namespace zelmora::editor
