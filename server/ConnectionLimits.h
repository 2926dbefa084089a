#pragma once

#include <chrono>
#include <cstddef>

namespace zelmora {

// How many connections the server holds open and how fast a request must come, as relaybrook.ini
// sets them. The defaults hold ten thousand kept-alive browsers, and a hall of 2,000 behind one
// router on up to six connections each.
struct TConnectionLimitSettings {
    // Connections open at once, from all addresses together.
    std::size_t Connections = 16'384;
    // Connections that one address may hold open.
    std::size_t ConnectionsPerAddress = 12'288;
    // The rate below which a request that is coming is cut, after the grace from its first byte.
    std::size_t RequestMinBytesPerSecond = 256;
    std::chrono::seconds RequestGrace{5};
};

}  // namespace zelmora
