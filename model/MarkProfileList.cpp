/*
 * Keeps owned profiles in the order added and lends out raw pointers, which stay valid while more
 * are added.
 */
#include "model/MarkProfileList.h"

#include "model/ListIndex.h"

namespace zelmora {

int TMarkProfileList::Add(std::unique_ptr<TMarkProfile> profile)
{
    profiles_.push_back(std::move(profile));
    return Count() - 1;
}

TMarkProfile* TMarkProfileList::Items(int index) const
{
    CheckListIndex(index, Count());
    return profiles_[static_cast<std::size_t>(index)].get();
}

}  // namespace zelmora
