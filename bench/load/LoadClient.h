#pragma once

#include "Examinee.h"
#include "PhaseFigures.h"
#include "Sprayer.h"
#include "TurnLedger.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::load {

// Where the client's work runs: a few threads, each pinned to the processors given (none: any).
struct ClientThreads {
    int count = 2;
    std::vector<int> cpus;
};

// Of a phase whose server was killed and started again: the examinees who lost it and came back.
struct Comebacks {
    int examinees = 0;
    // Those who came back to find their run ended.
    int endedAway = 0;
    // Seconds from a failed request to the examinee's page after logging in again, one per loss.
    std::vector<double> away;
    // When the last one was back, in seconds from the phase's start.
    std::optional<double> lastBack;
    TurnLedger::Counts turns;
};

// The page turns answered only after the server said the answers were not saved yet.
struct LateSaves {
    int turns = 0;
    int examinees = 0;
    int waitingPages = 0;
};

// N examinees at once (see Examinee). Every thousand connections, here and below, come from a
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
    // When the phase began, and when each page turn began and ended, in seconds from then (in the
    // order of turnLatency).
    std::chrono::steady_clock::time_point began;
    std::vector<TurnTimes> turnTimes;
    // Microseconds from connecting to the first test page (login, start, first page), one per
    // examinee that got that far, and each examinee's road in seconds from the phase's start.
    std::vector<double> startLatency;
    std::vector<ExamineeTimes> examineeTimes;
    // Each examinee's first login.
    std::vector<LoginTimes> logins;
    // The first test page as the server sent it.
    std::string samplePage;
    std::vector<std::string> failures;
    Comebacks comebacks;
    LateSaves lateSaves;
    // The pupil who sprayed made-up logins from the hall's address meanwhile, if one did.
    std::optional<SprayResult> spray;
};

// `allRunning` is called once, on a client thread, when every examinee has his first test page or
// has failed before it. With `spray`, one more client sprays made-up logins from the first
// examinees' address from the phase's start until his guesses are checked or every examinee is done.
PhaseResult RunExaminees(unsigned short port, int testId, int examinees, const Pace& pace,
                         const ClientThreads& threads, std::chrono::seconds limit,
                         const std::function<void()>& allRunning = {},
                         const std::optional<SprayPlan>& spray = std::nullopt);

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
