/*
 * Guards the calls coming from the page: a report whose callback is not assigned is dropped
 * without an error, so the owner has to assign the callbacks before it loads the page.
 */
#include "editor/surface/EventHandler.h"

namespace zelmora::editor {

TEventHandler::TEventHandler(QStringList commands, QObject* parent) : QObject(parent), commands_(std::move(commands)) {}

void TEventHandler::ready()
{
    if (OnReady)
        OnReady();
}

void TEventHandler::setDirty(bool dirty)
{
    if (OnDirty)
        OnDirty(dirty);
}

void TEventHandler::updateState(const QVariantMap& state)
{
    if (OnState)
        OnState(state);
}

void TEventHandler::keyDown(int key, bool shift, bool alt, bool ctrl)
{
    if (OnKeyDown)
        OnKeyDown(key, shift, alt, ctrl);
}

QString TEventHandler::storePicture(const QString& dataUrl)
{
    // Without a callback the page gets the same empty text as for a refused picture.
    return OnStorePicture ? OnStorePicture(dataUrl) : QString();
}

void TEventHandler::refusePicture(const QString& source)
{
    if (OnRefusePicture)
        OnRefusePicture(source);
}

}  // namespace zelmora::editor
