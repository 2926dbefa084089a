#pragma once

#include "model/ListIndex.h"

#include "platform/Errors.h"
#include "platform/NumberText.h"

#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

namespace zelmora {

// An ordered list of items held by pointer, either owning them (`std::unique_ptr`) or only
// referring to items that live elsewhere (raw pointers). Indexes count from 0; an index outside
// the list raises EListError. Items are never null.
template <class T, class Holder>
class BasicPointerList {
public:
    class Iterator {
    public:
        using Base = typename std::vector<Holder>::const_iterator;
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        Iterator() = default;
        explicit Iterator(Base at) : at_(at) {}
        T& operator*() const { return **at_; }
        T* operator->() const { return &**at_; }
        Iterator& operator++()
        {
            ++at_;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        Base at_;
    };

    BasicPointerList() = default;
    BasicPointerList(const BasicPointerList&) = delete;
    BasicPointerList& operator=(const BasicPointerList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }

    T& Items(int index) const
    {
        Check(index);
        return *items_[static_cast<std::size_t>(index)];
    }

    T& Add(Holder item)
    {
        RefuseNull(item);
        items_.push_back(std::move(item));
        return *items_.back();
    }

    T& Insert(int index, Holder item)
    {
        CheckListIndex(index, Count() + 1);
        RefuseNull(item);
        return **items_.insert(items_.begin() + index, std::move(item));
    }

    void Delete(int index)
    {
        Check(index);
        items_.erase(items_.begin() + index);
    }

    // Puts `item` at `index` and hands back the one that stood there.
    Holder Replace(int index, Holder item)
    {
        Check(index);
        RefuseNull(item);
        std::swap(items_[static_cast<std::size_t>(index)], item);
        return item;
    }

    void Clear() { items_.clear(); }

    // The first index holding `item`, -1 when it is absent.
    int IndexOf(const T* item) const
    {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (&*items_[i] == item)
                return static_cast<int>(i);
        return -1;
    }

    // Removes every entry holding `item`; returns how many went.
    int Remove(const T* item)
    {
        const auto before = items_.size();
        std::erase_if(items_, [item](const Holder& held) { return &*held == item; });
        return static_cast<int>(before - items_.size());
    }

    // Moves one item to `to`; the items between shift by one place.
    void Move(int from, int to) { MoveListItem(items_, from, to); }

    // A file reference to an item: a text that reads as an integer n is the position n (counted
    // from 1, -1 when there is no such position; ids never start with a digit); any other text is
    // the first item whose Id equals it exactly.
    int IndexByRef(std::string_view ref) const
    {
        if (const auto number = TryParseInt(ref))
            return *number >= 1 && *number <= Count() ? *number - 1 : -1;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i]->Id == ref)
                return static_cast<int>(i);
        return -1;
    }

    Iterator begin() const { return Iterator(items_.begin()); }
    Iterator end() const { return Iterator(items_.end()); }

private:
    void Check(int index) const { CheckListIndex(index, Count()); }

    static void RefuseNull(const Holder& item)
    {
        if (!item)
            throw Error("cannot add item 'null'");
    }

    std::vector<Holder> items_;
};

template <class T>
using OwnedList = BasicPointerList<T, std::unique_ptr<T>>;

template <class T>
using RefList = BasicPointerList<T, T*>;

}  // namespace zelmora
