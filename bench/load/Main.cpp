// zelmora-load: the real relaybrook under many examinees at once, over loopback. It prepares a
// program folder, starts the server pinned to its processors, runs each phase of examinees, checks
// that every run left its report file and Reports row, then holds thousands of idle connections.
#include "DatabaseLock.h"
#include "LoadClient.h"
#include "LoadOptions.h"
#include "SchoolFolder.h"
#include "ServerProcess.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <thread>

namespace zelmora::load {
namespace {

// Each held connection takes a descriptor here as well as in the server.
void RaiseOpenFileLimit(int needed)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < static_cast<rlim_t>(needed))
        std::cerr << "zelmora-load: only " << limit.rlim_cur << " open files allowed, " << needed << " needed\n";
}

std::vector<int> DefaultClientCpus()
{
    std::vector<int> cpus;
    for (unsigned cpu = 2; cpu < std::thread::hardware_concurrency(); ++cpu)
        cpus.push_back(static_cast<int>(cpu));
    return cpus;
}

bool ReportPhase(const PhaseResult& phase, int recordedBefore, const SchoolFolder::Recorded& recorded,
                 std::size_t peakKiB)
{
    const double turnsPerSecond = phase.seconds > 0 ? static_cast<double>(phase.turns) / phase.seconds : 0;
    std::printf("examinees %d: finished %d, %zu page turns in %.2f s = %.0f turns/s (%.0f requests/s)\n",
                phase.examinees, phase.finished, phase.turns, phase.seconds, turnsPerSecond,
                static_cast<double>(phase.requests) / phase.seconds);
    std::printf("  request latency ms: p50 %.2f  p99 %.2f  max %.2f\n", Percentile(phase.requestLatency, 0.5) / 1000,
                Percentile(phase.requestLatency, 0.99) / 1000, Percentile(phase.requestLatency, 1.0) / 1000);
    std::printf("  page turn latency ms (post + page): p50 %.2f  p99 %.2f  max %.2f\n",
                Percentile(phase.turnLatency, 0.5) / 1000, Percentile(phase.turnLatency, 0.99) / 1000,
                Percentile(phase.turnLatency, 1.0) / 1000);
    std::printf("  server peak memory (VmHWM) %.1f MiB\n", static_cast<double>(peakKiB) / 1024);
    const int newRows = recorded.rows - recordedBefore;
    std::printf("  recorded runs: %d new Reports rows for %d finished runs, %d rows without their file\n", newRows,
                phase.finished, recorded.missingFiles);
    for (std::size_t i = 0; i < phase.failures.size() && i < 5; ++i)
        std::printf("  failure: %s\n", phase.failures[i].c_str());
    std::fflush(stdout);
    return phase.failures.empty() && newRows == phase.examinees && recorded.missingFiles == 0;
}

// Waits until every finished run of the phase has its Reports row: runs that ended while the
// database was locked are stored by the server once the lock is gone.
SchoolFolder::Recorded WaitForRecords(const SchoolFolder& school, int expectedRows, std::chrono::seconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    SchoolFolder::Recorded recorded = school.CountReports();
    while (recorded.rows < expectedRows && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        recorded = school.CountReports();
    }
    return recorded;
}

// What the examinees did while another program held the database's write lock.
bool ReportLock(const PhaseResult& phase, const DatabaseLock& lock)
{
    if (!lock.taken || !lock.released) {
        std::printf("  database lock: not taken (%s)\n", lock.failure.c_str());
        return false;
    }
    const auto offset = [&](std::chrono::steady_clock::time_point at) {
        return std::chrono::duration<double>(at - phase.began).count();
    };
    const double from = offset(*lock.taken);
    const double released = offset(*lock.released);
    // The rate counts the part of the lock that the phase lasted.
    const double to = std::min(released, phase.seconds);
    std::vector<double> during;
    for (std::size_t i = 0; i < phase.turnEnds.size(); ++i) {
        if (phase.turnEnds[i] >= from && phase.turnEnds[i] < to)
            during.push_back(phase.turnLatency[i]);
    }
    std::printf("  database write-locked by another connection from %.1f s to %.1f s of the phase (%.1f s long): "
                "%zu page turns meanwhile (%.0f turns/s), turn latency ms p50 %.2f  p99 %.2f\n",
                from, released, phase.seconds, during.size(),
                to > from ? static_cast<double>(during.size()) / (to - from) : 0.0,
                Percentile(during, 0.5) / 1000, Percentile(during, 0.99) / 1000);
    return true;
}

int Run(const LoadOptions& options)
{
    const int most = options.examinees.empty() ? 0 : *std::max_element(options.examinees.begin(),
                                                                         options.examinees.end());
    RaiseOpenFileLimit(options.idleConnections + most + 64);
    const unsigned short port = FreeLoopbackPort();
    SchoolFolder school(options.stage, most, port, options.keepFolder);
    ServerProcess server(options.server, school.Home(), options.serverCpus, port);
    const ClientThreads threads{options.clientThreads,
                                options.clientCpus.empty() ? DefaultClientCpus() : options.clientCpus};
    std::printf("relaybrook on cpus %s, port %u; client: %d threads\n", options.serverCpus.c_str(), port,
                threads.count);

    bool sound = true;
    for (std::size_t i = 0; i < options.examinees.size(); ++i) {
        const int examinees = options.examinees[i];
        const int before = school.CountReports().rows;
        std::optional<DatabaseLock> lock;
        if (options.lockDatabase.count() > 0 && i + 1 == options.examinees.size())
            lock.emplace(school.Home() / "data/tsdat.db", options.lockAfter, options.lockDatabase);
        const PhaseResult phase = RunExaminees(port, school.TestId(), examinees, threads, options.phaseLimit);
        if (lock)
            lock->Join();
        const SchoolFolder::Recorded recorded =
            WaitForRecords(school, before + phase.finished, std::chrono::seconds(60));
        sound = ReportPhase(phase, before, recorded, server.PeakMemoryKiB()) && sound;
        if (lock)
            sound = ReportLock(phase, *lock) && sound;
    }
    if (options.idleConnections > 0) {
        const IdleResult idle = HoldIdleConnections(port, options.idleConnections, threads, options.phaseLimit);
        std::printf("idle connections: %d of %d held open; %d of %d requests answered meanwhile (p99 %.2f ms); "
                    "%d held connections answered at the end\n",
                    idle.opened, options.idleConnections, idle.answeredWhileHeld, idle.probes, idle.probeP99Ms,
                    idle.aliveAtEnd);
        std::printf("  server peak memory (VmHWM) %.1f MiB\n", static_cast<double>(server.PeakMemoryKiB()) / 1024);
        for (const std::string& failure : idle.failures)
            std::printf("  failure: %s\n", failure.c_str());
        sound = sound && idle.failures.empty() && idle.aliveAtEnd == options.idleConnections;
    }
    const int status = server.Stop();
    if (status != 0) {
        std::printf("relaybrook ended with status %d\n", status);
        sound = false;
    }
    std::printf(sound ? "all runs recorded, no failure\n" : "FAILED\n");
    return sound ? 0 : 1;
}

}  // namespace
}  // namespace zelmora::load

int main(int argc, char** argv)
{
    try {
        return zelmora::load::Run(zelmora::load::LoadOptions::Parse(argc, argv));
    } catch (const std::exception& error) {
        std::cerr << "zelmora-load: " << error.what() << "\n";
        return 2;
    }
}
