#include "model/MarkProfile.h"

#include "platform/Errors.h"

namespace zelmora {

int TMarkElementList::Add(std::int32_t threshold, std::string mark)
{
    elements_.push_back({threshold, std::move(mark)});
    return Count() - 1;
}

const TMarkElement& TMarkElementList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError::OutOfBounds(index);
    return elements_[static_cast<std::size_t>(index)];
}

std::string TMarkProfile::GetMark(int percent) const
{
    std::int32_t threshold = 0;
    const std::string* mark = &DefaultMark;
    for (const TMarkElement& element : Elements) {
        if (element.Threshold <= percent && element.Threshold > threshold) {
            threshold = element.Threshold;
            mark = &element.Mark;
        }
    }
    return *mark;
}

}  // namespace zelmora
