#include "server/http/Listener.h"

#include "server/http/HttpSession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/beast/core/bind_handler.hpp>

#include <system_error>

namespace zelmora::http {

namespace beast = boost::beast;
namespace net = boost::asio;
using net::ip::tcp;

namespace {

constexpr std::chrono::milliseconds kAcceptRetry{100};
constexpr int kAcceptBatch = 64;

}  // namespace

Listener::Listener(net::io_context& acceptContext, ServingContexts& serving, ServerState& state)
    : serving_(serving), acceptor_(acceptContext), retry_(acceptor_.get_executor()), state_(state)
{
}

void Listener::Open(const tcp::endpoint& endpoint)
{
    beast::error_code error;
    // The system's code goes with it: the server's host tells a taken port from a forbidden one.
    const auto fail = [&](const char* verb) {
        throw std::system_error(std::error_code(error.value(), std::system_category()),
                                std::string("cannot ") + verb + " port '" + std::to_string(endpoint.port()) + "'");
    };
    acceptor_.open(endpoint.protocol(), error);
    if (error)
        fail("open");
    acceptor_.set_option(net::socket_base::reuse_address(true), error);
    if (error)
        fail("set up");
    acceptor_.bind(endpoint, error);
    if (error)
        fail("listen on");
    acceptor_.listen(net::socket_base::max_listen_connections, error);
    if (error)
        fail("listen on");
}

unsigned short Listener::Port() const
{
    beast::error_code error;
    const tcp::endpoint local = acceptor_.local_endpoint(error);
    return error ? 0 : local.port();
}

void Listener::Run() { net::dispatch(acceptor_.get_executor(), beast::bind_front_handler(&Listener::Accept, shared_from_this())); }

void Listener::Accept()
{
    acceptor_.async_accept(serving_.Turn(), beast::bind_front_handler(&Listener::OnAccept, shared_from_this()));
}

void Listener::OnAccept(beast::error_code error, tcp::socket socket)
{
    if (error == net::error::operation_aborted)
        return;
    if (error) {
        retry_.expires_after(kAcceptRetry);
        retry_.async_wait([self = shared_from_this()](beast::error_code waited) {
            if (!waited)
                self->Accept();
        });
        return;
    }
    Admit(std::move(socket));
    // Connections that wait in the backlog are taken now, a batch at a time: each round through
    // the busy handler queue would otherwise admit only one, and a wave of browsers that arrive
    // together would wait for the server's whole queue once per connection.
    for (int more = 0; more < kAcceptBatch; ++more) {
        tcp::socket next(serving_.Turn());
        beast::error_code nextError;
        acceptor_.non_blocking(true, nextError);
        if (!nextError)
            acceptor_.accept(next, nextError);
        if (nextError)
            break;
        Admit(std::move(next));
    }
    Accept();
}

void Listener::Admit(tcp::socket socket)
{
    serving_.PassTurn();
    // A refused socket is closed right away, so a flood of connections cannot use up the
    // descriptors that the database, the run journal, the reports and the test files need: one
    // that would come out of their reserve is refused too.
    if (!state_.descriptors.Spares(socket.native_handle()))
        return;
    beast::error_code peerError;
    const tcp::endpoint peer = socket.remote_endpoint(peerError);
    try {
        if (!peerError) {
            ConnectionRegistry::Admission admission = state_.connections.Admit(peer.address());
            if (admission.closeForRoom)
                admission.closeForRoom();
            if (admission.entry)
                std::make_shared<HttpSession>(std::move(socket), state_, std::move(admission.entry),
                                              peer.address().to_string())
                    ->Run();
        }
    } catch (...) {
        // Out of memory for this one connection: it is dropped, and accepting goes on.
    }
}

}  // namespace zelmora::http
