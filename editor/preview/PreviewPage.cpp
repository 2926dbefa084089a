/*
 * Turns a form submission into a callback carrying the query part of its address, and refuses the
 * navigation itself unless Loading is set.
 */
#include "editor/preview/PreviewPage.h"

#include <QUrl>
#include <QWebEngineProfile>

namespace zelmora::editor {

TPreviewPage::TPreviewPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile != nullptr ? profile : QWebEngineProfile::defaultProfile(), parent)
{
}

bool TPreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (Loading)
        return true;
    if (OnPost && isMainFrame) {
        QByteArray body;
        if (type == NavigationTypeFormSubmitted) {
            // From "x/?CMD%2FNEXT=1#top" the body is "CMD%2FNEXT=1", still encoded; an address
            // without a query gives an empty one.
            const QByteArray address = url.toEncoded(QUrl::RemoveFragment);
            const qsizetype query = address.indexOf('?');
            if (query >= 0)
                body = address.mid(query + 1);
        }
        OnPost(body);
    }
    return false;
}

}  // namespace zelmora::editor
