#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelmora::bench {

// A browser-like client of the benchmarks on one kept-alive loopback connection, with blocking
// sockets: it sends back the session cookie it was given and reads each answer whole. Every read
// has a deadline, so a server that hangs ends the run instead of holding it.
class LoopbackClient {
public:
    explicit LoopbackClient(unsigned short port);
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;
    ~LoopbackClient();

    // Sends one request and reads its whole answer; returns the answer's body size.
    std::size_t Get(std::string_view target) { return Send("GET", target, {}); }
    // Posts an url-encoded form body.
    std::size_t Post(std::string_view target, std::string_view form) { return Send("POST", target, form); }

    int Status() const { return status_; }
    const std::string& Location() const { return location_; }
    // The body of the last answer.
    const std::string& Body() const { return body_; }
    // The session's token of the last page that carried one.
    const std::string& Token() const { return token_; }

private:
    std::size_t Send(std::string_view method, std::string_view target, std::string_view body);
    void Receive();

    int fd_;
    std::string cookie_;
    std::string buffer_;
    int status_ = 0;
    std::string location_;
    std::string body_;
    std::string token_;
};

}  // namespace zelmora::bench
