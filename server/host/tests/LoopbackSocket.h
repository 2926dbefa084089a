#pragma once

#include <string>
#include <string_view>

namespace zelmora::testing {

// A TCP socket on loopback, for tests of a server running as a process of its own.
class LoopbackSocket {
public:
    LoopbackSocket();
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    ~LoopbackSocket();

    // Listens on a port the system picks, so that the port is taken while the socket lives;
    // returns it.
    unsigned short Listen();

    // Connects, asks for `target` on a connection that stays open, and reads the answer until it
    // holds `until`, the server closes, or five seconds pass; returns what came.
    std::string Ask(unsigned short port, std::string_view target, std::string_view until);

private:
    int fd_;
};

}  // namespace zelmora::testing
