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
    // From a request's first byte to its last, however fast the bytes come.
    std::chrono::milliseconds requestTimeout{30'000};
    // Within that, a request must come in at least this fast, after a moment's grace, or the
    // connection is cut: one that trickles bytes only holds a place that a browser could use. A
    // browser sends a whole request at once; a slow line still manages far more.
    std::size_t requestMinBytesPerSecond = 256;
    std::chrono::milliseconds requestGrace{5'000};
    std::chrono::milliseconds writeTimeout{60'000};
    // Room for ten thousand idle browsers kept alive and the active ones beside them. When every
    // place is taken, a connection without a request in hand is closed to let the newcomer in: one
    // that never completed a request first, the oldest of them, else the one whose last answer left
    // longest ago. With none such, the newcomer is closed as soon as it is accepted.
    std::size_t maxConnections = 16'384;
    // A client address that holds this many makes room for its newcomer out of its own connections
    // in the same way, or has it closed, so that one client cannot take every place. A school
    // behind one NAT address, a few hundred browsers with up to six connections each, still fits;
    // an IPv6 client counts as its /64 network, which one host usually holds whole.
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
