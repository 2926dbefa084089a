#pragma once

#include "model/ListIndex.h"

#include <cstdint>
#include <string>

namespace zelmora {

// One threshold of a mark profile: from this percentage on, this mark.
struct TMarkElement {
    std::int32_t Threshold = 0;
    std::string Mark;
    bool operator==(const TMarkElement&) const = default;
};

// The thresholds of a mark profile, in the order they were written.
class TMarkElementList : public ValueList<TMarkElement> {
public:
    int Add(std::int32_t threshold, std::string mark) { return Append({threshold, std::move(mark)}); }
};

// Turns a percentage into the administrator's mark: the mark of the highest threshold reached
// (the first of equal ones), the default below every threshold. Thresholds of 0 or less never
// apply.
class TMarkProfile {
public:
    std::string DefaultMark;
    TMarkElementList Elements;

    std::string GetMark(int percent) const;
};

}  // namespace zelmora
