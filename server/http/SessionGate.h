#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zelmora::http {

// Lets one request of a browser session in at a time, without holding a thread: a request that
// comes while another of its session is being served leaves its resumption here, and the one
// before it hands over on leaving, so the session's requests are served one after the other in
// the order they came. Requests of different sessions, and those without a session, never wait
// here. Thread-safe; a session costs nothing here while none of its requests is being served.
class SessionGate {
public:
    // True: nobody of the session is in, and the caller goes in now (and must Leave). False: the
    // caller waits; `resume` is called, from the Leave of the one before it, when its turn comes,
    // and it must not do the work on that caller's stack (it posts it to its connection).
    bool Enter(const std::string& session, std::function<void()> resume);
    void Leave(const std::string& session);
    // Drops every waiting resumption: at shutdown, while the connections they hold can still go.
    void Clear();

private:
    std::mutex mutex_;
    // The sessions being served, each with the resumptions of those that wait, first come first.
    std::unordered_map<std::string, std::deque<std::function<void()>>> inside_;
};

}  // namespace zelmora::http
