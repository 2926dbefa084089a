#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace zelmora::load {

// Where the client's work runs: a few threads, each pinned to the processors given (none: any).
struct ClientThreads {
    int count = 2;
    std::vector<int> cpus;
};

// N examinees at once, each on its own kept-alive connection with no think time: log in, start
// the test, then answer every page (POST /testinput with the page's fields and CMD/NEXT, GET
// /testview) until the run's end page. Every thousand connections, here and below, come from a
// loopback address of their own (127.0.0.2, 127.0.0.3, ...), within the server's share per address.
struct PhaseResult {
    int examinees = 0;
    int finished = 0;
    std::size_t turns = 0;
    std::size_t requests = 0;
    double seconds = 0;
    // Microseconds of one request, and of one page turn (the post and the page after it).
    std::vector<double> requestLatency;
    std::vector<double> turnLatency;
    // When the phase began, and when each page turn ended, in seconds from then (in the order of
    // turnLatency).
    std::chrono::steady_clock::time_point began;
    std::vector<double> turnEnds;
    std::vector<std::string> failures;
};

PhaseResult RunExaminees(unsigned short port, int testId, int examinees, const ClientThreads& threads,
                         std::chrono::seconds limit);

// Opens `count` connections, makes one request on each and keeps them all open; meanwhile one
// more connection asks for pages, and at the end every held connection asks once more.
struct IdleResult {
    int opened = 0;
    int answeredWhileHeld = 0;
    int probes = 0;
    int aliveAtEnd = 0;
    double probeP99Ms = 0;
    std::vector<std::string> failures;
};

IdleResult HoldIdleConnections(unsigned short port, int count, const ClientThreads& threads,
                               std::chrono::seconds limit);

// The value at `fraction` (0.5 for the median) of the sorted values; 0 for none.
double Percentile(std::vector<double> values, double fraction);

}  // namespace zelmora::load
