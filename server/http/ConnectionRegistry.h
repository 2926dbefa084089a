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

// Counts the open connections, in all and per client, and keeps those without a request in hand
// (waiting for one, or still receiving one) in the order in which they may give their place up:
// first those that have never completed a request, the longest open first, then those that have,
// the one whose last answer left longest ago first. A full server, or a client at its share, makes
// room for a newcomer by closing the first of them instead of turning the newcomer away, so that
// connections that only trickle bytes cannot hold the places of those that are served, and an
// examinee's kept-alive connection goes last. Every step is O(1) under one small mutex; the
// connections run on threads of their own and report to it.
class ConnectionRegistry {
public:
    class Entry;

    // The newcomer's place (none: refused), and the closing of the connection that gave its place
    // up, if one did; the caller runs it after Admit, outside the registry's lock.
    struct Admission {
        std::unique_ptr<Entry> entry;
        std::function<void()> closeForRoom;
    };

    ConnectionRegistry(std::size_t maxConnections, std::size_t maxPerClient);
    ConnectionRegistry(const ConnectionRegistry&) = delete;
    ConnectionRegistry& operator=(const ConnectionRegistry&) = delete;
    // Every entry must be gone first.
    ~ConnectionRegistry() = default;

    // Refuses a newcomer only when its client holds its share, or the server is full, and none of
    // those connections can give its place up.
    Admission Admit(const boost::asio::ip::address& client);

    std::size_t OpenCount() const;
    // Those without a request in hand.
    std::size_t IdleCount() const;

    // What the connections of one client count under: an IPv4 address (also one mapped into IPv6),
    // or the /64 network of an IPv6 address, which one host usually holds whole.
    static std::string ClientKey(const boost::asio::ip::address& address);

private:
    struct AllTag;
    struct ClientTag;
    using AllHook = boost::intrusive::list_base_hook<boost::intrusive::tag<AllTag>>;
    using ClientHook = boost::intrusive::list_base_hook<boost::intrusive::tag<ClientTag>>;
    using AllList = boost::intrusive::list<Entry, boost::intrusive::base_hook<AllHook>,
                                           boost::intrusive::constant_time_size<true>>;
    using ClientList = boost::intrusive::list<Entry, boost::intrusive::base_hook<ClientHook>,
                                              boost::intrusive::constant_time_size<false>>;

    // Those that may give their place up, in the order in which they do.
    struct Yielding {
        // Never completed a request; longest open first.
        ClientList unserved;
        // Longest since their last answer first.
        ClientList served;
    };
    struct Client {
        std::size_t open = 0;
        Yielding yielding;
    };

    // The connection that gives its place up first, out of one client's or all.
    Entry* FirstToYield(Yielding& yielding);
    Entry* FirstToYieldOfAll();
    void GiveUp(Entry& entry);
    void Unlink(Entry& entry);
    bool SetYielding(Entry& entry, bool yielding);
    void Release(Entry& entry);

    const std::size_t maxConnections_;
    const std::size_t maxPerClient_;
    mutable std::mutex mutex_;
    std::size_t open_ = 0;
    // Node-based: an entry keeps a reference to its client's.
    std::unordered_map<std::string, Client> clients_;
    // Every client's yielding connections in the same two orders.
    AllList unserved_;
    AllList served_;
};

// One admitted connection's place; given back when it is destroyed.
class ConnectionRegistry::Entry : public AllHook, public ClientHook {
public:
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry();

    // How the connection is closed when it has to make room. Set once, when the connection starts;
    // it runs on the accepting thread, so it must hand the closing over to the connection's own.
    void SetCloseForRoom(std::function<void()> close) { closeForRoom_ = std::move(close); }
    // No request in hand: waiting for one or receiving one, as from admission on. The connection
    // may be closed for room. False: it has made room already (before its closing was set, maybe),
    // and must close.
    [[nodiscard]] bool Waiting() { return registry_.SetYielding(*this, true); }
    // A request has arrived whole: the connection keeps its place until it is answered, and counts
    // as served from then on. False as for Waiting.
    [[nodiscard]] bool Handling() { return registry_.SetYielding(*this, false); }

private:
    friend class ConnectionRegistry;
    Entry(ConnectionRegistry& registry, std::string key, Client& client)
        : registry_(registry), key_(std::move(key)), client_(client)
    {
    }

    ConnectionRegistry& registry_;
    const std::string key_;
    Client& client_;
    std::function<void()> closeForRoom_;
    bool served_ = false;
    // Chosen to make room: it is being closed and never yields again.
    bool givenUp_ = false;
};

}  // namespace zelmora::http
