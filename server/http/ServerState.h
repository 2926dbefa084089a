#pragma once

#include "server/http/ConnectionRegistry.h"
#include "server/http/DescriptorReserve.h"
#include "server/http/HttpServerOptions.h"
#include "server/http/PreparationQueue.h"
#include "server/http/RequestProcessor.h"
#include "server/http/SessionGate.h"
#include "server/http/WakeGate.h"

#include <boost/asio/any_io_executor.hpp>

#include <memory>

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
    // Set when the server starts, from the open-file limit then in force.
    DescriptorReserve descriptors;
    SessionGate sessions;
    // Shared with the wake-ups that held answers leave with outside work, which may outlive the server.
    std::shared_ptr<WakeGate> wakeGate = std::make_shared<WakeGate>();
    // Where the handler's slow preparations run; null: on the connection's own thread.
    PreparationQueue* preparing = nullptr;
    // Where the requests that may wait (on a file, on the database) are served, so that a wait holds
    // up no other connection; those the handler answers at once stay on their connection's thread.
    boost::asio::any_io_executor commands;
};

}  // namespace zelmora::http
