#pragma once

#include "LoadClient.h"

#include "tests/support/SmallDisk.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace zelmora::load {

// A school server's disk filling up in the middle of a class: the run journal's folder gets a small
// file system of its own before the server starts; on a thread of its own, `after` into the phase,
// it is filled up, and `lasting` later freed again. Joined on destruction.
class JournalFill {
public:
    // Mounts the file system; raises with the cause when it cannot be mounted here.
    explicit JournalFill(const std::filesystem::path& journalFolder);
    JournalFill(const JournalFill&) = delete;
    JournalFill& operator=(const JournalFill&) = delete;
    ~JournalFill();

    void Begin(std::chrono::duration<double> after, std::chrono::duration<double> lasting);
    void Join();

    // When it was full and when freed again; known once joined.
    std::optional<std::chrono::steady_clock::time_point> filled;
    std::optional<std::chrono::steady_clock::time_point> freed;

private:
    testing::SmallDisk disk_;
    std::thread thread_;
};

// Prints when the journal's disk was full and the page turns that waited for it; true when no
// examinee was shown a page of his run before its answers were on disk (every such turn waited).
bool ReportFill(const JournalFill& fill, const PhaseResult& phase);

}  // namespace zelmora::load
