#pragma once

#include "server/http/ConnectionRegistry.h"
#include "server/http/HttpServerOptions.h"
#include "server/http/RequestProcessor.h"
#include "server/http/SessionGate.h"

#include <boost/asio/io_context.hpp>

namespace zelmora::http {

// What the listener and every connection share; outlives them all.
struct ServerState {
    ServerState(RequestProcessor& processor, const HttpLimits& limits)
        : processor(processor), limits(limits), connections(limits.maxConnections, limits.maxConnectionsPerAddress)
    {
    }

    RequestProcessor& processor;
    const HttpLimits limits;
    ConnectionRegistry connections;
    SessionGate sessions;
    // Where the handler's slow preparations run; null: on the connection's own thread.
    boost::asio::io_context* preparing = nullptr;
};

}  // namespace zelmora::http
