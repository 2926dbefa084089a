/*
 * Keeps integers in a vector and reports changes through OnChange. Delete and SetItem check the
 * index first, so a bad one changes nothing and fires nothing. The two free functions renumber
 * stored indexes through the public methods, so a callback runs after each single step and can see
 * a half-renumbered list.
 */
#include "model/IntegerList.h"

#include "model/ListIndex.h"

#include <algorithm>

namespace zelmora {

TIntegerList::TIntegerList(std::initializer_list<std::int32_t> values) : values_(values) {}

int TIntegerList::Add(std::int32_t value)
{
    values_.push_back(value);
    Changed();
    return Count() - 1;
}

void TIntegerList::Clear()
{
    values_.clear();
    Changed();
}

void TIntegerList::Delete(int index)
{
    Check(index);
    values_.erase(values_.begin() + index);
    Changed();
}

std::int32_t TIntegerList::Items(int index) const
{
    Check(index);
    return values_[static_cast<std::size_t>(index)];
}

void TIntegerList::SetItem(int index, std::int32_t value)
{
    Check(index);
    values_[static_cast<std::size_t>(index)] = value;
    Changed();
}

int TIntegerList::IndexOf(std::int32_t value) const
{
    const auto at = std::find(values_.begin(), values_.end(), value);
    return at == values_.end() ? -1 : static_cast<int>(at - values_.begin());
}

void TIntegerList::Move(int from, int to) { MoveListItem(values_, from, to); }

void TIntegerList::Check(int index) const { CheckListIndex(index, Count()); }

void TIntegerList::Changed() const
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (OnChange)
        OnChange(*this);
}

void ShiftIndexesUp(TIntegerList& list, int index)
{
    // With index 2, {0, 2, 3} becomes {0, 3, 4}.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i) >= index)
            list.SetItem(i, list.Items(i) + 1);
}

void RemoveIndex(TIntegerList& list, int index)
{
    for (int i = 0; i < list.Count();) {
        const int value = list.Items(i);
        if (value == index) {
            // The next value has moved into this place, so i stays. With index 2, {2, 5, 3}
            // becomes {4, 2}: the new 2 survives because i has passed it.
            list.Delete(i);
            continue;
        }
        if (value > index)
            list.SetItem(i, value - 1);
        ++i;
    }
}

}  // namespace zelmora
