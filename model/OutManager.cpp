#include "model/OutManager.h"

#include "platform/Errors.h"

namespace zelmora {

TOutManager::TOutManager(TMessagesList* messages, int level, TSectionList* sections)
    : messages_(messages), sections_(sections), level_(level)
{
    if (!sections)
        throw Error("Not Assigned SectionsRef");
    if (!messages)
        throw Error("Not Assigned Messages");
}

void TOutManager::First()
{
    PageLines.clear();
    finished_ = !FirstPage(PageLines);
}

void TOutManager::Next(bool skip)
{
    if (finished_)
        return;
    PageLines.clear();
    finished_ = !NextPage(PageLines, skip);
}

}  // namespace zelmora
