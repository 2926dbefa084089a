#include "server/http/ConnectionRegistry.h"

#include "server/http/ClientKey.h"

namespace zelmora::http {

ConnectionRegistry::ConnectionRegistry(std::size_t maxConnections, std::size_t maxPerClient)
    : maxConnections_(maxConnections), maxPerClient_(maxPerClient)
{
}

ConnectionRegistry::Admission ConnectionRegistry::Admit(const boost::asio::ip::address& client)
{
    std::string key = ClientKey(client);
    Admission admission;
    std::lock_guard lock(mutex_);
    const auto found = clients_.find(key);
    // A client at its share makes room out of its own connections, so that one client never takes
    // another's place to grow beyond its share.
    Entry* yielding = nullptr;
    if (found != clients_.end() && found->second.open >= maxPerClient_) {
        yielding = FirstToYield(found->second.yielding);
        if (yielding == nullptr)
            return admission;
    } else if (open_ >= maxConnections_) {
        yielding = FirstToYieldOfAll();
        if (yielding == nullptr)
            return admission;
    }
    if (yielding != nullptr) {
        // It still counts until it is gone, which its own thread sees to in a moment.
        GiveUp(*yielding);
        admission.closeForRoom = yielding->closeForRoom_;
    }
    Client& places = found != clients_.end() ? found->second : clients_[key];
    ++open_;
    ++places.open;
    admission.entry.reset(new Entry(*this, std::move(key), places));
    // Until its first request has come it may make room, also before its connection has started.
    unserved_.push_back(*admission.entry);
    places.yielding.unserved.push_back(*admission.entry);
    return admission;
}

std::size_t ConnectionRegistry::OpenCount() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

std::size_t ConnectionRegistry::IdleCount() const
{
    std::lock_guard lock(mutex_);
    return unserved_.size() + served_.size();
}

std::string ConnectionRegistry::ClientKey(const boost::asio::ip::address& address)
{
    return http::ClientKey(address.to_string());
}

ConnectionRegistry::Entry* ConnectionRegistry::FirstToYield(Yielding& yielding)
{
    if (!yielding.unserved.empty())
        return &yielding.unserved.front();
    if (!yielding.served.empty())
        return &yielding.served.front();
    return nullptr;
}

ConnectionRegistry::Entry* ConnectionRegistry::FirstToYieldOfAll()
{
    if (!unserved_.empty())
        return &unserved_.front();
    if (!served_.empty())
        return &served_.front();
    return nullptr;
}

void ConnectionRegistry::GiveUp(Entry& entry)
{
    Unlink(entry);
    entry.givenUp_ = true;
}

void ConnectionRegistry::Unlink(Entry& entry)
{
    if (entry.AllHook::is_linked()) {
        AllList& all = entry.served_ ? served_ : unserved_;
        all.erase(all.iterator_to(entry));
    }
    if (entry.ClientHook::is_linked()) {
        ClientList& own = entry.served_ ? entry.client_.yielding.served : entry.client_.yielding.unserved;
        own.erase(own.iterator_to(entry));
    }
}

bool ConnectionRegistry::SetYielding(Entry& entry, bool yielding)
{
    std::lock_guard lock(mutex_);
    if (entry.givenUp_)
        return false;
    if (!yielding) {
        Unlink(entry);
        entry.served_ = true;
        return true;
    }
    // Still waiting where it was.
    if (entry.AllHook::is_linked())
        return true;
    // Appended when it begins to wait: a served one's place in the order is the time of its last answer.
    (entry.served_ ? served_ : unserved_).push_back(entry);
    (entry.served_ ? entry.client_.yielding.served : entry.client_.yielding.unserved).push_back(entry);
    return true;
}

void ConnectionRegistry::Release(Entry& entry)
{
    std::lock_guard lock(mutex_);
    Unlink(entry);
    --open_;
    if (--entry.client_.open == 0)
        clients_.erase(entry.key_);
}

ConnectionRegistry::Entry::~Entry() { registry_.Release(*this); }

}  // namespace zelmora::http
