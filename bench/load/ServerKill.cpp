/*
 * Kills the server in the middle of a phase from a thread of its own, then reports how the
 * examinees and their stored runs came through. The thread fills in the two times and the failure
 * text without a lock, so they may be read only after Join. ReportKill takes those times together
 * with the client's figures and the database's, prints them all and gives one verdict.
 */
#include "ServerKill.h"

#include <cstdio>

namespace zelmora::load {

namespace {

// The new server takes up every journalled run before it listens: thousands take a while.
constexpr std::chrono::seconds kStartLimit{120};

}  // namespace

// The thread starts here and works on the members at once. `thread_` is declared last in the class
// so that the times and the failure text are constructed before it runs. `server` is held by
// reference and must outlive the thread.
ServerKill::ServerKill(ServerProcess& server, std::chrono::duration<double> after)
    : thread_([this, &server, after] { KillAndStartAgain(server, after); })
{
}

ServerKill::~ServerKill() { Join(); }

void ServerKill::Join()
{
    // Makes a second call harmless: the destructor joins again after an explicit Join. Destroying
    // a thread that is still joinable would end the program.
    if (thread_.joinable())
        thread_.join();
}

void ServerKill::KillAndStartAgain(ServerProcess& server, std::chrono::duration<double> after)
{
    // The wait can't be cut short, so Join may block for all of `after` and the restart as well.
    std::this_thread::sleep_for(after);
    // Taken before the call, so the time the kill itself needs counts as downtime.
    killed = std::chrono::steady_clock::now();
    try {
        server.KillAndStartAgain(kStartLimit);
        listening = std::chrono::steady_clock::now();
    } catch (const std::exception& error) {
        // An exception leaving a thread's function would end the whole program. Its text is kept
        // instead, and `listening` stays empty as the sign of failure.
        failure = error.what();
    }
}

bool ReportKill(const ServerKill& kill, const PhaseResult& phase, const SchoolFolder::StoredRuns& stored)
{
    if (!kill.killed || !kill.listening) {
        std::printf("  server killed but not started again: %s\n", kill.failure.c_str());
        return false;
    }
    // Puts the clock times on the phase's scale, in seconds since it began. A kill at 12.5 s and a
    // listening server at 14 s print as 1.5 s of downtime.
    const auto offset = [&phase](std::chrono::steady_clock::time_point at) {
        return std::chrono::duration<double>(at - phase.began).count();
    };
    const double killed = offset(*kill.killed);
    std::printf("  server killed with SIGKILL at %.2f s of the phase, started again and listening %.3f s later\n",
                killed, offset(*kill.listening) - killed);
    const Comebacks& back = phase.comebacks;
    if (back.lastBack)
        std::printf("  %d examinees lost the server (%zu times in all) and logged in again: every one back in his "
                    "run %.2f s after the kill; away per loss, s: p50 %.2f  p99 %.2f  max %.2f; %d found their "
                    "run ended\n",
                    back.examinees, back.away.size(), *back.lastBack - killed, Percentile(back.away, 0.5),
                    Percentile(back.away, 0.99), Percentile(back.away, 1.0), back.endedAway);
    else
        std::printf("  no examinee lost the server\n");
    std::printf("  turns lost: %d (answered turns whose page showed again after logging in again); posts without "
                "an answer: %d sent again, %d taken by the server before it went\n",
                back.turns.lost, back.turns.sentAgain, back.turns.takenUnanswered);
    // Examinees of the phase without any stored run: 300 in the phase and 298 in the database make
    // 2. One is enough for a false verdict, and so is an empty `results`, since exactly one
    // distinct result is required.
    const int missing = phase.examinees - stored.examinees;
    std::printf("  stored runs: %d examinees with a Reports row, %d without, %d with more than one; results "
                "(answered, rating):",
                stored.examinees, missing, stored.doubled);
    for (const auto& [result, runs] : stored.results)
        std::printf(" %d, %d in %d runs;", result.first, result.second, runs);
    std::printf("\n");
    std::fflush(stdout);
    // Every examinee gives the same answers: a run that differs lost some of them.
    return missing == 0 && stored.doubled == 0 && stored.results.size() == 1 && back.turns.lost == 0;
}

}  // namespace zelmora::load
