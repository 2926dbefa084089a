#include "editor/surface/MyCustomWB.h"

#include <QChildEvent>
#include <QContextMenuEvent>

namespace zelmora::editor {

TMyCustomWB::TMyCustomWB(QWidget* parent) : QWebEngineView(parent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
    WatchFocusProxy();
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

// The browser puts its document into a child widget, made when the first page loads; focus
// events reach that child, not the view.
bool TMyCustomWB::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
        WatchFocusProxy();
    return QWebEngineView::event(event);
}

void TMyCustomWB::WatchFocusProxy()
{
    QWidget* proxy = focusProxy();
    if (proxy == nullptr || proxy == watchedProxy_)
        return;
    if (watchedProxy_ != nullptr)
        watchedProxy_->removeEventFilter(this);
    proxy->installEventFilter(this);
    watchedProxy_ = proxy;
    connect(proxy, &QObject::destroyed, this, [this, proxy] {
        if (watchedProxy_ == proxy)
            watchedProxy_ = nullptr;
    });
}

bool TMyCustomWB::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedProxy_) {
        if (event->type() == QEvent::FocusIn && OnEnter)
            OnEnter();
        else if (event->type() == QEvent::FocusOut && OnExit)
            OnExit();
    }
    return QWebEngineView::eventFilter(watched, event);
}

}  // namespace zelmora::editor
