#pragma once

#include "server/http/HttpServerOptions.h"
#include "server/http/RequestProcessor.h"

#include <atomic>
#include <cstddef>

namespace zelmora::http {

// What the listener and every connection share; outlives them all.
struct ServerState {
    ServerState(RequestProcessor& processor, const HttpLimits& limits) : processor(processor), limits(limits) {}

    RequestProcessor& processor;
    const HttpLimits limits;
    std::atomic<std::size_t> connections{0};
};

}  // namespace zelmora::http
