#pragma once

#include <QByteArray>
#include <QWebEnginePage>

#include <functional>

namespace zelmora::editor {

// The preview's browser page: lets no navigation through once the blank document is made, and hands
// each form submission's fields to the window.
//
// The pages' forms submit with GET, so the fields arrive in the address as the same
// application/x-www-form-urlencoded text a POST body would carry: this browser tells a page about a
// navigation before it starts, with its address, but never shows it a POST body, and a navigation
// refused here never leaves the blank document.
class TPreviewPage : public QWebEnginePage {
    Q_OBJECT

public:
    TPreviewPage(QWebEngineProfile* profile, QObject* parent);

    // Navigations are let through only while this is set (the blank document being made).
    bool Loading = false;
    // The encoded fields of a submitted form; empty for any other navigation.
    std::function<void(const QByteArray& body)> OnPost;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

}  // namespace zelmora::editor
