/*
 * Speaks just enough HTTP/1.1 over one blocking loopback socket to drive a server as a browser
 * session would. Send writes a request, then calls Receive until the buffer holds the head and as
 * many body bytes as the head announces. It picks the status, redirect target, cookie, body and
 * page token out of that answer and removes it from the buffer. The cookie goes out with the next
 * request, so requests depend on the ones before them. Failures to connect, send or receive are
 * thrown as exceptions.
 */
#include "LoopbackClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace zelmora::bench {

namespace {

// The value of a header field in an answer's head, or empty.
std::string HeaderValue(const std::string& head, std::string_view name)
{
    // The leading line break ties the match to the start of a header line, so the name inside
    // another field's value is not taken. Letter case and the single space after the colon must
    // match exactly.
    const std::size_t at = head.find("\r\n" + std::string(name) + ": ");
    if (at == std::string::npos)
        return {};
    // The 4 covers the line break before the name and the colon and space after it: for "Location"
    // the value starts at + 12.
    const std::size_t start = at + name.size() + 4;
    // The last field has no line break after it, as the head is cut before the blank line. find
    // then gives npos, and substr stops at the end of the head.
    return head.substr(start, head.find("\r\n", start) - start);
}

}  // namespace

LoopbackClient::LoopbackClient(unsigned short port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Without Nagle's delay a small request leaves at once instead of waiting for an
    // acknowledgement, which would distort the latencies.
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    timeval deadline{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &deadline, sizeof deadline);
    // A constructor that throws gets no destructor call, so the socket is closed here by hand.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        throw std::runtime_error("cannot connect");
    }
}

LoopbackClient::~LoopbackClient() { ::close(fd_); }

std::size_t LoopbackClient::Send(std::string_view method, std::string_view target, std::string_view body)
{
    std::string request = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: bench\r\n";
    if (!cookie_.empty())
        request += "Cookie: " + cookie_ + "\r\n";
    if (method == "POST") {
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\n";
    }
    request += "\r\n";
    // Head and body leave in one call, and a partial send counts as a failure. MSG_NOSIGNAL turns
    // a closed connection into an error instead of a SIGPIPE that would end the process.
    request += body;
    if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        throw std::runtime_error("cannot send");
    std::size_t headerEnd = std::string::npos;
    while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
        Receive();
    const std::string head = buffer_.substr(0, headerEnd);
    // In "HTTP/1.1 200 OK" the code starts at position 9, after the version and a space. A shorter
    // status line gives 0.
    status_ = head.size() > 12 ? std::stoi(head.substr(9, 3)) : 0;
    location_ = HeaderValue(head, "Location");
    const std::string length = HeaderValue(head, "Content-Length");
    const std::size_t bodySize = length.empty() ? 0 : std::stoul(length);
    // The server renews the session at login: the latest cookie counts.
    if (const std::string cookie = HeaderValue(head, "Set-Cookie"); !cookie.empty())
        cookie_ = cookie.substr(0, cookie.find(';'));
    // The 4 is the blank line's two line breaks: with the head ending at 150 and a body of 34
    // bytes, 188 bytes must have arrived.
    while (buffer_.size() < headerEnd + 4 + bodySize)
        Receive();
    body_ = buffer_.substr(headerEnd + 4, bodySize);
    // A page's forms and links carry its token: hexadecimal digits after "token=".
    const std::string_view page = std::string_view(buffer_).substr(headerEnd + 4, bodySize);
    // Returns whether the mark was found, and takes its first occurrence. When neither mark is in
    // the page, token_ keeps the value from an earlier answer.
    const auto tokenAfter = [&](std::string_view mark) {
        const std::size_t at = page.find(mark);
        if (at == std::string_view::npos)
            return false;
        const std::string_view rest = page.substr(at + mark.size());
        // If the digits run to the end of the page the search gives npos, which min cuts to the
        // length of the rest.
        token_ = rest.substr(0, std::min(rest.find_first_not_of("0123456789abcdef"), rest.size()));
        return true;
    };
    if (!tokenAfter("token="))
        tokenAfter("name=\"token\" value=\"");
    // Erasing invalidates the `page` view, so the token is copied out first. Bytes beyond this
    // answer stay for the next one.
    buffer_.erase(0, headerEnd + 4 + bodySize);
    return bodySize;
}

void LoopbackClient::Receive()
{
    char chunk[16384];
    // Zero means the server closed the connection; a negative result is an error or the expired
    // deadline. Both end the request with an exception.
    const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0)
        throw std::runtime_error("the server closed the connection or did not answer in time");
    buffer_.append(chunk, static_cast<std::size_t>(got));
}

}  // namespace zelmora::bench
