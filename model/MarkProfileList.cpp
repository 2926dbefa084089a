#include "model/MarkProfileList.h"

#include "platform/Errors.h"

namespace zelmora {

int TMarkProfileList::Add(std::unique_ptr<TMarkProfile> profile)
{
    profiles_.push_back(std::move(profile));
    return Count() - 1;
}

TMarkProfile* TMarkProfileList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError::OutOfBounds(index);
    return profiles_[static_cast<std::size_t>(index)].get();
}

}  // namespace zelmora
