/*
 * Fills the journal folder's mounted file system and frees it again on a timed thread, then
 * reports those times beside the phase's late saves. The mount must come before Begin, and Join
 * before filled and freed are read.
 */
#include "JournalFill.h"

#include <cstdio>
#include <stdexcept>

namespace zelmora::load {

namespace {

// Room enough for the journal of ten thousand examinees between two rewrites.
constexpr const char* kDiskSize = "256m";

}  // namespace

JournalFill::JournalFill(const std::filesystem::path& journalFolder)
{
    if (const std::string why = disk_.Mount(journalFolder, kDiskSize); !why.empty())
        throw std::runtime_error("cannot give the run journal a file system to fill: " + why);
}

JournalFill::~JournalFill()
{
    // The thread still uses disk_ until it has freed it, so it is joined first.
    Join();
    disk_.Free();
}

void JournalFill::Begin(std::chrono::duration<double> after, std::chrono::duration<double> lasting)
{
    // Assigning to a thread that is still joinable ends the program, so a second Begin needs a
    // Join before it.
    thread_ = std::thread([this, after, lasting] {
        std::this_thread::sleep_for(after);
        disk_.Fill();
        filled = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(lasting);
        disk_.Free();
        freed = std::chrono::steady_clock::now();
    });
}

void JournalFill::Join()
{
    if (thread_.joinable())
        thread_.join();
}

bool ReportFill(const JournalFill& fill, const PhaseResult& phase)
{
    // Both times stay empty when Begin was never called.
    if (!fill.filled || !fill.freed) {
        std::printf("  the journal's file system was not filled\n");
        return false;
    }
    // Both clocks are steady, so the difference is the second of the phase.
    const auto offset = [&phase](std::chrono::steady_clock::time_point at) {
        return std::chrono::duration<double>(at - phase.began).count();
    };
    std::printf("  the journal's file system full from %.2f s to %.2f s of the phase; %d page turns of %d examinees "
                "were answered that their answers were not saved yet, and went on once they were (%d waiting pages "
                "in all)\n",
                offset(*fill.filled), offset(*fill.freed), phase.lateSaves.turns, phase.lateSaves.examinees,
                phase.lateSaves.waitingPages);
    std::fflush(stdout);
    return true;
}

}  // namespace zelmora::load
