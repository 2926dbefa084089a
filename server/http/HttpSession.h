#pragma once

#include "server/http/ConnectionRegistry.h"
#include "server/http/HeldAnswer.h"
#include "server/http/ServerState.h"
#include "server/http/WireMessages.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>

#include <chrono>
#include <memory>
#include <optional>

namespace zelmora::http {

// One connection: owns the stream, reads a request, has it answered, writes the answer, and
// goes on while the client keeps the connection alive. Requests of a pipelining client are
// answered one after another in order; the next one is not read before the answer before it is
// written, so no connection ever holds more than one answer. An answer that awaits outside work
// is held back, holding no thread, until the work wakes it or its time is up. Header
// and body size, the wait for the first request and between requests, the time a request may
// take to arrive, the rate at which it must come and the time its answer may take to leave are all
// bounded. An idle connection holds no thread, only a small buffer and a timer; until a request has
// come whole, the connection may be closed to make room for a new one.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    // `clientAddress`: the peer's address as the requests tell it, read once when it connected.
    HttpSession(boost::asio::ip::tcp::socket&& socket, ServerState& state,
                std::unique_ptr<ConnectionRegistry::Entry> place, std::string clientAddress);
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;
    ~HttpSession();

    void Run();

private:
    void WaitForRequest();
    void OnRequestStarts(boost::beast::error_code error, std::size_t bytes);
    void ReadRequest();
    // Feeds what has come to the parser, and reads on while the request is not whole.
    void Parse();
    void ReadMore();
    void OnReadMore(boost::beast::error_code error, std::size_t bytes);
    // By when the next bytes of the request must have come.
    std::chrono::steady_clock::time_point ReadDeadline() const;
    void OnRead(boost::beast::error_code error);
    void Answer(WireRequest&& request);
    // Serves a request once its session's requests before it are done: prepares it, on the
    // preparation threads when that is slow, then answers it, here when the handler answers it at
    // once and on a command thread otherwise.
    void Serve(std::shared_ptr<const HttpRequest> request, const std::string& session, unsigned version,
               bool keepAlive, bool head);
    // `refusedFor`: the preparation was refused for want of time, and may be tried again after that.
    // Runs on any thread; the answer is sent from this connection's own.
    void Finish(const HttpRequest& request, std::shared_ptr<const void> prepared,
                std::optional<std::chrono::seconds> refusedFor, const std::string& session, unsigned version,
                bool keepAlive, bool head);
    void Hold(HttpResponse&& response, unsigned version, bool keepAlive, bool head);
    // What the held answer's work calls, from any thread, when it may be done: the answer is
    // looked at again on this connection's executor. It keeps the connection only while posted.
    HttpResponse::WakeUp HeldWakeUp();
    // Looks at the held answer again, if any, and sends it once its waits are over.
    void LookAtHeld(bool atDeadline);
    void WaitForHeldDeadline();
    void Deliver(HttpResponse&& response, unsigned version, bool keepAlive, bool head);
    void Refuse(int status, std::string page = {});
    template <class Message>
    void Send(Message&& message);
    void OnWrite(bool close, boost::beast::error_code error, std::size_t bytes);
    void Linger();
    void Close();

    boost::beast::tcp_stream stream_;
    // The connection's executor, as other threads may read it.
    const boost::asio::any_io_executor executor_;
    boost::beast::flat_buffer buffer_;
    ServerState& state_;
    std::unique_ptr<ConnectionRegistry::Entry> place_;
    const std::string clientAddress_;
    std::optional<wire::request_parser<wire::string_body>> parser_;
    // When the request being read began to come, and how many of its bytes have come since.
    std::chrono::steady_clock::time_point requestStarted_;
    std::size_t requestBytes_ = 0;
    // Only while an answer is held back, so that an idle connection carries no second timer.
    std::unique_ptr<HeldAnswer> held_;
    // The answer being written; kept alive until its write completes.
    std::shared_ptr<void> pending_;
    std::size_t lingered_ = 0;
    // Whether an answer was written: until then the short wait for a first request applies.
    bool served_ = false;
};

}  // namespace zelmora::http
