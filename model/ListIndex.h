#pragma once

#include "platform/Errors.h"

#include <algorithm>
#include <vector>

namespace zelmora {

// Raises EListError unless 0 <= index < count.
inline void CheckListIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw EListError::OutOfBounds(index);
}

// Moves one element to `to`; the elements between shift by one place.
template <class Vector>
void MoveListItem(Vector& items, int from, int to)
{
    const int count = static_cast<int>(items.size());
    CheckListIndex(from, count);
    CheckListIndex(to, count);
    auto first = items.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else if (from > to)
        std::rotate(first + to, first + from, first + from + 1);
}

// An ordered list of records held by value, read by checked index.
template <class T>
class ValueList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    const T& Items(int index) const
    {
        CheckListIndex(index, Count());
        return items_[static_cast<std::size_t>(index)];
    }
    void Clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

protected:
    int Append(T item)
    {
        items_.push_back(std::move(item));
        return Count() - 1;
    }
    std::vector<T>& Values() { return items_; }

private:
    std::vector<T> items_;
};

}  // namespace zelmora
