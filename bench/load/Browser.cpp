/*
 * Plays one browser towards a local HTTP server, as coroutines over a single TCP connection.
 * Connect has to succeed before the first request, and again after a ConnectionLost. Expect,
 * Redirected and Ask all pass through Send, which leaves the answer in response_, and differ in
 * what they accept of it. They share the stream, the buffer and that response, so requests on one
 * object must run one after another. The cookie survives a reconnect, so the session can go on
 * over the new connection.
 */
#include "Browser.h"

#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/system/system_error.hpp>

#include <utility>

namespace zelmora::load {

namespace net = boost::asio;
namespace http = boost::beast::http;
using net::awaitable;
using net::use_awaitable;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kConnectionsPerAddress = 1000;

}  // namespace

net::ip::address_v4 SourceAddress(int connection)
{
    return net::ip::address_v4(net::ip::address_v4::loopback().to_uint() + 1 +
                               static_cast<unsigned>(connection / kConnectionsPerAddress));
}

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

Browser::Browser(net::any_io_executor executor, std::chrono::seconds deadline)
    : deadline_(deadline), stream_(std::move(executor))
{
}

awaitable<void> Browser::Connect(unsigned short port, const net::ip::address_v4& source)
{
    net::ip::tcp::socket& socket = stream_.socket();
    boost::system::error_code ignored;
    // The error_code overload lets the first call, with no socket open yet, pass without an
    // exception.
    socket.close(ignored);
    // Bytes left from the old connection would otherwise be read as the start of the next answer.
    buffer_.clear();
    try {
        socket.open(net::ip::tcp::v4());
        // Binding needs an open socket; port 0 lets the system choose a free one.
        socket.bind(net::ip::tcp::endpoint(source, 0));
        stream_.expires_after(deadline_);
        co_await stream_.async_connect(net::ip::tcp::endpoint(net::ip::address_v4::loopback(), port), use_awaitable);
    } catch (const boost::system::system_error& error) {
        throw ConnectionLost(std::string("connect: ") + error.what());
    }
}

// The body is sent with POST only and dropped for other methods.
awaitable<void> Browser::Send(http::verb method, const std::string& target, std::string body)
{
    http::request<http::string_body> request(method, target, 11);
    request.set(http::field::host, "127.0.0.1");
    if (!cookie_.empty())
        request.set(http::field::cookie, cookie_);
    if (method == http::verb::post) {
        request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body() = std::move(body);
    }
    request.prepare_payload();
    const Clock::time_point start = Clock::now();
    try {
        // Set once for both steps: writing the request and reading the answer share a single
        // deadline.
        stream_.expires_after(deadline_);
        co_await http::async_write(stream_, request, use_awaitable);
        response_ = {};
        co_await http::async_read(stream_, buffer_, response_, use_awaitable);
    } catch (const boost::system::system_error& error) {
        throw ConnectionLost(target + ": " + error.what());
    }
    // Reached only when a whole answer was read, so lost connections leave no figure, while error
    // statuses do.
    latencies.push_back(MicrosSince(start));
    // Keeps the name and value without attributes: "a=1; Path=/" becomes "a=1". An answer that
    // sets no cookie leaves the old one in force.
    if (const auto cookie = response_[http::field::set_cookie]; !cookie.empty())
        cookie_ = std::string(cookie.substr(0, cookie.find(';')));
}

// The location is compared for every status, so a caller expecting none passes an empty one. The
// body is moved out, so Body() should not be used afterwards. target is taken by value to stay
// alive while the coroutine is suspended.
awaitable<std::string> Browser::Expect(http::verb method, std::string target, unsigned status,
                                       std::string_view location, std::string body)
{
    co_await Send(method, target, std::move(body));
    if (response_.result_int() != status || std::string(response_[http::field::location]) != location)
        throw std::runtime_error(target + " answered " + std::to_string(response_.result_int()) + " '" +
                                 std::string(response_[http::field::location]) + "'");
    co_return std::move(response_.body());
}

// Only 302 passes; other redirect statuses throw as well.
awaitable<std::string> Browser::Redirected(http::verb method, std::string target, std::string body)
{
    co_await Send(method, target, std::move(body));
    if (response_.result_int() != 302)
        throw std::runtime_error(target + " answered " + std::to_string(response_.result_int()));
    co_return std::string(response_[http::field::location]);
}

awaitable<Browser::Answer> Browser::Ask(http::verb method, std::string target, std::string body)
{
    co_await Send(method, target, std::move(body));
    Answer answer{response_.result_int(), std::string(response_[http::field::location])};
    if (const auto retry = response_[http::field::retry_after]; !retry.empty())
        answer.retryAfter = std::stod(std::string(retry));
    co_return answer;
}

void Browser::Release()
{
    // Clearing comes first because shrink_to_fit keeps room for unread bytes. The last answer goes
    // too, so take Body() before this call.
    buffer_.clear();
    buffer_.shrink_to_fit();
    response_ = {};
}

}  // namespace zelmora::load
