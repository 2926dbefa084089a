#pragma once

#include "server/http/ServerState.h"
#include "server/http/ServingContexts.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>

#include <memory>

namespace zelmora::http {

// Accepts connections and hands each that the registry finds room for to an HttpSession of its own.
// It accepts on a context of its own (`acceptContext`, run by a thread that does nothing else), so
// that however long the serving threads' queues grow, newcomers are taken from the backlog at once
// and never time out at connect; each session then runs on the serving context whose turn it is.
class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(boost::asio::io_context& acceptContext, ServingContexts& serving, ServerState& state);

    // Opens, binds and listens at once, so that a port that cannot be had is known before the
    // server reports itself started; raises Error naming the port and the reason.
    void Open(const boost::asio::ip::tcp::endpoint& endpoint);
    unsigned short Port() const;

    void Run();

private:
    void Accept();
    void OnAccept(boost::beast::error_code error, boost::asio::ip::tcp::socket socket);
    void Admit(boost::asio::ip::tcp::socket socket);

    ServingContexts& serving_;
    boost::asio::ip::tcp::acceptor acceptor_;
    // Out of descriptors, accepting would fail at once again: waiting a little lets connections end.
    boost::asio::steady_timer retry_;
    ServerState& state_;
};

}  // namespace zelmora::http
