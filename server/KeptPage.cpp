/*
 * Holds one page document under a mutex and deals only in deep copies, so callers may alter what
 * they get or free what they gave.
 */
#include "server/KeptPage.h"

#include "platform/Errors.h"

namespace zelmora {

namespace {

xml::DocPtr Copy(const xmlDoc& page)
{
    xml::DocPtr copy(xmlCopyDoc(const_cast<xmlDoc*>(&page), 1));
    if (!copy)
        throw Error("cannot copy a page document: out of memory");
    return copy;
}

}  // namespace

xml::DocPtr TKeptPage::CopyIfKept(SteadyPoint now) const
{
    const std::lock_guard lock(mutex_);
    if (!page_ || now - madeAt_ >= kKeptFor)
        return nullptr;
    // Copied while the lock is held, since Keep may free this document as soon as it is released.
    return Copy(*page_);
}

bool TKeptPage::Ready(SteadyPoint now) const
{
    const std::lock_guard lock(mutex_);
    return page_ && now - madeAt_ < kReadyFor;
}

void TKeptPage::Keep(const xmlDoc& page, SteadyPoint madeAt)
{
    xml::DocPtr copy = Copy(page);
    const std::lock_guard lock(mutex_);
    // Of two pages built at once the one with the later madeAt stays, whichever finishes last.
    if (page_ && madeAt < madeAt_)
        return;
    page_ = std::move(copy);
    madeAt_ = madeAt;
}

}  // namespace zelmora
