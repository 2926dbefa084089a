#pragma once

#include "editor/checks/ListHints.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace zelmora::editor {

struct THintFonts;

// One line of a tooltip: its text in its own font and colour, and where ShowAt put it.
class TMsgEl {
public:
    TMsgEl();

    QFont Font;
    QColor Color;
    // Wraps at the width the tooltip is given.
    bool Wrap = true;
    QString Text;
    QRect Bounds;
    // Drawn under a grey rule, a little further from the line above.
    bool Separator = false;
};

// The lines of a tooltip, in order; a line added stays at its address until Clear.
class TMsgList {
public:
    TMsgEl& Add();
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    TMsgEl& Items(int index) const { return *items_.at(index); }

private:
    std::vector<std::unique_ptr<TMsgEl>> items_;
};

// A tooltip of several lines in several fonts, shown under the mouse and closed by the next key
// press, click, wheel turn or third mouse move. Every window that shows hints has its
// own; each watches the application for itself, so one going away leaves the others working.
class TMyToolTip : public QWidget {
    Q_OBJECT
public:
    // A window of its own even with an owner: the owner only bounds its life.
    explicit TMyToolTip(QWidget* owner = nullptr);
    ~TMyToolTip() override;

    TMsgList Lines;

    // Lays the lines out no wider than `limit` where possible and shows them with the top left corner
    // at (x, y) in screen coordinates, moved as little as needed to stay on that point's screen.
    void ShowAt(int x, int y, int limit);
    // Hides the window; the lines stay until the next filler clears them.
    void Close();
    bool Shown() const { return shown_; }
    // Milliseconds of the steady clock at the end of the last ShowAt.
    qint64 LastShowTick() const { return lastShowTick_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOut(int limit);
    void Watch();
    void StopWatching();

    bool shown_ = false;
    bool watching_ = false;
    int moves_ = 0;
    qint64 lastShowTick_ = 0;
};

// Appends hint lines to a tooltip in the hint fonts; the default font is the tooltip's own.
void AddHintLines(TMyToolTip& toolTip, const THintLines& lines, const THintFonts& fonts);

}  // namespace zelmora::editor
