/*
 * Keeps each stored session as a node in one of two lists, anonymous or bound, with an index from
 * id to list iterator. Nodes change place by splice, which leaves iterators valid, so the index
 * changes only when a session is added, renamed or dropped. Resolve never stores a started id;
 * that takes a later Admit. Resolve, Admit and DropExpired hand back the ids they dropped, so the
 * caller can act on them with the mutex released.
 */
#include "server/http/SessionStore.h"

#include "platform/Errors.h"
#include "server/http/SessionId.h"

#include <algorithm>

namespace zelmora::http {

SessionStore::SessionStore(std::chrono::seconds idleTimeout, std::size_t capacity)
    : idleTimeout_(idleTimeout), capacity_(std::max<std::size_t>(capacity, 1))
{
}

bool SessionStore::Expired(const Entry& entry, TimePoint now) const
{
    // Strictly longer: with a timeout of 60 seconds, a session idle for exactly 60 is still live.
    return idleTimeout_.count() > 0 && now - entry.lastUse > idleTimeout_;
}

void SessionStore::Drop(Entries::iterator entry, std::vector<std::string>& ended)
{
    // The index entry goes first, while the id is still intact to find it by; the node goes last,
    // since ListOf reads its bound flag.
    index_.erase(entry->id);
    ended.push_back(std::move(entry->id));
    ListOf(*entry).erase(entry);
}

SessionStore::Resolution SessionStore::Resolve(const std::vector<std::string>& presentedIds, TimePoint now)
{
    std::lock_guard lock(mutex_);
    Resolution resolution;
    for (const std::string& presented : presentedIds) {
        if (!IsWellFormedSessionId(presented))
            continue;
        const auto found = index_.find(presented);
        if (found == index_.end())
            continue;
        const Entries::iterator entry = found->second;
        if (Expired(*entry, now)) {
            Drop(entry, resolution.ended);
            continue;
        }
        entry->lastUse = now;
        Entries& entries = ListOf(*entry);
        entries.splice(entries.end(), entries, entry);
        resolution.id = entry->id;
        return resolution;
    }

    resolution.started = true;
    for (const std::string& presented : presentedIds) {
        // An id that expired in the loop above has left the index by now, so it can be taken again
        // here and then stands both in ended and as the started id.
        if (IsWellFormedSessionId(presented) && !index_.contains(presented)) {
            resolution.id = presented;
            return resolution;
        }
    }
    resolution.id = NewSessionId();
    while (index_.contains(resolution.id))
        resolution.id = NewSessionId();
    return resolution;
}

std::vector<std::string> SessionStore::Admit(const std::string& id, TimePoint now)
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> ended;
    if (index_.contains(id))
        return ended;
    // The capacity is at least 1, so the loop stops before both lists are empty and begin() always
    // names a real entry.
    while (index_.size() >= capacity_)
        Drop(anonymous_.empty() ? bound_.begin() : anonymous_.begin(), ended);
    anonymous_.push_back(Entry{id, now, false});
    index_.emplace(id, std::prev(anonymous_.end()));
    return ended;
}

std::string SessionStore::Renew(std::string_view id)
{
    std::lock_guard lock(mutex_);
    const auto found = index_.find(std::string(id));
    if (found == index_.end())
        throw Error("cannot renew session '" + std::string(id) + "'");
    const Entries::iterator entry = found->second;
    index_.erase(found);
    std::string renewed = NewSessionId();
    while (index_.contains(renewed))
        renewed = NewSessionId();
    // The node stays where it is, so last use and binding carry over to the new id.
    entry->id = renewed;
    index_.emplace(renewed, entry);
    return renewed;
}

void SessionStore::SetBound(std::string_view id, bool bound)
{
    std::lock_guard lock(mutex_);
    const auto found = index_.find(std::string(id));
    if (found == index_.end() || found->second->bound == bound)
        return;
    const Entries::iterator entry = found->second;
    // ListOf goes by the flag, so the source list is taken before the flag changes and the target
    // after.
    Entries& from = ListOf(*entry);
    entry->bound = bound;
    Entries& to = ListOf(*entry);
    to.splice(to.end(), from, entry);
}

void SessionStore::Remove(std::string_view id)
{
    std::lock_guard lock(mutex_);
    const auto found = index_.find(std::string(id));
    if (found == index_.end())
        return;
    std::vector<std::string> ended;
    Drop(found->second, ended);
}

void SessionStore::DropExpiredFrom(Entries& entries, TimePoint now, std::vector<std::string>& ended)
{
    while (!entries.empty() && Expired(entries.front(), now))
        Drop(entries.begin(), ended);
}

std::vector<std::string> SessionStore::DropExpired(TimePoint now)
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> ended;
    DropExpiredFrom(anonymous_, now, ended);
    DropExpiredFrom(bound_, now, ended);
    return ended;
}

bool SessionStore::Contains(std::string_view id) const
{
    std::lock_guard lock(mutex_);
    return index_.contains(std::string(id));
}

std::size_t SessionStore::Count() const
{
    std::lock_guard lock(mutex_);
    return index_.size();
}

}  // namespace zelmora::http
