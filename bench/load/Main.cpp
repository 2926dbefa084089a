// zelmora-load: the real relaybrook under many examinees at once, over loopback. It prepares a
// program folder, starts the server pinned to its processors, runs each phase of examinees, checks
// that every run left its report file and Reports row, on request measures nginx serving one of
// its pages for comparison, then holds thousands of idle connections.
#include "CheckTime.h"
#include "DatabaseLock.h"
#include "LoadClient.h"
#include "LoadOptions.h"
#include "NginxPage.h"
#include "SchoolFolder.h"
#include "JournalFill.h"
#include "ServerKill.h"
#include "ServerProcess.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace zelmora::load {
namespace {

// How long the server is left idle after a phase before its memory is looked at again.
constexpr std::chrono::seconds kSettleTime{2};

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

void PrintLatency(const char* what, const LatencySummary& summary)
{
    std::printf("  %s: p50 %.2f  p95 %.2f  p99 %.2f  max %.2f  (%zu)\n", what, summary.p50, summary.p95,
                summary.p99, summary.max, summary.count);
}

// This program's own resident memory (VmRSS), in KiB.
std::size_t ClientResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::stoul(line.substr(6));
    }
    return 0;
}

// Resident memory of the server, in all and per examinee of the phase.
void PrintMemory(const char* when, const ServerProcess::Memory& memory, int examinees)
{
    const double each = examinees > 0 ? 1.0 / examinees : 0;
    // The goal per examinee is set in kB (1,000 bytes); KiB are kept for comparing with older runs.
    const double peak = static_cast<double>(memory.peakKiB);
    const double resident = static_cast<double>(memory.residentKiB);
    std::printf("  server memory %s: VmHWM %.1f MiB, RSS %.1f MiB = %.1f / %.1f KiB = %.1f / %.1f kB per examinee\n",
                when, peak / 1024, resident / 1024, peak * each, resident * each, peak * each * 1.024,
                resident * each * 1.024);
}

std::string PaceText(const Pace& pace)
{
    std::string text;
    char buffer[96];
    if (pace.thinkMax > 0) {
        std::snprintf(buffer, sizeof buffer, ", think %g-%g s", pace.thinkMin, pace.thinkMax);
        text += buffer;
    }
    if (pace.startWave > 0) {
        std::snprintf(buffer, sizeof buffer, ", start wave %g s", pace.startWave);
        text += buffer;
    }
    if (pace.hallMistyped >= 0) {
        std::snprintf(buffer, sizeof buffer, ", all from one address, %d%% mistyping first", pace.hallMistyped);
        text += buffer;
    }
    if (pace.beginTogether)
        text += ", beginning together";
    if (pace.comesBack)
        text += ", coming back after a kill";
    return text;
}

// The memory of the server, and of this client, and the server's processor time so far, when every
// examinee of a phase was running; and that time at the phase's start.
struct RunningMemory {
    ServerProcess::Memory server;
    std::size_t clientKiB = 0;
    double serverProcessorSeconds = 0;
    double serverProcessorAtStart = 0;
};

// One password check on a processor of the server, right before a phase and right after it.
struct CheckTimes {
    int serverCpus = 1;
    double beforeMs = 0;
    double afterMs = 0;
};

// How many checks one takes the median of.
constexpr int kChecksTimed = 25;
// A login answered later than this after its first post has waited too long.
constexpr double kLongLoginWaitMs = 10'000;

// What the pupil who sprayed made-up logins from the hall's address got: the guesses the server
// checked, and how many a minute once it had first refused him.
bool ReportSpray(const SprayResult& spray, bool newPages)
{
    std::printf("  sprayer at the hall's address (%s): %d guesses checked in %.1f s; refused %d times (his browser "
                "or account must wait), %d new login pages refused, %d busy answers\n",
                newPages ? "a new login page whenever told to wait" : "one login page throughout", spray.guesses,
                spray.seconds, spray.refused, spray.pagesRefused, spray.busy);
    if (spray.firstRefusal) {
        const double slowed = spray.seconds - *spray.firstRefusal;
        std::printf("  first refused %.1f s in; %d guesses in the %.1f s after, %.1f a minute\n", *spray.firstRefusal,
                    spray.guessesSlowed, slowed, slowed > 0 ? 60 * spray.guessesSlowed / slowed : 0.0);
    }
    if (spray.firstPageRefusal) {
        const double slowed = spray.seconds - *spray.firstPageRefusal;
        std::printf("  first refused a login page %.1f s in; %d guesses in the %.1f s after, %.1f a minute\n",
                    *spray.firstPageRefusal, spray.guessesPastAddress, slowed,
                    slowed > 0 ? 60 * spray.guessesPastAddress / slowed : 0.0);
    }
    if (!spray.failure.empty())
        std::printf("  failure: %s\n", spray.failure.c_str());
    return spray.failure.empty();
}

// The logins of the phase's start wave beside what the server's processors could check at most.
void ReportLogins(const PhaseResult& phase, const CheckTimes& check)
{
    const LoginWave wave = FindLoginWave(phase.logins);
    const double checkMs = (check.beforeMs + check.afterMs) / 2;
    const double most = checkMs > 0 ? check.serverCpus * 1000 / checkMs : 0;
    std::printf("  logins: %zu in %.2f s (%.2f-%.2f s) = %.0f logins/s; one password check here %.2f ms before "
                "the phase, %.2f ms after: %d cpus / %.2f ms = %.0f checks/s, the logins made %.0f%% of it\n",
                wave.logins, wave.to - wave.from, wave.from, wave.to, wave.perSecond, check.beforeMs, check.afterMs,
                check.serverCpus, checkMs, most, most > 0 ? 100 * wave.perSecond / most : 0.0);
    PrintLatency("login wait ms (first post to being let in)", Summarise(wave.waitMicros));
    const auto waitedLong = std::count_if(wave.waitMicros.begin(), wave.waitMicros.end(),
                                          [](double micros) { return micros > kLongLoginWaitMs * 1000; });
    std::printf("  logins that waited over %.0f s: %td; busy answers: %d, to %d examinees\n",
                kLongLoginWaitMs / 1000, waitedLong, wave.busyAnswers, wave.busyExaminees);
}

bool ReportPhase(const PhaseResult& phase, const Pace& pace, int recordedBefore,
                 const SchoolFolder::Recorded& recorded, const std::optional<RunningMemory>& running,
                 const ServerProcess::Memory& atEnd, const ServerProcess::Memory& settled, double processorAtEnd,
                 const CheckTimes& check)
{
    const double turnsPerSecond = phase.seconds > 0 ? static_cast<double>(phase.turns) / phase.seconds : 0;
    std::printf("examinees %d%s: finished %d, %zu page turns in %.2f s = %.0f turns/s (%.0f requests/s)\n",
                phase.examinees, PaceText(pace).c_str(), phase.finished, phase.turns, phase.seconds, turnsPerSecond,
                static_cast<double>(phase.requests) / phase.seconds);
    const SteadyPart steady = FindSteadyPart(phase.examineeTimes, phase.turnTimes, phase.turnLatency);
    if (steady.allRunning) {
        std::printf("  %d of %d examinees running (first page received) by %.2f s\n", steady.running,
                    phase.examinees, *steady.allRunning);
        const LatePart late = FindLatePart(phase.examineeTimes, phase.turnTimes);
        std::printf("  page turns begun after that: %zu in %.2f s = %.0f turns/s\n", late.turns, late.to - late.from,
                    late.turnsPerSecond);
        const double used = running ? processorAtEnd - running->serverProcessorSeconds : 0;
        if (used > 0 && late.turns > 0)
            std::printf("  server processor time from then to the end: %.2f s = %.0f us per page turn\n", used,
                        used * 1e6 / static_cast<double>(late.turns));
    }
    PrintLatency("starts ms (login + first page)", Summarise(phase.startLatency));
    ReportLogins(phase, check);
    if (running && processorAtEnd > 0 && phase.examinees > 0) {
        const double used = running->serverProcessorSeconds - running->serverProcessorAtStart;
        const double perExamineeMs = used * 1000 / phase.examinees;
        const double checkMs = (check.beforeMs + check.afterMs) / 2;
        std::printf("  server processor time until every examinee was running: %.2f s = %.2f ms per examinee, "
                    "%.2f ms of it besides his password check (the login page, the login, the main page, the "
                    "start, the first page, and the turns of those in meanwhile)\n",
                    used, perExamineeMs, perExamineeMs - checkMs);
    }
    PrintLatency("request latency ms", Summarise(phase.requestLatency));
    PrintLatency("page turn latency ms (post + page), whole run", Summarise(phase.turnLatency));
    if (steady.Empty()) {
        std::printf("  no steady part: an examinee was done before the last one was running\n");
    } else {
        char what[96];
        std::snprintf(what, sizeof what, "page turn latency ms, steady part (%.1f-%.1f s)", steady.from, steady.to);
        PrintLatency(what, Summarise(steady.latency));
        std::printf("  steady part: %.0f turns/s\n", steady.turnsPerSecond);
    }
    if (running) {
        PrintMemory("with every examinee running", running->server, phase.examinees);
        std::printf("  client memory then: RSS %.1f MiB\n", static_cast<double>(running->clientKiB) / 1024);
    }
    PrintMemory("after the end", atEnd, phase.examinees);
    PrintMemory("after the end and 2 s idle", settled, phase.examinees);
    const int newRows = recorded.rows - recordedBefore;
    std::printf("  recorded runs: %d new Reports rows for %d finished runs, %d rows without their file\n", newRows,
                phase.finished, recorded.missingFiles);
    // Thousands of examinees tend to fail the same way: one line per kind, with its count and the first one.
    std::map<std::string, std::pair<int, std::string>> kinds;
    for (const std::string& failure : phase.failures) {
        const std::size_t colon = failure.find(": ");
        auto& [count, first] = kinds[colon == std::string::npos ? failure : failure.substr(colon + 2)];
        if (count++ == 0)
            first = failure;
    }
    int shown = 0;
    for (const auto& [kind, counted] : kinds) {
        if (shown++ == 5) {
            std::printf("  ... %zu kinds of failure in all\n", kinds.size());
            break;
        }
        std::printf("  failure (%d like it): %s\n", counted.first, counted.second.c_str());
    }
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
    for (std::size_t i = 0; i < phase.turnTimes.size(); ++i) {
        if (phase.turnTimes[i].end >= from && phase.turnTimes[i].end < to)
            during.push_back(phase.turnLatency[i]);
    }
    std::printf("  database write-locked by another connection from %.1f s to %.1f s of the phase (%.1f s long): "
                "%zu page turns meanwhile (%.0f turns/s), turn latency ms p50 %.2f  p99 %.2f\n",
                from, released, phase.seconds, during.size(),
                to > from ? static_cast<double>(during.size()) / (to - from) : 0.0,
                Percentile(during, 0.5) / 1000, Percentile(during, 0.99) / 1000);
    return true;
}

// The page turns of the phase's loop with GET alone, against nginx serving the page relaybrook
// sent; skipped (with a note) where nginx is not installed or does not start.
void CompareWithNginx(const LoadOptions& options, const PhaseResult& last, const ClientThreads& threads)
{
    const std::optional<std::filesystem::path> nginx = NginxPage::Find();
    if (!nginx) {
        std::printf("nginx: not installed, comparison skipped\n");
        return;
    }
    if (last.samplePage.empty() || last.finished == 0) {
        std::printf("nginx: no page of relaybrook to serve, comparison skipped\n");
        return;
    }
    const int pages = static_cast<int>(last.turns / static_cast<std::size_t>(last.finished));
    try {
        NginxPage server(*nginx, last.samplePage, options.serverCpus,
                         std::max<int>(1, static_cast<int>(NumberList(options.serverCpus).size())), last.examinees);
        const PhaseResult read =
            ReadPages(server.Port(), NginxPage::kTarget, last.examinees, pages, threads, options.phaseLimit);
        const double turnsPerSecond = read.seconds > 0 ? static_cast<double>(read.turns) / read.seconds : 0;
        std::printf("nginx on cpus %s, the same %zu-byte page: %d connections x %d GETs, %zu turns in %.2f s = %.0f "
                    "turns/s\n",
                    options.serverCpus.c_str(), last.samplePage.size(), last.examinees, pages, read.turns,
                    read.seconds, turnsPerSecond);
        PrintLatency("GET latency ms", Summarise(read.turnLatency));
        for (const std::string& failure : read.failures)
            std::printf("  failure: %s\n", failure.c_str());
        if (options.thinkMax == 0 && last.seconds > 0 && turnsPerSecond > 0) {
            const SteadyPart steady = FindSteadyPart(last.examineeTimes, last.turnTimes, last.turnLatency);
            std::printf("  relaybrook's last phase made %.1f%% of nginx's turns/s over the whole phase",
                        100 * static_cast<double>(last.turns) / last.seconds / turnsPerSecond);
            if (!steady.Empty())
                std::printf(", %.1f%% in its steady part", 100 * steady.turnsPerSecond / turnsPerSecond);
            std::printf("\n");
        }
    } catch (const std::exception& error) {
        std::printf("nginx: cannot run here (%s), comparison skipped\n", error.what());
    }
    std::fflush(stdout);
}

int Run(const LoadOptions& options)
{
    const int most = options.examinees.empty() ? 0 : *std::max_element(options.examinees.begin(),
                                                                         options.examinees.end());
    RaiseOpenFileLimit(options.idleConnections + most + 64);
    const unsigned short port = FreeLoopbackPort();
    SchoolFolder school(options.stage, most, port, options.keepFolder);
    // Mounted before the server starts, which then writes its journal there.
    std::optional<JournalFill> fill;
    if (options.fillJournal > 0)
        fill.emplace(school.Home() / "data/journal");
    ServerProcess server(options.server, school.Home(), options.serverCpus, port);
    const ClientThreads threads{options.clientThreads,
                                options.clientCpus.empty() ? DefaultClientCpus() : options.clientCpus};
    std::printf("relaybrook on cpus %s, port %u; client: %d threads\n", options.serverCpus.c_str(), port,
                threads.count);

    Pace pace{options.thinkMin, options.thinkMax, options.seed, options.startWave};
    pace.beginTogether = options.beginTogether;
    pace.hallMistyped = options.hallMistyped;
    // In a phase whose server is killed, the examinees come back as a browser's users would.
    Pace comingBack = pace;
    comingBack.comesBack = true;
    bool sound = true;
    PhaseResult last;
    for (std::size_t i = 0; i < options.examinees.size(); ++i) {
        const int examinees = options.examinees[i];
        const int before = school.CountReports().rows;
        std::optional<DatabaseLock> lock;
        const bool lastPhase = i + 1 == options.examinees.size();
        if (options.lockDatabase.count() > 0 && lastPhase)
            lock.emplace(school.Home() / "data/tsdat.db", options.lockAfter, options.lockDatabase);
        const int reportsBefore = school.LastReport();
        std::optional<ServerKill> kill;
        if (options.killAfter > 0 && lastPhase)
            kill.emplace(server, std::chrono::duration<double>(options.killAfter));
        if (fill && lastPhase)
            fill->Begin(std::chrono::duration<double>(options.fillAfter), std::chrono::duration<double>(options.fillJournal));
        std::optional<RunningMemory> running;
        double processorAtStart = 0;
        const auto sampleMemory = [&running, &server, &processorAtStart] {
            running = RunningMemory{server.ResidentMemory(), ClientResidentKiB(), server.ProcessorSeconds(),
                                    processorAtStart};
        };
        CheckTimes check;
        const std::vector<int> serverCpus = NumberList(options.serverCpus);
        check.serverCpus = static_cast<int>(serverCpus.size());
        check.beforeMs = MedianPasswordCheckMs(serverCpus.front(), kChecksTimed);
        processorAtStart = server.ProcessorSeconds();
        std::optional<SprayPlan> spray;
        if (options.spray > 0)
            spray = SprayPlan{options.spray, !options.sprayOnePage};
        PhaseResult phase = RunExaminees(port, school.TestId(), examinees, kill ? comingBack : pace, threads,
                                         options.phaseLimit, sampleMemory, spray);
        // A killed server's successor counts its processor time from naught: nothing to compare.
        const double processorAtEnd = kill ? 0 : server.ProcessorSeconds();
        check.afterMs = MedianPasswordCheckMs(serverCpus.front(), kChecksTimed);
        if (lock)
            lock->Join();
        if (kill)
            kill->Join();
        if (fill && lastPhase)
            fill->Join();
        const SchoolFolder::Recorded recorded =
            WaitForRecords(school, before + phase.finished, std::chrono::seconds(60));
        const ServerProcess::Memory atEnd = server.ResidentMemory();
        // The server lets go of ended runs on its one-second tick and gives pages back to the system
        // a little later: a second look after an idle pause shows what really stays.
        std::this_thread::sleep_for(kSettleTime);
        sound = ReportPhase(phase, pace, before, recorded, running, atEnd, server.ResidentMemory(), processorAtEnd,
                            check) &&
                sound;
        if (phase.spray)
            sound = ReportSpray(*phase.spray, !options.sprayOnePage) && sound;
        if (lock)
            sound = ReportLock(phase, *lock) && sound;
        if (fill && lastPhase)
            sound = ReportFill(*fill, phase) && sound;
        if (kill)
            sound = ReportKill(*kill, phase, school.RunsAfter(reportsBefore)) && sound;
        last = std::move(phase);
    }
    if (options.nginx)
        CompareWithNginx(options, last, threads);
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
