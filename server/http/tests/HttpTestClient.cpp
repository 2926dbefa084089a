/*
 * Drives a server under test over one loopback TCP connection and turns its answers into plain
 * values. The constructor binds and connects in blocking calls. After that, sends and reads go
 * through Step, which runs one asynchronous operation on the connection's own io_context, on the
 * calling thread, until it ends or its deadline expires. Request writes and then calls
 * ReadResponse, while WriteRaw leaves the reading to the caller. Failures surface as
 * std::runtime_error, except in ClosedByServer, where an error is the answer.
 */
#include "server/http/tests/HttpTestClient.h"

#include "server/http/RequestProcessor.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http.hpp>

#include <stdexcept>

namespace zelmora::http::testing {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace wire = beast::http;

namespace {

constexpr std::chrono::seconds kStepDeadline{10};

std::string ToStd(beast::string_view text) { return std::string(text.data(), text.size()); }

}  // namespace

std::optional<std::string> TestResponse::Header(std::string_view name) const { return HeaderValueIn(headers, name); }

std::string TestResponse::SessionId() const
{
    // Without the header the string is empty, so the prefix check below fails and the result is
    // empty.
    const std::string cookie = Header("Set-Cookie").value_or("");
    const std::string prefix = std::string(RequestProcessor::kSessionCookie) + "=";
    if (!cookie.starts_with(prefix))
        return {};
    // For "ZelmoraSession=abc; Path=/" the prefix has 15 characters and the semicolon stands at
    // 18, so 3 characters are taken. With no semicolon the count stays huge and substr stops at
    // the end of the string.
    return cookie.substr(prefix.size(), cookie.find(';') - prefix.size());
}

template <class Start>
beast::error_code TestConnection::Step(std::chrono::milliseconds deadline, Start start)
{
    // Overwritten by the completion handler, which holds a reference to this local; run() below
    // returns only once that handler has been called.
    beast::error_code result = net::error::would_block;
    stream_.expires_after(deadline);
    start([&result](beast::error_code error, std::size_t) { result = error; });
    // A context whose run() has come to its end stays stopped, so without restart() the second
    // step on a connection would return at once with would_block.
    context_.restart();
    context_.run();
    return result;
}

TestConnection::TestConnection(unsigned short port, std::string_view source) : stream_(context_)
{
    stream_.expires_after(kStepDeadline);
    beast::error_code error;
    stream_.socket().open(net::ip::tcp::v4(), error);
    // Port 0 lets the system choose the client's port; only the address matters.
    if (!error)
        stream_.socket().bind({net::ip::make_address(source), 0}, error);
    if (!error)
        stream_.socket().connect({net::ip::make_address("127.0.0.1"), port}, error);
    if (error)
        throw std::runtime_error("cannot connect: " + error.message());
}

TestResponse TestConnection::Request(std::string_view method, std::string_view target, FieldList headers,
                                     std::string body)
{
    wire::request<wire::string_body> request;
    request.method_string(beast::string_view(method.data(), method.size()));
    request.target(beast::string_view(target.data(), target.size()));
    request.version(11);
    request.set(wire::field::host, "127.0.0.1");
    // insert() adds and does not replace, so repeated names are all sent, and a Host given here
    // goes out beside the one set above.
    for (const auto& [name, value] : headers)
        request.insert(name, value);
    request.body() = std::move(body);
    // Derives Content-Length from the body, so it has to come after the body is set.
    request.prepare_payload();
    const beast::error_code error =
        Step(kStepDeadline, [&](auto done) { wire::async_write(stream_, request, std::move(done)); });
    if (error)
        throw std::runtime_error("cannot send the request: " + error.message());
    return ReadResponse(method == "HEAD");
}

void TestConnection::WriteRaw(std::string_view bytes)
{
    const beast::error_code error = Step(kStepDeadline, [&](auto done) {
        net::async_write(stream_, net::buffer(bytes.data(), bytes.size()), std::move(done));
    });
    if (error)
        throw std::runtime_error("cannot write: " + error.message());
}

TestResponse TestConnection::ReadResponse(bool toHead)
{
    wire::response_parser<wire::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    // An answer to HEAD may announce a Content-Length without sending a body; without the skip the
    // read would wait for those bytes until the deadline.
    parser.skip(toHead);
    // Bytes that arrive beyond this answer stay in buffer_ for the next call.
    const beast::error_code result =
        Step(kStepDeadline, [&](auto done) { wire::async_read(stream_, buffer_, parser, std::move(done)); });
    if (result)
        throw std::runtime_error("cannot read the answer: " + result.message());
    const auto& message = parser.get();
    TestResponse response;
    response.status = static_cast<int>(message.result_int());
    for (const auto& field : message)
        response.headers.emplace_back(ToStd(field.name_string()), ToStd(field.value()));
    response.body = message.body();
    return response;
}

bool TestConnection::ClosedByServer(std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        buffer_.clear();
        // Each pass gets only what is left of the time, so a server that keeps sending cannot
        // stretch it. The bytes read are never committed to buffer_, which drops them.
        const beast::error_code result =
            Step(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
                 [&](auto done) { stream_.async_read_some(buffer_.prepare(4096), std::move(done)); });
        if (result == beast::error::timeout)
            return false;
        // End of stream and a reset both count as closed.
        if (result)
            return true;
    }
}

}  // namespace zelmora::http::testing
