#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelmora {

// One threshold of a mark profile: from this percentage on, this mark.
struct TMarkElement {
    std::int32_t Threshold = 0;
    std::string Mark;
    bool operator==(const TMarkElement&) const = default;
};

// The thresholds of a mark profile, in the order they were written.
class TMarkElementList {
public:
    int Add(std::int32_t threshold, std::string mark);
    int Count() const { return static_cast<int>(elements_.size()); }
    const TMarkElement& Items(int index) const;
    void Clear() { elements_.clear(); }

    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }

private:
    std::vector<TMarkElement> elements_;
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
