#pragma once

#include "server/http/UrlEncoding.h"

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora::http::testing {

struct TestResponse {
    int status = 0;
    FieldList headers;
    std::string body;

    std::optional<std::string> Header(std::string_view name) const;
    // The value of the session cookie that the answer sets, or empty.
    std::string SessionId() const;
};

// One client connection to the server on loopback. Every step has a deadline, so a server that
// hangs fails the test instead of hanging it.
class TestConnection {
public:
    // Connects from `source`, any loopback address ("127.0.0.2"), so that one test can be many clients.
    explicit TestConnection(unsigned short port, std::string_view source = "127.0.0.1");

    TestResponse Request(std::string_view method, std::string_view target, FieldList headers = {},
                         std::string body = {});
    void WriteRaw(std::string_view bytes);
    // Reads one answer; for the answer to a HEAD request no body is read.
    TestResponse ReadResponse(bool toHead = false);
    // True when the server ends the connection within the time given, reading and dropping what
    // it still sends before that.
    bool ClosedByServer(std::chrono::milliseconds within);

private:
    // Runs one asynchronous step to its end or its deadline.
    template <class Start>
    boost::beast::error_code Step(std::chrono::milliseconds deadline, Start start);

    boost::asio::io_context context_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
};

}  // namespace zelmora::http::testing
