#include "server/host/tests/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>

namespace zelmora::testing {

namespace {

sockaddr_in Loopback(unsigned short port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The lowest port the system hands out for outgoing connections and for port 0.
unsigned short EphemeralLow()
{
    unsigned low = 0;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low;
    return low >= 10000 && low <= 65535 ? static_cast<unsigned short>(low) : 0;
}

bool Bind(int fd, unsigned short port)
{
    sockaddr_in address = Loopback(port);
    return ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

LoopbackSocket::LoopbackSocket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}

LoopbackSocket::~LoopbackSocket() { ::close(fd_); }

unsigned short LoopbackSocket::Listen()
{
    // A port below the ephemeral range: a test that frees its port for a server it starts would
    // otherwise race every outgoing connection of the tests running beside it for that number.
    bool bound = false;
    if (const unsigned short low = EphemeralLow(); low > 10000) {
        std::mt19937 random(std::random_device{}());
        std::uniform_int_distribution<unsigned> pick(10000, low - 1u);
        for (int attempt = 0; attempt < 100 && !bound; ++attempt)
            bound = Bind(fd_, static_cast<unsigned short>(pick(random)));
    }
    if (!bound)
        Bind(fd_, 0);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::listen(fd_, 1);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

std::string LoopbackSocket::Ask(unsigned short port, std::string_view target, std::string_view until)
{
    sockaddr_in address = Loopback(port);
    timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return {};
    const std::string request = "GET " + std::string(target) + " HTTP/1.1\r\nHost: x\r\n\r\n";
    ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    while (answer.find(until) == std::string::npos && (got = ::recv(fd_, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, static_cast<std::size_t>(got));
    return answer;
}

}  // namespace zelmora::testing
