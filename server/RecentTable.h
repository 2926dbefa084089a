#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace zelmora {

// Values by key, kept for the keys touched most recently: beyond its capacity the entry touched
// longest ago is forgotten, so that a flood of new keys costs bounded memory.
//
// Not thread-safe: the server uses it under its request lock.
template <typename Value>
class TRecentTable {
public:
    explicit TRecentTable(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}
    TRecentTable(const TRecentTable&) = delete;
    TRecentTable& operator=(const TRecentTable&) = delete;

    // The entry of `key`, made from `Value{}` when missing; it becomes the most recent.
    Value& Touch(std::string_view key)
    {
        if (const auto found = index_.find(key); found != index_.end()) {
            order_.splice(order_.begin(), order_, found->second);
            return found->second->second;
        }
        if (order_.size() >= capacity_) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(std::string(key), Value{});
        // The key in the index views the one in the list node, which never moves.
        index_.emplace(order_.front().first, order_.begin());
        return order_.front().second;
    }

    // The entry of `key`, or null; its place in the order stays.
    const Value* Find(std::string_view key) const
    {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &found->second->second;
    }

    void Erase(std::string_view key)
    {
        const auto found = index_.find(key);
        if (found == index_.end())
            return;
        const auto node = found->second;
        index_.erase(found);
        order_.erase(node);
    }

    std::size_t Size() const { return order_.size(); }

private:
    using Order = std::list<std::pair<std::string, Value>>;

    std::size_t capacity_;
    Order order_;
    std::unordered_map<std::string_view, typename Order::iterator> index_;
};

}  // namespace zelmora
