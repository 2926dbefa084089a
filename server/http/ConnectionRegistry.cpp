#include "server/http/ConnectionRegistry.h"

#include "server/http/ClientKey.h"

#include <algorithm>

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
    const auto held = perClient_.find(key);
    if (held != perClient_.end() && held->second >= maxPerClient_)
        return admission;
    if (open_ >= maxConnections_) {
        if (idle_.empty())
            return admission;
        // It still counts until it is gone, which its own thread sees to in a moment.
        Entry& oldest = idle_.front();
        idle_.pop_front();
        oldest.givenUp_ = true;
        admission.closeForRoom = oldest.closeForRoom_;
    }
    ++open_;
    ++perClient_[key];
    admission.entry.reset(new Entry(*this, std::move(key)));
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
    return idle_.size();
}

std::string ConnectionRegistry::ClientKey(const boost::asio::ip::address& address)
{
    return http::ClientKey(address.to_string());
}

void ConnectionRegistry::SetIdle(Entry& entry, bool idle)
{
    std::lock_guard lock(mutex_);
    if (entry.is_linked())
        idle_.erase(idle_.iterator_to(entry));
    if (idle && !entry.givenUp_)
        idle_.push_back(entry);
}

void ConnectionRegistry::Release(Entry& entry)
{
    std::lock_guard lock(mutex_);
    if (entry.is_linked())
        idle_.erase(idle_.iterator_to(entry));
    --open_;
    const auto held = perClient_.find(entry.client_);
    if (held != perClient_.end() && --held->second == 0)
        perClient_.erase(held);
}

ConnectionRegistry::Entry::~Entry() { registry_.Release(*this); }

}  // namespace zelmora::http
