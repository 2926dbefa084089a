#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace zelmora {

// An ordered list of integers: pools of question indexes, answer orders, message targets and
// result classes. Indexes count from 0; an index outside the list raises EListError.
class TIntegerList {
public:
    // Fired after Add, Clear, Delete and SetItem (not after Move).
    std::function<void(const TIntegerList&)> OnChange;

    TIntegerList() = default;
    TIntegerList(std::initializer_list<std::int32_t> values);

    int Add(std::int32_t value);
    void Clear();
    void Delete(int index);
    int Count() const { return static_cast<int>(values_.size()); }
    bool Empty() const { return values_.empty(); }
    std::int32_t Items(int index) const;
    void SetItem(int index, std::int32_t value);
    // The first index holding `value`, -1 when it is absent.
    int IndexOf(std::int32_t value) const;
    // Moves one value to `to`; the values between shift by one place.
    void Move(int from, int to);

    const std::vector<std::int32_t>& Values() const { return values_; }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

    bool operator==(const TIntegerList& other) const { return values_ == other.values_; }

private:
    void Check(int index) const;
    void Changed() const;

    std::vector<std::int32_t> values_;
};

// After an item is inserted at `index`: every entry >= index grows by one.
void ShiftIndexesUp(TIntegerList& list, int index);
// After the item at `index` is deleted: entries equal to it go, greater entries shrink by one.
void RemoveIndex(TIntegerList& list, int index);

}  // namespace zelmora
