#pragma once

#include "editor/settings/EditorSettings.h"

#include <QPoint>
#include <QWebEngineView>

#include <functional>

namespace zelmora::editor {

// The browser view every window of the programs shows or edits HTML in: lets its window replace
// the context menu and follow focus and command-state changes.
class TMyCustomWB : public QWebEngineView, public ITextSizeView {
    Q_OBJECT

public:
    explicit TMyCustomWB(QWidget* parent = nullptr);
    ~TMyCustomWB() override;

    // Called with the screen point instead of the browser's own menu; unassigned, the browser's
    // menu shows.
    std::function<void(const QPoint& screenPoint)> OnShowContextMenu;
    // The command state (selection, formatting) has changed.
    std::function<void()> OnUpdateUI;
    // The view's document gains or loses the keyboard focus.
    std::function<void()> OnEnter;
    std::function<void()> OnExit;

    void SetTextSize(int textSize) override;
    // Tells the window that the command state changed.
    void UpdateUI();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FocusChanged(QWidget* old, QWidget* now);
};

}  // namespace zelmora::editor
