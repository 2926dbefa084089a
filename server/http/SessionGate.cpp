/*
 * A map entry marks its session as occupied, and the deque in it holds the resumptions of those
 * waiting. Leave keeps the entry when it hands over, so a newcomer queues behind instead of
 * slipping in ahead.
 */
#include "server/http/SessionGate.h"

#include <utility>

namespace zelmora::http {

bool SessionGate::Enter(const std::string& session, std::function<void()> resume)
{
    if (session.empty())
        return true;
    const std::lock_guard lock(mutex_);
    const auto [entry, first] = inside_.try_emplace(session);
    if (first)
        return true;
    entry->second.push_back(std::move(resume));
    return false;
}

void SessionGate::Leave(const std::string& session)
{
    if (session.empty())
        return;
    std::function<void()> next;
    {
        const std::lock_guard lock(mutex_);
        const auto entry = inside_.find(session);
        if (entry == inside_.end())
            return;
        if (entry->second.empty()) {
            inside_.erase(entry);
            return;
        }
        next = std::move(entry->second.front());
        entry->second.pop_front();
    }
    // Called with the mutex free, so a resumption that enters or leaves the gate cannot deadlock.
    next();
}

void SessionGate::Clear()
{
    std::unordered_map<std::string, std::deque<std::function<void()>>> dropped;
    {
        const std::lock_guard lock(mutex_);
        dropped.swap(inside_);
    }
}

}  // namespace zelmora::http
