#include "editor/surface/MyCustomWB.h"

#include <QApplication>
#include <QContextMenuEvent>

namespace zelmora::editor {

TMyCustomWB::TMyCustomWB(QWidget* parent) : QWebEngineView(parent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(qApp, &QApplication::focusChanged, this, &TMyCustomWB::FocusChanged);
}

TMyCustomWB::~TMyCustomWB() = default;

void TMyCustomWB::SetTextSize(int textSize) { setZoomFactor(TextSizeZoomFactor(textSize)); }

void TMyCustomWB::UpdateUI()
{
    if (OnUpdateUI)
        OnUpdateUI();
}

void TMyCustomWB::contextMenuEvent(QContextMenuEvent* event)
{
    if (OnShowContextMenu) {
        OnShowContextMenu(event->globalPos());
        event->accept();
        return;
    }
    QWebEngineView::contextMenuEvent(event);
}

// The browser's document sits in a child widget that the browser makes and replaces as it likes,
// so the focus is followed application-wide.
void TMyCustomWB::FocusChanged(QWidget* old, QWidget* now)
{
    const bool wasInside = old != nullptr && (old == this || isAncestorOf(old));
    const bool isInside = now != nullptr && (now == this || isAncestorOf(now));
    if (isInside && !wasInside && OnEnter)
        OnEnter();
    else if (wasInside && !isInside && OnExit)
        OnExit();
}

}  // namespace zelmora::editor
