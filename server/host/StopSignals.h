#pragma once

namespace zelmora::host {

// SIGTERM and SIGINT, the ways the server is told to stop. Held back from every thread from the
// start, so that no thread dies of them; the main thread then takes them in its own time.
class StopSignals {
public:
    // Call before any thread starts: threads inherit the mask.
    static void Block();
    // Waits until one of them arrives; returns its number.
    static int Wait();
};

}  // namespace zelmora::host
