#pragma once

// Boost 1.74's awaitable.hpp uses std::exchange without including its header.
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::load {

// The connection is gone or never came: refused, reset, closed midway, or no answer in time.
// A browser shows its own error page then, and the examinee tries again.
class ConnectionLost : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// 127.0.0.2 for the first thousand connections, 127.0.0.3 for the next, and so on: the server
// lets one client address hold only a share of its connections (2,048 by default).
boost::asio::ip::address_v4 SourceAddress(int connection);

double MicrosSince(std::chrono::steady_clock::time_point start);

// One browser's kept-alive connection: sends back the latest session cookie, times every request.
class Browser {
public:
    // Every request, and the connecting, gets no more than `deadline` for its answer.
    explicit Browser(boost::asio::any_io_executor executor, std::chrono::seconds deadline = kRequestDeadline);

    static constexpr std::chrono::seconds kRequestDeadline{30};

    // Connects from `source` (Linux answers every 127.x.y.z address on the loopback device),
    // closing the connection held before; raises ConnectionLost.
    boost::asio::awaitable<void> Connect(unsigned short port, const boost::asio::ip::address_v4& source);

    // A request that must be answered with this status (and this location, for a redirect);
    // returns the body. Raises ConnectionLost when no answer comes, runtime_error on another one.
    boost::asio::awaitable<std::string> Expect(boost::beast::http::verb method, std::string target, unsigned status,
                                               std::string_view location, std::string body = {});
    // A request that must be answered by a redirect; returns where to.
    boost::asio::awaitable<std::string> Redirected(boost::beast::http::verb method, std::string target,
                                                   std::string body = {});

    // Any answer: its status, where it redirects, and when a busy server says to try again.
    struct Answer {
        unsigned status = 0;
        std::string location;
        // Seconds of Retry-After; 0 when there is none.
        double retryAfter = 0;
    };
    boost::asio::awaitable<Answer> Ask(boost::beast::http::verb method, std::string target, std::string body = {});
    // The body of the last answer.
    std::string Body() { return std::move(response_.body()); }

    // Gives back the read buffer while the examinee thinks: thousands of them hold a connection
    // each, and a page's worth of buffer apiece would be most of the client's memory.
    void Release();

    // Microseconds of every request answered.
    std::vector<double> latencies;

private:
    boost::asio::awaitable<void> Send(boost::beast::http::verb method, const std::string& target, std::string body);

    std::chrono::seconds deadline_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
    std::string cookie_;
};

}  // namespace zelmora::load
