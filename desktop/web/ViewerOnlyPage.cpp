/*
 * Turns a web page into a passive viewer and decides which local files it may load. MakeViewerOnly
 * switches the page's features off and installs the fence; the caller then names the permitted
 * places with Allow. Each request passes through interceptRequest, which asks Allows and blocks on
 * a refusal. The list of places is shared state guarded by the mutex.
 */
#include "desktop/web/ViewerOnlyPage.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace zelmora::desktop {

namespace fs = std::filesystem;

namespace {

// The path with links and ".." resolved as far as it exists.
fs::path Resolved(const fs::path& path)
{
    // The error code overload keeps a path that cannot be resolved from throwing; such a path is
    // only tidied as text.
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : resolved;
}

// Compares whole path components, not characters, so "/a/bc" is not within "/a/b" although the
// strings share a beginning.
bool Within(const fs::path& path, const fs::path& place)
{
    auto at = path.begin();
    for (auto part = place.begin(); part != place.end(); ++part, ++at) {
        if (part->empty() && std::next(part) == place.end())
            break;  // the trailing "/" of a folder
        if (at == path.end() || *at != *part)
            return false;
    }
    return true;
}

}  // namespace

TLocalFileFence::TLocalFileFence(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

void TLocalFileFence::Allow(const std::vector<fs::path>& places)
{
    // Resolving touches the disk, so it is done before the lock is taken, and the lock covers only
    // the swap.
    std::vector<fs::path> resolved;
    for (const fs::path& place : places)
        resolved.push_back(Resolved(place));
    const std::lock_guard lock(mutex_);
    places_ = std::move(resolved);
}

bool TLocalFileFence::Allows(const QUrl& url) const
{
    if (!url.isLocalFile())
        return true;
    const fs::path path = Resolved(fs::path(url.toLocalFile().toStdString()));
    const std::lock_guard lock(mutex_);
    for (const fs::path& place : places_) {
        if (Within(path, place))
            return true;
    }
    return false;
}

void TLocalFileFence::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (!Allows(info.requestUrl()))
        info.block(true);
}

TLocalFileFence& MakeViewerOnly(QWebEnginePage& page)
{
    QWebEngineSettings* settings = page.settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    auto* fence = new TLocalFileFence(&page);
    page.setUrlRequestInterceptor(fence);
    return *fence;
}

}  // namespace zelmora::desktop
