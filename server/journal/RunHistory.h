#pragma once

#include "server/journal/RunRecords.h"

#include <cstdint>
#include <vector>

namespace zelmora::journal {

// What the journal holds of one run that is not stored yet.
struct TRunHistory {
    TRunStart Start;
    std::vector<TRunMove> Moves;
    // The time the run had used when the server last gave a sign of life after its last record.
    std::int64_t UsedMillis = 0;
};

// The runs that the records leave unstored, in the order they began. Time that passed between a
// run's last record and the last heartbeat after it counts as used; the time after the last
// heartbeat (the server down) does not.
std::vector<TRunHistory> UnstoredRuns(const std::vector<TRunRecord>& records);

}  // namespace zelmora::journal
