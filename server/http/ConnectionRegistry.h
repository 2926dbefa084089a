#pragma once

#include <boost/asio/ip/address.hpp>
#include <boost/intrusive/list.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zelmora::http {

// Counts the open connections, in all and per client, and keeps those waiting for a request in
// the order they began to wait, so that a full server makes room by closing the one that has
// waited longest instead of turning the newcomer away. Every step is O(1) under one small mutex;
// the connections run on threads of their own and report to it.
class ConnectionRegistry {
public:
    class Entry;

    // The newcomer's place (none: refused), and the closing of the idle connection that gave its
    // place up, if one did; the caller runs it after Admit, outside the registry's lock.
    struct Admission {
        std::unique_ptr<Entry> entry;
        std::function<void()> closeForRoom;
    };

    ConnectionRegistry(std::size_t maxConnections, std::size_t maxPerClient);
    ConnectionRegistry(const ConnectionRegistry&) = delete;
    ConnectionRegistry& operator=(const ConnectionRegistry&) = delete;
    // Every entry must be gone first.
    ~ConnectionRegistry() = default;

    // Refuses a client that holds its share already, and, when the server is full, one that no
    // idle connection can make room for.
    Admission Admit(const boost::asio::ip::address& client);

    std::size_t OpenCount() const;
    // Those waiting for a request with nothing in hand.
    std::size_t IdleCount() const;

    // What the connections of one client count under: an IPv4 address (also one mapped into IPv6),
    // or the /64 network of an IPv6 address, which one host usually holds whole.
    static std::string ClientKey(const boost::asio::ip::address& address);

private:
    using IdleHook = boost::intrusive::list_base_hook<>;
    using IdleList = boost::intrusive::list<Entry, boost::intrusive::base_hook<IdleHook>,
                                            boost::intrusive::constant_time_size<true>>;

    void SetIdle(Entry& entry, bool idle);
    void Release(Entry& entry);

    const std::size_t maxConnections_;
    const std::size_t maxPerClient_;
    mutable std::mutex mutex_;
    std::size_t open_ = 0;
    std::unordered_map<std::string, std::size_t> perClient_;
    // Longest waiting first.
    IdleList idle_;
};

// One admitted connection's place; given back when it is destroyed.
class ConnectionRegistry::Entry : public IdleHook {
public:
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry();

    // How the connection is closed when it has to make room. Set once, before the first Idle; it
    // runs on the accepting thread, so it must hand the closing over to the connection's own.
    void SetCloseForRoom(std::function<void()> close) { closeForRoom_ = std::move(close); }
    // Waiting for a request with nothing in hand: from now on the connection may be closed for room.
    void Idle() { registry_.SetIdle(*this, true); }
    // A request has started: the connection keeps its place until it is answered.
    void Busy() { registry_.SetIdle(*this, false); }

private:
    friend class ConnectionRegistry;
    Entry(ConnectionRegistry& registry, std::string client) : registry_(registry), client_(std::move(client)) {}

    ConnectionRegistry& registry_;
    const std::string client_;
    std::function<void()> closeForRoom_;
    // Chosen to make room: it is being closed and never waits in the list again.
    bool givenUp_ = false;
};

}  // namespace zelmora::http
