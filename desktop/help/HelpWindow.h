#pragma once

#include <QWidget>

#include <filesystem>

class QAction;
class QWebEngineView;

namespace zelmora::desktop {

// The program's own window for its help pages, used when the desktop's browser cannot show them:
// a browser view with going back and forward between the pages. A page that does not load is said
// over the window.
class THelpWindow : public QWidget {
    Q_OBJECT

public:
    // `caption`: the program's name, shown after "Справка".
    THelpWindow(const QString& caption, QWidget* owner);

    // Loads the page and brings the window to the front.
    void ShowPage(const std::filesystem::path& page);

    QWebEngineView& Browser() { return *view_; }
    // Whether the page asked for last has loaded.
    bool PageLoaded() const { return loaded_; }

    QAction* BackActn;
    QAction* ForwardActn;

signals:
    void PageDone(bool loaded);

private:
    QString caption_;
    QWebEngineView* view_;
    bool loaded_ = false;
};

}  // namespace zelmora::desktop
