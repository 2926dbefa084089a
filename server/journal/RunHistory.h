#pragma once

#include "server/journal/RunRecords.h"

#include <cstdint>
#include <vector>

namespace zelmora::journal {

// What the journal holds of one run that is not stored yet.
struct TRunHistory {
    TRunStart Start;
    // Its moves in order, up to the first one lost (see Lost).
    std::vector<TRunMove> Moves;
    // The time the run had used when the server last gave a sign of life after its last record.
    std::int64_t UsedMillis = 0;
    // The number of its last move, whether replayed or not.
    std::int64_t LastNumber = 0;
    // Moves of the run were lost in a damaged part of the journal: Moves end before the first of
    // them, and the moves after it are not replayed.
    bool Lost = false;
    // Among the moves after the loss, one that ended the run.
    bool EndedAfterLoss = false;
};

// What a journal's records leave to the next server.
struct TLeftRuns {
    // The runs not stored, in the order they began.
    std::vector<TRunHistory> Runs;
    // Runs whose start was lost (their moves cannot be replayed without it).
    std::vector<std::uint64_t> WithoutStart;
};

// The runs that the records leave unstored. Time that passed between a run's last record and the
// last heartbeat after it counts as used; the time after the last heartbeat (the server down) does
// not, nor any time after a server recorded that it could not take the run up.
TLeftRuns UnstoredRuns(const std::vector<TRunRecord>& records);

}  // namespace zelmora::journal
