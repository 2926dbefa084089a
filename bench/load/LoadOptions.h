#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::load {

// The load run's arguments; every one has a default, so a bare `zelmora-load` runs the whole plan.
struct LoadOptions {
    // The relaybrook executable and the assembled tree whose styles and schemas the run copies.
    std::filesystem::path server;
    std::filesystem::path stage;
    // One phase per count, one after another on the same program folder and server.
    std::vector<int> examinees{100, 1000};
    int idleConnections = 10'000;
    std::string serverCpus = "0,1";
    std::vector<int> clientCpus;
    int clientThreads = 2;
    // No phase runs longer than this, whatever the server does.
    std::chrono::seconds phaseLimit{300};
    bool keepFolder = false;
    // In the last phase, another connection holds the database's write lock for this long (0: never),
    // starting this long after the phase began.
    std::chrono::seconds lockDatabase{0};
    std::chrono::seconds lockAfter{5};
    // Every examinee waits a random time in [thinkMin, thinkMax] seconds before each page turn, drawn
    // from an engine of his own seeded with `seed` and his number (0 and 0: no think time).
    double thinkMin = 0;
    double thinkMax = 0;
    unsigned seed = 1;
    // The examinees of a phase log in one after another, spread evenly over this many seconds
    // (0: all at once).
    double startWave = 0;
    // Every examinee waits on his first page until all have theirs, then they all answer.
    bool beginTogether = false;
    // A hall behind one router: every examinee of a phase comes from one address, and this share of
    // them, in percent, mistypes the password once before the right one (-1: spread over addresses,
    // nobody mistypes).
    int hallMistyped = -1;
    // In every phase, one more client at the first examinees' address tries this many made-up logins
    // with a wrong password from the phase's start (0: none), opening the login page anew whenever
    // he is told to wait, or, with `sprayOnePage`, keeping his one page throughout.
    int spray = 0;
    bool sprayOnePage = false;
    // After the phases, the same page served by nginx on the server's processors, read by as many
    // connections as the largest phase with no think time.
    bool nginx = false;
    // In the last phase, the server is killed with SIGKILL this many seconds after the phase began
    // and started again at once on the same folder and port; the examinees come back and finish
    // (0: never).
    double killAfter = 0;
    // In the last phase, the run journal's file system (a small one of its own) is filled for this
    // long (0: never), starting this long after the phase began.
    double fillJournal = 0;
    double fillAfter = 5;

    // Raises std::invalid_argument with the usage text on a bad argument.
    static LoadOptions Parse(int argc, char** argv);
    static const char* Usage();
};

// "0,1" or "2-7" or "2,4-5"; raises std::invalid_argument on anything else.
std::vector<int> NumberList(std::string_view text);

}  // namespace zelmora::load
