#pragma once

#include "PhaseFigures.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zelmora::load {

// Where the client's work runs: a few threads, each pinned to the processors given (none: any).
struct ClientThreads {
    int count = 2;
    std::vector<int> cpus;
};

// How the examinees of a phase behave: a random think time before each page turn (uniform in
// [thinkMin, thinkMax] seconds, from an engine of each examinee's own seeded with `seed` and his
// number), and their logins spread evenly over `startWave` seconds (0: all at once).
struct Pace {
    double thinkMin = 0;
    double thinkMax = 0;
    unsigned seed = 1;
    double startWave = 0;
    // All from one address, this percent of them mistyping the password first (-1: see RunExaminees).
    int hallMistyped = -1;
};

// N examinees at once, each on its own kept-alive connection: log in from the login page, start the
// test from the main page, then answer every page (POST /testinput with the page's fields and
// CMD/NEXT, GET /testview) until the run's end page. Every thousand connections, here and below, come from a loopback address of their own
// (127.0.0.2, 127.0.0.3, ...), within the server's share per address.
struct PhaseResult {
    int examinees = 0;
    int finished = 0;
    std::size_t turns = 0;
    std::size_t requests = 0;
    double seconds = 0;
    // Microseconds of one request, and of one page turn (the post and the page after it).
    std::vector<double> requestLatency;
    std::vector<double> turnLatency;
    // When the phase began, and when each page turn began and ended, in seconds from then (in the
    // order of turnLatency).
    std::chrono::steady_clock::time_point began;
    std::vector<TurnTimes> turnTimes;
    // Microseconds from connecting to the first test page (login, start, first page), one per
    // examinee that got that far, and each examinee's road in seconds from the phase's start.
    std::vector<double> startLatency;
    std::vector<ExamineeTimes> examineeTimes;
    // The first test page as the server sent it.
    std::string samplePage;
    std::vector<std::string> failures;
};

// `allRunning` is called once, on a client thread, when every examinee has his first test page or
// has failed before it.
PhaseResult RunExaminees(unsigned short port, int testId, int examinees, const Pace& pace,
                         const ClientThreads& threads, std::chrono::seconds limit,
                         const std::function<void()>& allRunning = {});

// `connections` readers at once, each on its own kept-alive connection asking for `target` `pages`
// times in a row with no think time: the page-turn loop of a phase with GET alone, for a server
// other than relaybrook. Fills the counts and latencies of the result, not the times.
PhaseResult ReadPages(unsigned short port, const std::string& target, int connections, int pages,
                      const ClientThreads& threads, std::chrono::seconds limit);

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

}  // namespace zelmora::load
