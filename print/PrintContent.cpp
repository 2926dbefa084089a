/*
 * Finds a style by linear search and appends it only when none is equal, so earlier indexes stay
 * valid.
 */
#include "print/PrintContent.h"

#include <algorithm>

namespace zelmora::print {

int PrintContent::StyleIndex(const TextStyle& style)
{
    const auto found = std::find(styles.begin(), styles.end(), style);
    if (found != styles.end())
        return static_cast<int>(found - styles.begin());
    styles.push_back(style);
    return static_cast<int>(styles.size()) - 1;
}

}  // namespace zelmora::print
