#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelmora::http {

// The browsers' HTTP sessions: which ids are alive, when each was last used, and whether a user
// is bound to it. A request without a live session gets an id that is stored only once the session
// comes to matter (Admit), so that requests without a cookie cost nothing here. Bounded: when
// full, the least recently used anonymous session makes room first, a bound one only when no
// anonymous one is left. Thread-safe: each call holds a small lock of its own, so requests of
// different browsers resolve their sessions side by side.
class SessionStore {
public:
    // A session idle for longer than `idleTimeout` has expired; a timeout of zero or less means
    // sessions never expire for idleness (only making room drops them).
    SessionStore(std::chrono::seconds idleTimeout, std::size_t capacity);

    struct Resolution {
        std::string id;
        bool started = false;
        // Presented sessions that had expired, dropped on the way.
        std::vector<std::string> ended;
    };

    // The first of the presented ids that names a live session, now used again; otherwise the
    // first presented id that is well formed, or else a new one, not yet stored (`started`). The
    // browser thus keeps its id while the server stores nothing of it (what its pages carry is
    // bound to that id); once the session comes to matter it is stored (Admit), and logging in
    // gives it a new id (Renew), so an id planted beforehand is worth nothing. Ids that are not
    // well formed are not even looked up.
    Resolution Resolve(const std::vector<std::string>& presentedIds, TimePoint now);

    // Stores a session that Resolve started, as anonymous and used now, and returns the sessions
    // dropped to make room for it. Nothing for an id already stored.
    std::vector<std::string> Admit(const std::string& id, TimePoint now);

    // Gives a live session a new id, against session fixation: the old id no longer works.
    // Raises Error when `id` names no live session.
    std::string Renew(std::string_view id);

    // Marks a session as bound to a user (or anonymous again); unknown ids are ignored.
    void SetBound(std::string_view id, bool bound);

    // Drops a session at once; unknown ids are ignored.
    void Remove(std::string_view id);

    // Drops every session idle for longer than the timeout and returns their ids.
    std::vector<std::string> DropExpired(TimePoint now);

    bool Contains(std::string_view id) const;
    std::size_t Count() const;

private:
    struct Entry {
        std::string id;
        TimePoint lastUse;
        bool bound = false;
    };
    using Entries = std::list<Entry>;

    Entries& ListOf(const Entry& entry) { return entry.bound ? bound_ : anonymous_; }
    bool Expired(const Entry& entry, TimePoint now) const;
    void Drop(Entries::iterator entry, std::vector<std::string>& ended);
    void DropExpiredFrom(Entries& entries, TimePoint now, std::vector<std::string>& ended);

    mutable std::mutex mutex_;
    std::chrono::seconds idleTimeout_;
    std::size_t capacity_;
    // Each list runs from the least to the most recently used.
    Entries anonymous_;
    Entries bound_;
    std::unordered_map<std::string, Entries::iterator> index_;
};

}  // namespace zelmora::http
