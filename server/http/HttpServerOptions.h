#pragma once

#include "server/http/PreparationQueue.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace zelmora::http {

// Limits against abuse, applied where a connection is read and written.
struct HttpLimits {
    std::size_t headerBytes = 16 * 1024;
    // Answer forms are small (a long list page's answers come to some kilobytes); bounded so that
    // crafted posts cannot exhaust memory.
    std::size_t bodyBytes = 512 * 1024;
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{120'000};
    // How long a new connection may wait before its first request starts: a browser sends at once,
    // so a connection that stays silent is only holding a place.
    std::chrono::milliseconds firstRequestTimeout{10'000};
    // From a request's first byte to its last, so a client that trickles bytes is cut off.
    std::chrono::milliseconds requestTimeout{30'000};
    std::chrono::milliseconds writeTimeout{60'000};
    // Room for ten thousand idle browsers kept alive and the active ones beside them. When every
    // place is taken, the connection that has waited longest for its next request is closed to let
    // the newcomer in; with none waiting, the newcomer is closed as soon as it is accepted.
    std::size_t maxConnections = 16'384;
    // Connections from one client address beyond this are closed as soon as they are accepted, so
    // that one client cannot take every place. A school behind one NAT address, a few hundred
    // browsers with up to six connections each, still fits; an IPv6 client counts as its /64
    // network, which one host usually holds whole.
    std::size_t maxConnectionsPerAddress = 2'048;
};

struct HttpServerOptions {
    std::string address = "0.0.0.0";
    // 0 asks the system for a free port (tests); HttpServer::Port tells which.
    unsigned short port = 80;
    // Threads running the connections, and as many for the requests that may wait; 0 means one per
    // processor the server may run on.
    unsigned threads = 0;
    // Idle time after which an HTTP session expires; zero or less: never.
    std::chrono::seconds sessionTimeout{3600};
    std::size_t sessionCapacity = 50'000;
    std::chrono::milliseconds tickInterval{1000};
    HttpLimits limits;
    // The handler's slow preparations; threads 0: as many as the connections have.
    PreparationOptions preparations;
};

}  // namespace zelmora::http
