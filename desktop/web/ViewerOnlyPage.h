#pragma once

#include <QWebEngineUrlRequestInterceptor>

#include <filesystem>
#include <mutex>
#include <vector>

class QWebEnginePage;

namespace zelmora::desktop {

// Lets a page load, of the local files, only those in the places it is given (folders with what
// lies below them, or single files); every other file:// request is refused. Paths are compared
// after links and ".." are resolved, so neither leads out of a place.
class TLocalFileFence : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    explicit TLocalFileFence(QObject* parent = nullptr);

    // Replaces the places; none lets no local file through.
    void Allow(const std::vector<std::filesystem::path>& places);
    bool Allows(const QUrl& url) const;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    mutable std::mutex mutex_;
    std::vector<std::filesystem::path> places_;
};

// Makes the page a viewer of what others wrote (report files, an author's questions): no script
// of the page runs (the program's own scripts, run with runJavaScript in the application's world,
// still do), no plug-in starts, and local files load only through the fence it returns, which the
// page owns. Returns the fence, which lets nothing through until it is given places.
TLocalFileFence& MakeViewerOnly(QWebEnginePage& page);

}  // namespace zelmora::desktop
