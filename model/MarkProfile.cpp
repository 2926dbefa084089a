/*
 * Picks a mark in one scan over the thresholds, which need no sorting.
 */
#include "model/MarkProfile.h"

namespace zelmora {

std::string TMarkProfile::GetMark(int percent) const
{
    std::int32_t threshold = 0;
    const std::string* mark = &DefaultMark;
    for (const TMarkElement& element : Elements) {
        // With thresholds 50, 80, 50 and 60 percent, the first 50 wins.
        if (element.Threshold <= percent && element.Threshold > threshold) {
            threshold = element.Threshold;
            mark = &element.Mark;
        }
    }
    return *mark;
}

}  // namespace zelmora
